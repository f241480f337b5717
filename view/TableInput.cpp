#include "view/TableInput.h"

#include "clan/GUIManager.h"
#include "clan/LineEdit.h"
#include "clan/TextEdit.h"
#include "view/FrameView.h"

bool TableInput::SeaTakesPress(const clan::Point& at) const
{
    if (!sea_ || !sea_->is_visible() || !sea_->get_geometry().contains(at) || table_.InTitleStrip(at))
        return false;
    // Where the window would send the press: whatever takes presses lies
    // over the sea there, unless it is a piece of the sea itself.
    const clan::GUIComponent* under = table_.get_msg_component_at(at);
    return under == sea_ || sea_->is_ancestor_of(under);
}

bool TableInput::TableTakesKeys() const
{
    const clan::GUIManager* manager = table_.get_gui_manager();
    const clan::GUIComponent* focus = manager ? manager->get_focus_component() : nullptr;
    return !dynamic_cast<const clan::LineEdit*>(focus) && !dynamic_cast<const clan::TextEdit*>(focus);
}
