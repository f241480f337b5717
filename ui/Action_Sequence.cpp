/*
 * Holds a list of actions and steps the one at current_ until it reports done, then fires its done
 * callback and starts the next. The sequence is done once the index runs past the end.
 */
#include "ui/Action_Sequence.h"

void Action_Sequence::init(const std::vector<std::shared_ptr<Action>>& actions) {
    actions_.clear();
    for (const auto& a : actions) {
        if (!a) break;
        actions_.push_back(a);
    }
    current_ = 0;
}

void Action_Sequence::start_with_target(clan::GUIComponent* target) {
    ActionInterval::start_with_target(target);
    if (!actions_.empty()) start_action(0);
}

void Action_Sequence::start_action(int32_t index) {
    current_ = index;
    if (index < 0 || size_t(index) >= actions_.size()) return;
    Action& a = *actions_[size_t(index)];
    // Each action starts on its own target if it has one, on no target if that one is gone, and
    // otherwise on the sequence's target.
    a.start_with_target(a.is_target_gone() ? nullptr : a.get_target() ? a.get_target() : target_);
}

void Action_Sequence::step(int32_t elapsed_ms) {
    if (is_done()) return;
    // Held: the callback below may drop this sequence and its list.
    std::shared_ptr<Action> current = actions_[size_t(current_)];
    current->step(elapsed_ms);
    if (!current->is_done()) return;
    current->func_done.invoke();
    start_action(current_ + 1);
}

bool Action_Sequence::is_done() const { return actions_.empty() || size_t(current_) >= actions_.size() || current_ < 0; }

void Action_Sequence::forget_target(const clan::GUIComponent* component) {
    ActionInterval::forget_target(component);
    for (const auto& a : actions_) a->forget_target(component);
}
