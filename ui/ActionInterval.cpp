/*
 * Steps timed actions: step turns the elapsed milliseconds into a fraction t of the duration,
 * clamped to 1, and passes it to update, which subclasses override to apply their change.
 */
#include "ui/ActionInterval.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Halves go toward positive infinity: 2.5 gives 3 and -2.5 gives -2.
int RoundHalfUp(float v) { return int(std::floor(v + 0.5f)); }

void ActionInterval::init_with_duration(uint32_t ms) {
    duration_ = ms;
    elapsed_ = 0;
    first_step_ = true;
}

void ActionInterval::start_with_target(clan::GUIComponent* target) {
    Action::start_with_target(target);
    elapsed_ = 0;
    first_step_ = true;
}

void ActionInterval::step(int32_t elapsed_ms) {
    if (duration_ == 0) return;
    // The first step after a start counts as time zero, so update first sees t = 0 whatever that
    // frame's time was.
    if (first_step_) {
        elapsed_ = 0;
        first_step_ = false;
    } else if (elapsed_ms > 0) {
        // Saturate: a huge frame time finishes the action instead of wrapping.
        const uint32_t room = std::numeric_limits<uint32_t>::max() - elapsed_;
        elapsed_ += std::min(room, uint32_t(elapsed_ms));
    }
    const float t = std::min(1.0f, float(double(elapsed_) / double(duration_)));
    update(t);
}

void ActionInterval::update(float) {}

std::shared_ptr<ActionInterval> ActionInterval::reverse() const {
    auto r = std::make_shared<ActionInterval>();
    r->init_with_duration(duration_);
    return r;
}
