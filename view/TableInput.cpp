#include "view/TableInput.h"

#include "clan/GUIManager.h"
#include "clan/InputEvent.h"
#include "clan/LineEdit.h"
#include "clan/Rect.h"
#include "clan/TextEdit.h"
#include "ui/ActionManager.h"
#include "ui/Action_MoveBy.h"
#include "view/FrameView.h"

#include <algorithm>

namespace {

// A component acts on presses when it handles its own input messages.
bool ActsOnPresses(clan::GUIComponent& c)
{
    return !c.func_process_message().is_null() || !c.func_input().is_null() || !c.func_input_pressed().is_null() ||
           !c.func_input_released().is_null() || !c.func_input_doubleclick().is_null();
}

// Whether something the player can reach inside c acts on presses.
bool HoldsActor(const clan::GUIComponent& c)
{
    for (clan::GUIComponent* k = c.get_first_child(); k; k = k->get_next_sibling())
        if (k->is_visible() && k->get_accept_input_msg() && (ActsOnPresses(*k) || HoldsActor(*k)))
            return true;
    return false;
}

clan::Rect Union(const clan::Rect& a, const clan::Rect& b)
{
    return clan::Rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom));
}

// Where c takes presses, in its parent's coordinates: a component on the
// move still owns the place it left until it arrives.
clan::Rect PressArea(const clan::GUIComponent& c)
{
    clan::Rect area = c.get_geometry();
    const ActionManager::ActionTable& moving = ActionManager::GetActionTable();
    const auto it = moving.find(&c);
    if (it == moving.end())
        return area;
    for (const std::shared_ptr<Action>& action : it->second->actions) {
        const auto* move = dynamic_cast<const Action_MoveBy*>(action.get());
        if (move && !move->is_done())
            area = Union(area, clan::Rect(clan::Point(move->get_start_position()), c.get_size()));
    }
    return area;
}

// at: in c's parent's coordinates.
bool TakesPressAt(clan::GUIComponent& c, const clan::Point& at)
{
    return c.is_visible() && c.get_accept_input_msg() && PressArea(c).contains(at) &&
           (ActsOnPresses(c) || HoldsActor(c));
}

} // namespace

bool TableInput::SeaTakesPress(const clan::Point& at) const
{
    if (!sea_ || !sea_->is_visible() || !sea_->get_accept_input_msg() || !sea_->get_geometry().contains(at) ||
        table_.InTitleStrip(at))
        return false;
    // What the table draws over the sea: the components after it.
    for (clan::GUIComponent* c = table_.get_last_child(); c && c != sea_; c = c->get_previous_sibling())
        if (TakesPressAt(*c, at))
            return false;
    return true;
}

bool TableInput::TableTakesKeys() const
{
    const clan::GUIManager* manager = table_.get_gui_manager();
    const clan::GUIComponent* focus = manager ? manager->get_focus_component() : nullptr;
    return !dynamic_cast<const clan::LineEdit*>(focus) && !dynamic_cast<const clan::TextEdit*>(focus);
}

bool TableInput::TakeKey(const clan::InputEvent& e)
{
    // Typed text comes as events of its own, with no key.
    if (e.device != clan::InputEvent::keyboard || e.id == clan::keycode_unknown)
        return false;
    if (e.type == clan::InputEvent::pressed) {
        // A repeat follows its key; a first press decides for it.
        if (e.repeat_count > 0 && keysDown_.count(e.id))
            return keysDown_[e.id];
        if (e.repeat_count > 0)
            return false;
        return keysDown_[e.id] = TableTakesKeys();
    }
    if (e.type != clan::InputEvent::released)
        return false;
    const auto it = keysDown_.find(e.id);
    if (it == keysDown_.end())
        return false;
    const bool tables = it->second;
    keysDown_.erase(it);
    return tables;
}

bool TableInput::HoldsKey(int id) const
{
    const auto it = keysDown_.find(id);
    return it != keysDown_.end() && it->second;
}
