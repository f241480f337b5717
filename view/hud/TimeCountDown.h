#pragma once
#include "clan/Callback.h"
#include "clan/ImageView.h"
#include "clan/Point.h"

#include <cstdint>
#include <string>

class NumberComponent;

// A HUD count-down in digit pictures over a background picture, in hours,
// minutes and seconds or in minutes and seconds. Its look comes from a small
// layout with an image view "back" and digit components "hour", "min", "sec".
class TimeCountDown : public clan::ImageView {
public:
    enum Mode : int32_t { kHoursMinutesSeconds = 1, kMinutesSeconds = 2 };
    enum State : int32_t { kReset = 0, kRunning = 1, kStopped = 2 };

    explicit TimeCountDown(clan::GUIComponent* parent);

    // Loads the layout (a name under the resources folder) into the count-down
    // and binds its parts; throws when a part the mode needs is missing.
    bool Load(int32_t mode, const std::string& layoutName);
    void SetTime(int32_t ms);
    void AddTime(int32_t ms);
    void Start();
    void Stop();
    void Reset();
    void Update(int ms);

    clan::Callback<void()> func_finished;

    uint32_t GetRemaining() const { return remaining_; }
    int32_t GetTotal() const { return total_; }
    int32_t GetState() const { return state_; }
    NumberComponent* GetHours() const { return hours_; }
    NumberComponent* GetMinutes() const { return minutes_; }
    NumberComponent* GetSeconds() const { return seconds_; }

private:
    void Refresh();
    NumberComponent* BindDigits(const char* id, clan::Point& anchor);

    uint32_t remaining_ = 0;
    int32_t total_ = 0;
    clan::ImageView* back_ = nullptr;
    NumberComponent* hours_ = nullptr;
    clan::Point hoursAnchor_;
    NumberComponent* minutes_ = nullptr;
    clan::Point minutesAnchor_;
    NumberComponent* seconds_ = nullptr;
    clan::Point secondsAnchor_;
    int32_t state_ = kReset;
    int32_t mode_ = 0;
};
