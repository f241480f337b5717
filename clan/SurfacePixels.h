#pragma once
#include "clan/PixelBuffer.h"

struct SDL_Surface;

namespace clan {

// Copies an RGBA32 surface into a pixel buffer and frees the surface.
PixelBuffer take_rgba_surface(SDL_Surface* rgba);

} // namespace clan
