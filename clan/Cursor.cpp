/*
 * Builds an SDL colour cursor from a sprite's current frame; any failed step leaves the Cursor
 * empty, and Impl frees the SDL cursor only while SDL video is still initialised.
 */
#include "clan/Cursor.h"

#include "clan/CursorImpl.h"
#include "clan/Sprite.h"

#include <SDL.h>

namespace clan {

Cursor::Impl::~Impl() {
    if (cursor && SDL_WasInit(SDL_INIT_VIDEO)) SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
}

Cursor::Cursor(const Sprite& sprite, const Point& hotspot) {
    if (sprite.is_null() || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    PixelBuffer pb = sprite.get_frame_pixeldata(sprite.get_current_frame());
    if (pb.is_null()) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pb.get_data(), pb.get_width(), pb.get_height(), 32,
                                                        pb.get_pitch(), SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_Cursor* c = SDL_CreateColorCursor(s, hotspot.x, hotspot.y);
    // The surface only borrows pb's pixels for this call and is freed whether or not the cursor
    // was made.
    SDL_FreeSurface(s);
    if (!c) return;
    impl_ = std::make_shared<Impl>();
    impl_->cursor = c;
}

} // namespace clan
