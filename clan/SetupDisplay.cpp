#include "clan/SetupDisplay.h"

#include "clan/Exception.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace clan {

namespace {
int g_refs = 0;
}

SetupDisplay::SetupDisplay() {
    if (g_refs++ > 0) return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        g_refs = 0;
        throw Exception(std::string("Cannot start SDL video: ") + SDL_GetError());
    }
    if (!TTF_WasInit()) TTF_Init();
}

SetupDisplay::~SetupDisplay() {
    if (--g_refs > 0) return;
    // SDL_ttf and the image loaders stay up: fonts and pictures work without a display.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
}

bool SetupDisplay::is_active() { return g_refs > 0; }

} // namespace clan
