#pragma once
#include "clan/Point.h"

namespace clan {
class GUIComponent;
}
class FrameView;

// Whose a player's input on the table screen is. A press is the sea's, to
// shoot or to hold fire, only where nothing of the table but the sea is under
// it: no component that takes presses (even one that does nothing with them,
// as a picture or a panel) and not the title strip, which drags the window.
// A key is the table's, for its hot keys, only while no text field of its
// window has the keyboard focus; otherwise it is the field's.
class TableInput {
public:
    explicit TableInput(FrameView& table) : table_(table) {}

    void SetSea(clan::GUIComponent* sea) { sea_ = sea; }
    // at: in the table's coordinates.
    bool SeaTakesPress(const clan::Point& at) const;
    bool TableTakesKeys() const;

private:
    FrameView& table_;
    clan::GUIComponent* sea_ = nullptr;
};
