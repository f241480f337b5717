#pragma once
#include "clan/Point.h"

#include <map>

namespace clan {
class GUIComponent;
struct InputEvent;
}
class FrameView;

// Whose a player's input on the table screen is; the one place that decides.
//
// Presses: a component takes a press when it acts on presses (it handles its
// own input messages, as the buttons, fields and the table's working panels
// do) or holds one that does (a dialog, the fish book with its close button).
// Whatever else is drawn over the sea (pictures, labels, counters, tips,
// banners, the idle warning) only tells and lets the press through, so a press
// is the sea's where nothing that takes presses lies over it, outside the
// title strip that drags the window. A panel on the move still owns the place
// it left until it arrives: a click meant for a panel that has just begun to
// slide away never becomes a paid shot.
//
// Keys: a key is the table's when it goes down while no text field of the
// window has the keyboard focus; its repeats and its release then stay the
// table's whatever takes the focus meanwhile, and a key that went down in a
// field stays the field's.
class TableInput {
public:
    explicit TableInput(FrameView& table) : table_(table) {}

    void SetSea(clan::GUIComponent* sea) { sea_ = sea; }
    // at: in the table's coordinates.
    bool SeaTakesPress(const clan::Point& at) const;

    // Sorts one key event (a press, a repeat or a release) to where its key
    // went down; true when that is the table. Every key event passes here.
    bool TakeKey(const clan::InputEvent& e);
    // Whether the key is down and the table's.
    bool HoldsKey(int id) const;

private:
    // Whether a key going down now would be the table's.
    bool TableTakesKeys() const;

    FrameView& table_;
    clan::GUIComponent* sea_ = nullptr;
    // The keys down, by id: true for the table's.
    std::map<int, bool> keysDown_;
};
