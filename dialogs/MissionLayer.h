#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "clan/Font.h"
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Sprite.h"

class NumberComponent;

// Per fish kind: (caught count, needed count). Rows follow the kinds in ascending order.
using MissionFishMap = std::map<uint16_t, std::pair<uint16_t, uint16_t>>;

// The timed mission's popup: a minutes-and-seconds countdown and one row
// per fish kind with its picture and its caught and needed counts.
class MissionLayer : public clan::GUIComponent {
public:
    static constexpr int32_t kIdleTimeMs = 100000;

    explicit MissionLayer(clan::GUIComponent* parent);

    // An empty image changes nothing.
    void SetBackground(const clan::Image& image);
    void Init();
    void Start(int timeMs, const MissionFishMap& fish);
    void SetProgress(const MissionFishMap& fish) { fish_ = fish; }
    void End();
    void Update(int ms);

    int GetTimeLeft() const { return timeLeft_; }
    const MissionFishMap& GetFish() const { return fish_; }
    const std::vector<clan::Sprite>& GetSprites() const { return sprites_; }
    NumberComponent* GetMinutesNumber() const { return minutes_; }
    NumberComponent* GetSecondsNumber() const { return seconds_; }

private:
    void OnRender(clan::Canvas& canvas);

    clan::Image back_;
    std::vector<clan::Sprite> sprites_;
    NumberComponent* minutes_ = nullptr;
    NumberComponent* seconds_ = nullptr;
    int32_t timeLeft_ = kIdleTimeMs;
    clan::Font font_;
    MissionFishMap fish_;
};
