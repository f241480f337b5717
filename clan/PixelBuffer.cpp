/*
 * Turns decoded image surfaces into PixelBuffers, and implements the buffer's pixel access,
 * copying and PNG saving. Loading by path first asks DecodedFiles for a buffer it already holds
 * for that path, and otherwise decodes the file here. File and memory decoding both go through
 * from_surface, which converts the surface to RGBA32 and passes it to take_rgba_surface; that
 * function copies the rows and frees the surface. Every pixel routine addresses byte (y * width +
 * x) * 4, and a null handle acts as a 0 by 0 buffer.
 */
#include "clan/PixelBuffer.h"

#include "clan/DecodedFiles.h"
#include "clan/ImageFile.h"
#include "clan/Log.h"
#include "clan/SurfacePixels.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include <mutex>

namespace clan {

namespace {

// The image loaders are set up once before any decoder thread uses them.
void ensure_loaders() {
    // call_once runs IMG_Init a single time even when several decoder threads load at once; every
    // later call returns without doing anything.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// Takes ownership of loaded, which is freed on every path that gets past the null check; a null
// surface logs the loader's error text and gives an empty buffer.
PixelBuffer from_surface(SDL_Surface* loaded, const std::string& what, const std::string& error) {
    if (!loaded) {
        log_line("Cannot load image " + what + ": " + error);
        return PixelBuffer();
    }
    // A PNG with alpha decodes straight to our layout: no second copy then.
    SDL_Surface* rgba = loaded;
    // Only a surface in another format is converted, and the original is freed right after, so a
    // failed conversion leaves nothing to free.
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    if (!rgba) {
        log_line("Cannot convert image " + what + ": " + SDL_GetError());
        return PixelBuffer();
    }
    return take_rgba_surface(rgba);
}

} // namespace

// Takes ownership of an RGBA32 surface and frees it on both paths. Packed rows need pitch equal to
// width * 4 (640 wide gives 2560) and a surface that needs no lock; such pixels are copied in one
// go.
PixelBuffer take_rgba_surface(SDL_Surface* rgba) {
    if (rgba->w > 0 && rgba->h > 0 && rgba->pitch == rgba->w * 4 && !SDL_MUSTLOCK(rgba)) {
        // Rows without gaps: one copy, and no zeroing of a buffer about to be overwritten.
        PixelBuffer pb;
        pb.data_ = std::make_shared<PixelBuffer::Data>();
        pb.data_->width = rgba->w;
        pb.data_->height = rgba->h;
        const uint8_t* pixels = static_cast<const uint8_t*>(rgba->pixels);
        pb.data_->bytes.assign(pixels, pixels + size_t(rgba->pitch) * size_t(rgba->h));
        SDL_FreeSurface(rgba);
        return pb;
    }
    // Padded rows are copied one at a time: with pitch 2564 and width 640, each row copies 2560
    // bytes and skips the surface's 4 trailing bytes.
    PixelBuffer pb(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pb.get_data() + size_t(y) * size_t(pb.get_pitch()),
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(pb.get_pitch()));
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return pb;
}

PixelBuffer::PixelBuffer(int width, int height) {
    // A side of zero or less leaves the handle empty, so is_null holds and nothing is allocated.
    if (width <= 0 || height <= 0) return;
    data_ = std::make_shared<Data>();
    data_->width = width;
    data_->height = height;
    data_->bytes.assign(size_t(width) * size_t(height) * 4, 0);
}

PixelBuffer PixelBuffer::load(const std::string& path) {
    PixelBuffer ahead;
    // The file is decoded here, on the calling thread, only when take finds no ready buffer for
    // this exact path.
    if (DecodedFiles::instance().take(path, ahead)) return ahead;
    return decode_file(path);
}

PixelBuffer decode_file(const std::string& path) {
    ensure_loaders();
    std::string error;
    SDL_Surface* loaded = load_image_surface(path, error);
    return from_surface(loaded, "\"" + path + "\"", error);
}

PixelBuffer PixelBuffer::load_from_memory(const void* data, size_t size, const std::string& what) {
    // Null data, an empty block and sizes beyond INT32_MAX are all refused with the same logged
    // line.
    if (!data || size == 0 || size > size_t(INT32_MAX)) {
        log_line("Cannot load image " + what + ": no data");
        return PixelBuffer();
    }
    ensure_loaders();
    std::string error;
    SDL_Surface* loaded = load_image_surface(data, size, error);
    return from_surface(loaded, what, error);
}

Color PixelBuffer::get_pixel(int x, int y) const {
    if (!data_ || x < 0 || y < 0 || x >= data_->width || y >= data_->height) return Color(0, 0, 0, 0);
    // For a 3-wide buffer, pixel (1, 2) starts at byte (2 * 3 + 1) * 4 = 28.
    const uint8_t* p = data_->bytes.data() + (size_t(y) * size_t(data_->width) + size_t(x)) * 4;
    return Color(p[0], p[1], p[2], p[3]);
}

void PixelBuffer::set_pixel(int x, int y, const Color& c) {
    if (!data_ || x < 0 || y < 0 || x >= data_->width || y >= data_->height) return;
    uint8_t* p = data_->bytes.data() + (size_t(y) * size_t(data_->width) + size_t(x)) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void PixelBuffer::fill(const Color& c) { fill_rect(Rect(0, 0, get_width(), get_height()), c); }

void PixelBuffer::fill_rect(const Rect& r, const Color& c) {
    // Clipping first keeps the loop in range; a rectangle wholly outside gives an empty box and no
    // writes.
    const Rect box = r.intersected(Rect(0, 0, get_width(), get_height()));
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) set_pixel(x, y, c);
}

PixelBuffer PixelBuffer::copy() const {
    PixelBuffer out;
    // The new Data is a copy of the current one, so the result shares no pixels with this handle;
    // a null handle gives a null result.
    if (data_) out.data_ = std::make_shared<Data>(*data_);
    return out;
}

PixelBuffer PixelBuffer::copy(const Rect& rect) const {
    const Rect box = rect.intersected(Rect(0, 0, get_width(), get_height()));
    PixelBuffer out(box.get_width(), box.get_height());
    // Each source row starts at byte ((box.top + y) * width + box.left) * 4, e.g. left 2, top 1 in
    // a 10-wide buffer gives 48, and copies box width * 4 bytes. An empty box gives a null result
    // and no copies.
    for (int y = 0; y < box.get_height(); ++y)
        std::memcpy(out.get_data() + size_t(y) * size_t(out.get_pitch()),
                    get_data() + (size_t(box.top + y) * size_t(get_width()) + size_t(box.left)) * 4,
                    size_t(out.get_pitch()));
    return out;
}

bool PixelBuffer::save_png(const std::string& path) const {
    if (is_null()) return false;
    // The surface reads this buffer's bytes in place, without copying them, so it is freed before
    // returning; the const_cast only satisfies SDL's non-const parameter.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(get_data()), get_width(), get_height(), 32,
                                                        get_pitch(), SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

} // namespace clan
