#pragma once
#include "clan/Point.h"

#include <map>

namespace clan {
class GUIComponent;
struct GUIMessage;
struct InputEvent;
}
class FrameView;

// Whose a player's input on the table screen is; the one place that decides.
//
// Presses: a press belongs to the control under it, or to the sea. A control
// acts on presses (it handles its own input messages, as the buttons, fields,
// dialogs, open pop-ups and the table's working panels do). A component that
// does not act itself takes a press only where one of its own that acts lies
// under it. Whatever else is drawn (pictures, labels, counters, tips, banners,
// the idle warning) only tells and hands the press to what lies under it: the
// next control down, else the sea, outside the title strip that drags the
// window. A panel on the move still owns the place it left until it arrives:
// a click meant for a panel that has just begun to slide away never becomes a
// paid shot.
//
// Keys: a key is the table's when it goes down while no text field of the
// window has the keyboard focus; its repeats and its release then stay the
// table's whatever takes the focus meanwhile, with the Alt it went down with,
// and neither they nor the text they would type reach a field. A key that
// went down in a field stays the field's.
class TableInput {
public:
    explicit TableInput(FrameView& table) : table_(table) {}

    void SetSea(clan::GUIComponent* sea) { sea_ = sea; }
    // at: in the table's coordinates.
    bool SeaTakesPress(const clan::Point& at) const { return sea_ && PressTaker(at) == sea_; }
    // The control under the place, or the sea; null where neither is (the
    // title strip, which is the table's own).
    clan::GUIComponent* PressTaker(const clan::Point& at) const;
    // Hands a press, or a release not held by a capture, to whom it belongs
    // when what the window found under it only tells.
    void RoutePress(clan::GUIMessage& msg) const;

    // One key event as the table sees it.
    struct Key {
        bool table = false;  // the table's: it went down there
        bool alt = false;    // Alt was held as it went down
    };
    // Sorts one key event (a press, a repeat, a release or the text a press
    // types) to where its key went down. Every keyboard event passes here.
    Key TakeKey(const clan::InputEvent& e);
    // Whether the key is down and the table's.
    bool HoldsKey(int id) const;
    // Where typed text goes.
    static bool IsTextField(const clan::GUIComponent* c);

private:
    // Whether a key going down now would be the table's.
    bool TableTakesKeys() const;

    FrameView& table_;
    clan::GUIComponent* sea_ = nullptr;
    // The keys down, by id, as they went down.
    std::map<int, Key> keysDown_;
    // The text that follows a key press is typed by it: the table's press types nothing.
    bool textIsTables_ = false;
};
