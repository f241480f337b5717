#pragma once
#include "clan/Point.h"
#include "ui/ActionInterval.h"

// Moves the target by delta along `jumps` parabolic arcs of the given
// height (screen y grows downward: a negative height hops upward).
class Action_JumpBy : public ActionInterval {
public:
    void init(uint32_t ms, const clan::Pointf& delta, int32_t height, uint16_t jumps);
    void start_with_target(clan::GUIComponent* target) override;
    void update(float t) override;
    std::shared_ptr<ActionInterval> reverse() const override;

private:
    clan::Pointf delta_;
    clan::Pointf start_position_;
    clan::Pointf previous_offset_;
    clan::Pointf carry_;
    float last_t_ = 0;
    int32_t height_ = 0;
    uint16_t jumps_ = 0;
};
