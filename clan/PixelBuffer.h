#pragma once
#include "clan/Color.h"
#include "clan/Rect.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace clan {

// CPU pixels, 8-bit RGBA in memory order R, G, B, A; rows of width * 4 bytes.
// A handle: copies share the pixels, copy() gives an independent buffer.
// Decoding needs no display, so it may run on a worker thread.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int width, int height); // transparent black

    // Decodes a PNG, JPEG, GIF or BMP file (see clan/ImageFile.h for the
    // limits); a missing, corrupt or refused file gives an empty buffer and a
    // logged line.
    static PixelBuffer load(const std::string& path);
    static PixelBuffer load_from_memory(const void* data, size_t size, const std::string& what = "memory");

    bool is_null() const { return !data_ || data_->width <= 0 || data_->height <= 0; }
    int get_width() const { return data_ ? data_->width : 0; }
    int get_height() const { return data_ ? data_->height : 0; }
    Size get_size() const { return {get_width(), get_height()}; }
    int get_pitch() const { return get_width() * 4; }

    uint8_t* get_data() { return data_ ? data_->bytes.data() : nullptr; }
    const uint8_t* get_data() const { return data_ ? data_->bytes.data() : nullptr; }

    // Out-of-range positions read as transparent and are not written.
    Color get_pixel(int x, int y) const;
    void set_pixel(int x, int y, const Color& c);
    void fill(const Color& c);
    void fill_rect(const Rect& r, const Color& c);

    PixelBuffer copy() const;
    PixelBuffer copy(const Rect& rect) const; // clipped to the buffer

    bool save_png(const std::string& path) const;

    bool operator==(const PixelBuffer& o) const { return data_ == o.data_; }

private:
    friend PixelBuffer take_rgba_surface(SDL_Surface* rgba);

    struct Data {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> bytes;
    };
    std::shared_ptr<Data> data_;
};

} // namespace clan
