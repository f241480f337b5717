#pragma once
#include "clan/Point.h"
#include "ui/ActionInterval.h"
#include <memory>

// Runs an action a number of times (negative: forever). Every cycle starts
// with the target back at the position it had when the repeat started.
class Action_Repeat : public ActionInterval {
public:
    void init(std::shared_ptr<ActionInterval> inner, int16_t times);
    void start_with_target(clan::GUIComponent* target) override;
    void step(int32_t elapsed_ms) override;
    bool is_done() const override;
    void forget_target(const clan::GUIComponent* component) override;

    int16_t get_count() const { return count_; }

private:
    std::shared_ptr<ActionInterval> inner_;
    int16_t times_ = 0;
    int16_t count_ = 0;
    clan::Point saved_position_;
};
