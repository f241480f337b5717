#pragma once

namespace clan {
struct GUIMessage;
}

// What the exchange, settings, bank and bank-password pop-ups share: where a
// press starts a drag, and which released keys close or confirm them.

// The title band from y 26 to 70 across the whole width, and the narrow grip
// at x 11 to 37 above it.
bool IsPopupDragArea(int x, int y);

enum class PopupKey { none, close, confirm };
// Esc released closes, Enter released confirms; anything else is none.
PopupKey PopupKeyReleased(const clan::GUIMessage& msg);
