#include "clan/SetupDisplay.h"

#include "clan/Exception.h"

#include <SDL.h>
#include <SDL_image.h>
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
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    if (!TTF_WasInit()) TTF_Init();
}

SetupDisplay::~SetupDisplay() {
    if (--g_refs > 0) return;
    // SDL_ttf stays up: fonts may outlive the display (they work headless).
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
}

bool SetupDisplay::is_active() { return g_refs > 0; }

} // namespace clan
