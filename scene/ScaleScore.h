#pragma once
#include <cstdint>

#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Point.h"

// A score that pops up at a caught fish: grows, pulses three times, fades.
// A child of the fish layer, drawn by it.
class ScaleScore : public clan::GUIComponent {
public:
    explicit ScaleScore(clan::GUIComponent* parent);

    void SetDigitImage(const clan::Image& image) { digits_ = image; }
    void Show(int32_t score, const clan::Pointf& point);
    void Update(int dt);
    void Render(clan::Canvas& canvas);

    int32_t GetState() const { return state_; }
    float GetScale() const { return scale_; }
    float GetAlpha() const { return alpha_; }

private:
    clan::Image digits_;
    int32_t score_ = 0;
    int32_t digitCount_ = 0;
    clan::Pointf position_;
    float base_ = 1.0f, growRate_ = 5.0f, firstPeak_ = 1.3f, dip_ = 0.8f, secondPeak_ = 1.15f;
    float angle_ = 0;
    float startScale_ = 0.0f, scale_ = 0;
    float alpha_ = 1.0f;
    int32_t state_ = 0;
    bool ready_ = false;
};
