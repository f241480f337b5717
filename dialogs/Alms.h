#pragma once
#include <cstdint>

#include "clan/Callback.h"
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Sprite.h"

class NumberComponent;

// The relief icon: counts down the waiting time in minutes and seconds, then
// plays its ready animation and reports a left click to the view, which
// claims the relief and resets the icon.
class Alms : public clan::GUIComponent {
public:
    explicit Alms(clan::GUIComponent* parent);

    clan::Callback<void()> func_get_relief;

    // An empty image changes nothing.
    void SetIcon(const clan::Image& image);
    void Init();
    void StartCountDown(int ms);
    void Reset();
    void Update(int ms);

    bool IsReady() const { return ready_; }
    int GetTimeLeft() const { return timeLeft_; }
    NumberComponent* GetMinutesNumber() const { return minutes_; }
    NumberComponent* GetSecondsNumber() const { return seconds_; }
    clan::Sprite GetReadySprite() const { return readySprite_; }

private:
    void ShowNumbers(bool show);
    void OnRender(clan::Canvas& canvas);
    void OnMessage(clan::GUIMessage& msg);

    int32_t timeLeft_ = 0;
    bool ready_ = false;
    clan::Image icon_;
    NumberComponent* minutes_ = nullptr;
    NumberComponent* seconds_ = nullptr;
    clan::Sprite readySprite_;
};
