/*
 * Shared drag-area and key rules for the pop-ups.
 */
#include "dialogs/PopupRules.h"

#include "clan/GUIMessage.h"

namespace {
const int kBandTop = 25;     // the band starts below this row
const int kBandBottom = 70;  // inclusive
const int kGripLeft = 11;
const int kGripRight = 37;
} // namespace

// (20, 10) lies in the grip, (100, 10) in neither, (100, 50) in the band, and any y above 70 is
// outside.
bool IsPopupDragArea(int x, int y) { return y <= kBandBottom && ((x >= kGripLeft && x <= kGripRight) || y > kBandTop); }

PopupKey PopupKeyReleased(const clan::GUIMessage& msg) {
    // Only a keyboard release counts, so a press or a pointer event gives none.
    if (msg.type != clan::GUIMessage::input) return PopupKey::none;
    const clan::InputEvent& e = msg.input_event;
    if (e.type != clan::InputEvent::released || e.device != clan::InputEvent::keyboard) return PopupKey::none;
    if (e.id == clan::keycode_escape) return PopupKey::close;
    if (e.id == clan::keycode_enter) return PopupKey::confirm;
    return PopupKey::none;
}
