#pragma once

namespace wui {

class Widget;

// The Manager's record of one top-level widget.
struct TopLevelWindow {
    Widget* root = nullptr;
    // The widget with the keyboard focus in this window; may be null.
    Widget* focus = nullptr;
    Widget* owner = nullptr;
};

} // namespace wui
