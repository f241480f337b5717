/*
 * Pops up a signed score built from cells of one twelve-cell picture (digits, then plus, then
 * minus). Show restarts it in state 1; Update runs the grow, three sine pulses and a fade, pushing
 * scale and alpha to the picture; Render draws only after an Update.
 */
#include "scene/ScaleScore.h"

#include <cmath>
#include <cstdlib>

#include "clan/Canvas.h"

namespace {
constexpr int kCells = 12;
constexpr int kPlusCell = 10;
constexpr int kMinusCell = 11;
constexpr float kPiAsWritten = 3.14f;  // the pulses were tuned with this value
constexpr float kFadeMs = 700;
} // namespace

ScaleScore::ScaleScore(clan::GUIComponent* parent) : clan::GUIComponent(parent, "ScaleScore")
{
    set_accept_input_msg(false);
}

void ScaleScore::Show(int32_t score, const clan::Pointf& point)
{
    score_ = score;
    digitCount_ = 0;
    for (int64_t v = std::llabs(int64_t(score)); v > 0; v /= 10) ++digitCount_;
    position_ = point;
    state_ = 1;
    scale_ = startScale_;
    set_visible(true);
    request_repaint();
}

void ScaleScore::Update(int dt)
{
    // Runs without its digit picture too: it must still fade and go.
    const float c = float(dt) * 0.01f * 90;
    // The angle grows by speed times 0.9·dt degrees per update, e.g. 21.6 at dt 16 and speed 1.5,
    // so a pulse takes about ten updates; the update that finds 180 passed snaps back to base_ and
    // moves to the next state.
    auto pulse = [&](float speed, float peak, int32_t next) {
        if (angle_ < 180) {
            angle_ += speed * c;
            scale_ = base_ + std::sin(angle_ * kPiAsWritten / 180) * (peak - base_);
        } else {
            angle_ = 0;
            scale_ = base_;
            state_ = next;
        }
    };
    switch (state_) {
    case 1:
        // From startScale_ 0 at growRate_ 5 per second, base_ 1 is reached after 200 ms.
        scale_ += float(dt) * growRate_ / 1000;
        if (scale_ >= base_) {
            scale_ = base_;
            state_ = 2;
        }
        break;
    case 2: pulse(1.5f, firstPeak_, 3); break;
    case 3: pulse(1.6f, dip_, 4); break;
    case 4: pulse(1.75f, secondPeak_, 5); break;
    case 5:
        alpha_ -= float(dt) / kFadeMs;
        if (alpha_ <= 0) {
            alpha_ = 0;
            set_visible(false);
        }
        if (!digits_.is_null()) digits_.set_alpha(alpha_);
        break;
    default: break;
    }
    if (!digits_.is_null()) digits_.set_scale(scale_, scale_);
    ready_ = true;
}

void ScaleScore::Render(clan::Canvas& canvas)
{
    if (digits_.is_null() || digitCount_ == 0 || !ready_) return;
    const int w = digits_.get_width() / kCells, h = digits_.get_height();
    const float sw = float(w) * scale_, sh = float(h) * scale_;
    // Cells run right to left from the last digit, then the sign: score 45 with sw 20 starts at
    // px+10, draws 5 there, 4 at px-10 and plus at px-30, centring the row on px.
    float x = float(digitCount_ + 1) * sw / 2 + position_.x - sw;
    const float y = position_.y - float(h) / 2 * scale_;
    auto cell = [&](int index, float at) {
        digits_.draw(canvas, clan::Rectf(float(index * w), 0, float(index * w + w), float(h)),
                     clan::Rectf(at, y, at + sw, y + sh));
    };
    for (int64_t v = std::llabs(int64_t(score_)); v > 0; v /= 10) {
        cell(int(v % 10), x);
        x -= sw;
    }
    cell(score_ >= 0 ? kPlusCell : kMinusCell, x);
}
