#pragma once
#include "clan/Point.h"
#include "ui/ActionInterval.h"

// Moves the target by delta over the duration, relative to wherever it is
// each frame (other moves add up). Rounding remainders are carried, so the
// whole move comes out at delta within a pixel.
class Action_MoveBy : public ActionInterval {
public:
    virtual void init(uint32_t ms, const clan::Pointf& delta);
    void start_with_target(clan::GUIComponent* target) override;
    void update(float t) override;
    std::shared_ptr<ActionInterval> reverse() const override;

    const clan::Pointf& get_delta() const { return delta_; }
    // The target's top-left when the move began.
    const clan::Pointf& get_start_position() const { return start_position_; }

protected:
    clan::Pointf delta_;
    clan::Pointf start_position_;
    clan::Pointf carry_;
    float last_t_ = 0;
};
