#pragma once
#include "clan/ImageView.h"
#include "clan/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

class NumberComponent;

// The little "you got something" tips of the table: a kind icon, an amount
// and a picture of the thing in a row, which wait, fly along a path, may
// blink, and fade out. The list owns the tips it shows.
class GetThingsShowTip {
public:
    class Thing : public clan::ImageView {
    public:
        static constexpr int32_t kLifetimeMs = 2000;
        static constexpr int32_t kFadeMs = 500;
        static constexpr int kIconKinds = 6;     // icon kinds 0 to 5
        static constexpr int kPictureKinds = 10;  // picture kinds 0 to 9

        // iconKind: 0 to 5, anything else for none; pictureKind: 0 to 9 likewise.
        Thing(clan::GUIComponent* parent, int iconKind, int pictureKind, int32_t amount);
        ~Thing() override;

        void SetLifetime(int32_t ms) { lifetime_ = ms; }
        void SetFadeTime(int32_t ms) { fadeMs_ = ms; }
        void SetId(int32_t id) { id_ = id; }
        int32_t GetId() const { return id_; }
        bool IsFinished() const { return finished_; }
        int32_t GetLifetime() const { return lifetime_; }

        // Blinks the icon count times over the duration.
        void StartPulse(int32_t durationMs, int32_t count);
        void ExtendPulse(int32_t ms);
        bool IsPulsing() const { return pulsing_; }
        int32_t GetPulsePeriod() const { return pulsePeriod_; }

        void Update(int32_t ms);

        clan::ImageView* GetIconView() const { return icon_; }
        clan::ImageView* GetPictureView() const { return picture_; }
        NumberComponent* GetNumber() const { return number_; }

    private:
        void Layout(int iconKind, int pictureKind);
        void Finish();

        clan::ImageView* icon_ = nullptr;
        clan::ImageView* picture_ = nullptr;
        NumberComponent* number_ = nullptr;
        int32_t lifetime_ = kLifetimeMs;
        int32_t fadeMs_ = kFadeMs;
        bool finished_ = false;
        bool pulsing_ = false;
        int32_t pulseLeft_ = 0;
        int32_t pulsePeriod_ = 0;
        float pulseCount_ = 0;
        int32_t pulseDirection_ = 0;  // 0 brightening, 1 dimming
        int32_t id_ = -1;
    };

    // One leg of a tip's way on screen.
    struct Step {
        enum Kind : int32_t { kWait = 0, kFly = 1, kPulse = 2 };
        int32_t kind = kWait;
        int32_t value = 0;  // wait or flight milliseconds
        float dx = 0;
        float dy = 0;
        int32_t pulseCount = 0;
        int32_t pulseMs = 0;
    };

    // What ShowThing is given: the tip (the list takes it), where it starts
    // (that alignment code's point of the tip lies on start) and its steps.
    struct Record {
        Thing* thing = nullptr;
        clan::Point start;
        const std::vector<Step>* steps = nullptr;
        int align = 0;
    };

    GetThingsShowTip() = default;
    ~GetThingsShowTip();
    GetThingsShowTip(const GetThingsShowTip&) = delete;
    GetThingsShowTip& operator=(const GetThingsShowTip&) = delete;

    void ShowThing(const Record& record);
    void Update(int32_t ms);
    Thing* FindThing(int32_t id) const;
    size_t GetCount() const { return things_.size(); }

private:
    // The tip's parent may delete it with the rest of the screen first.
    struct Entry {
        Thing* thing;
        std::weak_ptr<void> alive;
    };
    std::vector<Entry> things_;
};
