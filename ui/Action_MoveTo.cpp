#include "ui/Action_MoveTo.h"

#include "clan/GUIComponent.h"

void Action_MoveTo::init(uint32_t ms, const clan::Pointf& end) {
    // The carry is the base's and stays as it is.
    init_with_duration(ms);
    end_ = end;
    if (target_) delta_ = end_ - clan::Pointf(target_->get_geometry().get_top_left());
}

void Action_MoveTo::start_with_target(clan::GUIComponent* target) {
    Action_MoveBy::start_with_target(target);
    if (target_) delta_ = end_ - clan::Pointf(target_->get_geometry().get_top_left());
}
