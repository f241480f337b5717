/*
 * Repeats an inner interval action by restarting it each time it finishes, after moving the target
 * back to the top-left saved when the repeat started. A positive count ends after that many
 * completed runs, a negative count never ends, and a count of zero is done from the start.
 */
#include "ui/Action_Repeat.h"

#include "clan/GUIComponent.h"

void Action_Repeat::init(std::shared_ptr<ActionInterval> inner, int16_t times) {
    duration_ = inner ? inner->get_duration() : 0;
    inner_ = std::move(inner);
    times_ = times;
    count_ = 0;
    if (target_) saved_position_ = target_->get_geometry().get_top_left();
}

void Action_Repeat::start_with_target(clan::GUIComponent* target) {
    ActionInterval::start_with_target(target);
    if (inner_) inner_->start_with_target(target);
    count_ = 0;
    if (target_) saved_position_ = target_->get_geometry().get_top_left();
}

void Action_Repeat::step(int32_t elapsed_ms) {
    if (!inner_) return;
    inner_->step(elapsed_ms);
    if (!inner_->is_done()) return;
    // Only a bounded repeat counts its runs, so a forever repeat keeps a count of zero.
    if (times_ >= 1) ++count_;
    if (times_ == 0 || (times_ > 0 && count_ >= times_)) return;
    if (target_) {
        const clan::Rect g = target_->get_geometry();
        target_->set_geometry(clan::Rect(saved_position_, g.get_size()));
    }
    inner_->start_with_target(target_);
    elapsed_ = 0;
    first_step_ = false;
}

bool Action_Repeat::is_done() const {
    if (times_ < 0) return false;
    return count_ >= times_;
}

void Action_Repeat::forget_target(const clan::GUIComponent* component) {
    ActionInterval::forget_target(component);
    if (inner_) inner_->forget_target(component);
}
