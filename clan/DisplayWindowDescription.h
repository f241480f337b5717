#pragma once
#include "clan/Rect.h"
#include <string>

namespace clan {

struct DisplayWindowDescription {
    std::string title;
    Size size{1024, 768};
    Point position{-1, -1};   // -1: centred
    bool decorations = true;  // false: a borderless popup
    bool visible = true;
    bool resizable = false;
    int swap_interval = 1;    // 1: wait for vertical sync when presenting
    bool allow_software = true; // fall back to the software renderer

    void set_title(const std::string& t) { title = t; }
    void set_size(const Size& s, bool /*client_area*/ = true) { size = s; }
    void set_decorations(bool d) { decorations = d; }
    void set_visible(bool v) { visible = v; }
};

} // namespace clan
