#pragma once
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Point.h"
#include "view/hud/GoldShow.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

// A seat's strip of coin piles: each catch adds a pile that grows with the
// catch's multiple; at most three stand side by side, and some seconds after
// the last one came the oldest goes and the others slide into its place.
class GoldShowLayer : public clan::GUIComponent {
public:
    static constexpr int32_t kLifetimeMs = 4000;
    static constexpr int32_t kSlideSpeed = 300;  // pixels per second
    static constexpr size_t kMaxPiles = 3;
    static constexpr int kSlotMargin = 30;
    // Where the strip lies: piles stand on its bottom edge or hang from its top.
    enum Side : int32_t { kNoSide = -1, kBottom = 0, kTop = 1 };

    explicit GoldShowLayer(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find GoldShowLayer named item: %1".
    static GoldShowLayer* get_named_item(clan::GUIComponent* reference, const std::string& id);

    void Init();
    void SetSeat(int viewSeat);
    void AddPile(int viewSeat, int32_t multiple, int32_t amount);
    void Update(int32_t ms);
    void Clear();

    // Coin layers of a pile for a catch of that multiple.
    static uint16_t LayersOfMultiple(int32_t multiple);
    // Top-left of the first coin layer of the pile in a slot.
    clan::Point PilePosition(size_t slot) const;

    int32_t GetSide() const { return side_; }
    int32_t GetCountdown() const { return countdown_; }
    bool IsSliding() const { return sliding_; }
    const std::list<std::shared_ptr<GoldShow>>& GetPiles() const { return piles_; }

private:
    void Render(clan::Canvas& canvas, const clan::Rect& clip);
    clan::Point AmountPosition(const clan::Point& pile, uint16_t layers) const;

    int32_t lifetime_ = kLifetimeMs;
    int32_t countdown_ = kLifetimeMs;
    int32_t side_ = kNoSide;
    int32_t slideSpeed_ = kSlideSpeed;
    bool sliding_ = false;
    clan::Point slideTarget_;
    std::list<std::shared_ptr<GoldShow>> piles_;  // oldest first
    clan::Image coin_;
    clan::Image digits_;
};
