#pragma once

namespace clan {

// Starts SDL video (and SDL_ttf) for as long as one object lives (nested
// objects are counted). Throws Exception when SDL video cannot start.
// Pictures and fonts need no display and work without it.
class SetupDisplay {
public:
    SetupDisplay();
    ~SetupDisplay();
    SetupDisplay(const SetupDisplay&) = delete;
    SetupDisplay& operator=(const SetupDisplay&) = delete;

    static bool is_active();
};

} // namespace clan
