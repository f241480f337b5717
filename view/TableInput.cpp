#include "view/TableInput.h"

#include "clan/GUIManager.h"
#include "clan/GUIMessage.h"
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

// The control at the place in c, the topmost and innermost; null where none
// is. at: in c's parent's coordinates.
clan::GUIComponent* ControlAt(clan::GUIComponent& c, const clan::Point& at)
{
    if (!c.is_visible() || !c.get_accept_input_msg() || !PressArea(c).contains(at))
        return nullptr;
    const clan::Point inside = at - c.get_geometry().get_top_left();
    for (clan::GUIComponent* k = c.get_last_child(); k; k = k->get_previous_sibling())
        if (clan::GUIComponent* control = ControlAt(*k, inside))
            return control;
    return ActsOnPresses(c) ? &c : nullptr;
}

} // namespace

bool TableInput::IsTextField(const clan::GUIComponent* c)
{
    return dynamic_cast<const clan::LineEdit*>(c) || dynamic_cast<const clan::TextEdit*>(c);
}

clan::GUIComponent* TableInput::PressTaker(const clan::Point& at) const
{
    // What the table draws over the sea: the components after it, topmost last.
    for (clan::GUIComponent* c = table_.get_last_child(); c && c != sea_; c = c->get_previous_sibling())
        if (clan::GUIComponent* control = ControlAt(*c, at))
            return control;
    if (!sea_ || !sea_->is_visible() || !sea_->get_accept_input_msg() || !sea_->get_geometry().contains(at) ||
        table_.InTitleStrip(at))
        return nullptr;
    return sea_;
}

void TableInput::RoutePress(clan::GUIMessage& msg) const
{
    if (msg.type != clan::GUIMessage::input || !msg.input_event.is_pointer() || !msg.target)
        return;
    const clan::InputEvent& e = msg.input_event;
    // The release too: a button clicks on it, and one under a picture would
    // never see it.
    if ((e.type != clan::InputEvent::pressed && e.type != clan::InputEvent::doubleclick &&
         e.type != clan::InputEvent::released) ||
        e.id == clan::mouse_wheel_up || e.id == clan::mouse_wheel_down)
        return;
    const clan::GUIManager* manager = table_.get_gui_manager();
    if ((manager && manager->get_capture_component()) || msg.target->get_top_level_component() != &table_)
        return;
    clan::GUIComponent* taker = PressTaker(table_.window_to_component_coords(e.mouse_pos));
    // Where nothing takes it, the table itself does (its title strip).
    if (!taker || msg.target == taker || taker->is_ancestor_of(msg.target))
        return;
    msg.target = taker;
}

bool TableInput::TableTakesKeys() const
{
    const clan::GUIManager* manager = table_.get_gui_manager();
    return !IsTextField(manager ? manager->get_focus_component() : nullptr);
}

TableInput::Key TableInput::TakeKey(const clan::InputEvent& e)
{
    if (e.device != clan::InputEvent::keyboard)
        return {};
    // Typed text comes as an event of its own, with no key, right after the
    // press that types it.
    if (e.id == clan::keycode_unknown)
        return {textIsTables_ && !e.str.empty(), false};
    if (e.type == clan::InputEvent::pressed) {
        // A repeat follows its key; a first press decides for it.
        const auto it = keysDown_.find(e.id);
        if (e.repeat_count > 0) {
            const Key key = it != keysDown_.end() ? it->second : Key{};
            textIsTables_ = key.table;
            return key;
        }
        const Key key{TableTakesKeys(), e.alt};
        keysDown_[e.id] = key;
        textIsTables_ = key.table;
        return key;
    }
    if (e.type != clan::InputEvent::released)
        return {};
    const auto it = keysDown_.find(e.id);
    if (it == keysDown_.end())
        return {};
    const Key key = it->second;
    keysDown_.erase(it);
    return key;
}

bool TableInput::HoldsKey(int id) const
{
    const auto it = keysDown_.find(id);
    return it != keysDown_.end() && it->second.table;
}
