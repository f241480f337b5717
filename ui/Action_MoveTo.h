#pragma once
#include "ui/Action_MoveBy.h"

// Moves the target's top-left to a point over the duration.
class Action_MoveTo : public Action_MoveBy {
public:
    void init(uint32_t ms, const clan::Pointf& end) override;
    void start_with_target(clan::GUIComponent* target) override;

private:
    clan::Pointf end_;
};
