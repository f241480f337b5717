#pragma once
#include "clan/Image.h"
#include "clan/Point.h"

#include <cstdint>

namespace clan {
class Canvas;
}

// One pile of coins on a seat's gold strip: it grows a coin layer every few
// milliseconds, then shows the amount won at its top.
class GoldShow {
public:
    static constexpr int32_t kLayerIntervalMs = 10;

    void Reset();
    // Nothing when either image is empty; else the pile keeps its own copies.
    void SetImages(const clan::Image& coin, const clan::Image& digits);
    void Set(int32_t amount, uint16_t layers, int32_t side, const clan::Point& position,
             const clan::Point& amountPosition);
    // Moves the pile and its amount together (nothing without a side).
    void MoveTo(const clan::Point& point);

    void Update(int32_t ms);
    void DrawCoins(clan::Canvas& canvas);
    void DrawAmount(clan::Canvas& canvas) const;

    const clan::Point& GetPosition() const { return position_; }
    const clan::Point& GetAmountPosition() const { return amountPosition_; }
    int32_t GetSide() const { return side_; }
    uint16_t GetLayers() const { return layers_; }
    uint16_t GetLayersShown() const { return layersShown_; }
    int32_t GetAmount() const { return amount_; }
    bool IsComplete() const { return complete_; }

private:
    clan::Point position_;
    clan::Point amountPosition_;
    int32_t layerInterval_ = kLayerIntervalMs;
    int32_t side_ = -1;
    int32_t elapsed_ = 0;
    uint16_t layersShown_ = 0;
    uint16_t layers_ = 1;
    int32_t amount_ = 0;
    bool complete_ = false;
    clan::Image coin_;
    clan::Image digits_;
};
