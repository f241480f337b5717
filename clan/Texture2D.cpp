/*
 * Implements the texture handle: constructors build a shared Impl holding the CPU pixels, name and
 * size, and accessors return zero or empty values for a null handle.
 */
#include "clan/Texture2D.h"

#include "clan/Canvas.h"
#include "clan/TextureImpl.h"

#include <SDL.h>

namespace clan {

Texture2D::Impl::~Impl() {
    // The GPU texture is destroyed only while the renderer that created it is still alive.
    if (gpu && !gpu_owner.expired()) SDL_DestroyTexture(static_cast<SDL_Texture*>(gpu));
}

Texture2D::Texture2D(const PixelBuffer& pixels, const std::string& name) {
    // A null pixel buffer leaves impl_ empty, so the texture is null and reports a size of 0x0.
    if (pixels.is_null()) return;
    impl_ = std::make_shared<Impl>();
    impl_->pixels = pixels;
    impl_->name = name;
    impl_->width = pixels.get_width();
    impl_->height = pixels.get_height();
}

Texture2D::Texture2D(Canvas& canvas, const PixelBuffer& pixels, const std::string& name) : Texture2D(pixels, name) {
    (void)canvas; // uploaded on first draw: a start-up makes many more textures than its first frame shows
}

Texture2D::Texture2D(Canvas& canvas, const std::string& filename)
    : Texture2D(canvas, PixelBuffer::load(filename), filename) {}

bool Texture2D::is_null() const { return !impl_; }
int Texture2D::get_width() const { return impl_ ? impl_->width : 0; }
int Texture2D::get_height() const { return impl_ ? impl_->height : 0; }

const PixelBuffer& Texture2D::get_pixeldata() const {
    static const PixelBuffer empty;
    return impl_ ? impl_->pixels : empty;
}

const std::string& Texture2D::get_name() const {
    static const std::string empty;
    return impl_ ? impl_->name : empty;
}

} // namespace clan
