#pragma once

namespace clan {

// Starts SDL video, SDL_image and SDL_ttf for as long as one object lives
// (nested objects are counted). Throws Exception when SDL video cannot start.
class SetupDisplay {
public:
    SetupDisplay();
    ~SetupDisplay();
    SetupDisplay(const SetupDisplay&) = delete;
    SetupDisplay& operator=(const SetupDisplay&) = delete;

    static bool is_active();
};

} // namespace clan
