/*
 * Reads a picture's type and declared size from its first bytes, and decodes it through SDL_image
 * only after that size passes the platform limit on a side. Each *_header parser reads big- or
 * little-endian fields through the small readers and clamps sizes with side(). read_image_header
 * tries PNG, JPEG, GIF and then BMP. load_image_surface then decodes with the type the header
 * named.
 */
#include "clan/ImageFile.h"

#include "platform/RegularFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

namespace clan {

namespace {

uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le16(const uint8_t* p) { return uint32_t(p[1]) << 8 | p[0]; }
uint32_t le32(const uint8_t* p) { return le16(p + 2) << 16 | le16(p); }

// Clamps a declared size to INT_MAX, so a huge value still fails the side limit instead of turning
// negative.
int side(uint64_t v) { return int(std::min<uint64_t>(v, INT_MAX)); }

bool png_header(const uint8_t* p, size_t n, ImageHeader& out) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The IHDR chunk must come first, right after the signature and its length field, with width
    // and height as big-endian words at bytes 16 and 20.
    if (n < 24 || std::memcmp(p, signature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    out = {ImageHeader::png, side(be32(p + 16)), side(be32(p + 20))};
    return true;
}

// The frame header (SOFn) carries the size; it comes before the scan data.
bool jpeg_header(const uint8_t* p, size_t n, ImageHeader& out) {
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    size_t i = 2;
    while (i + 1 < n) {
        if (p[i] != 0xFF) return false;
        while (i < n && p[i] == 0xFF) ++i;
        if (i >= n) return false;
        const uint8_t marker = p[i++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue; // no length
        if (marker == 0xD9 || marker == 0xDA || i + 2 > n) return false;   // no frame before the scan
        const size_t length = be16(p + i);
        if (length < 2) return false;
        // The C0-CF range holds the frame headers except C4, C8 and CC, which are stepped over by
        // their length like other segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 7 > n) return false;
            // The two-byte length is followed by one byte of sample precision, then the height at
            // +3 and the width at +5.
            out = {ImageHeader::jpeg, side(be16(p + i + 5)), side(be16(p + i + 3))};
            return true;
        }
        i += length;
    }
    return false;
}

// The decoder makes its picture the size of the first image, which may differ
// from the logical screen; both are checked.
bool gif_header(const uint8_t* p, size_t n, ImageHeader& out) {
    if (n < 13 || (std::memcmp(p, "GIF87a", 6) != 0 && std::memcmp(p, "GIF89a", 6) != 0)) return false;
    int w = side(le16(p + 6)), h = side(le16(p + 8));
    size_t i = 13;
    // Bit 7 of the flags byte means a global colour table follows, of 3 << (n + 1) bytes for its
    // low three bits n; n = 7 gives 768 bytes.
    if (p[10] & 0x80) i += 3u << ((p[10] & 7) + 1);
    while (i < n) {
        if (p[i] == 0x21) { // extension: label, then sub-blocks up to an empty one
            i += 2;
            while (i < n && p[i] != 0) i += size_t(p[i]) + 1;
            ++i;
        } else if (p[i] == 0x2C) {
            if (i + 9 > n) return false;
            out = {ImageHeader::gif, std::max(w, side(le16(p + i + 5))), std::max(h, side(le16(p + i + 7)))};
            return true;
        } else {
            return false;
        }
    }
    return false;
}

bool bmp_header(const uint8_t* p, size_t n, ImageHeader& out) {
    if (n < 26 || p[0] != 'B' || p[1] != 'M') return false;
    const uint32_t info = le32(p + 14);
    // A 12-byte info header stores 16-bit sizes; larger ones store signed 32-bit sizes at the same
    // offsets.
    if (info == 12) {
        out = {ImageHeader::bmp, side(le16(p + 18)), side(le16(p + 20))};
        return true;
    }
    if (info < 16) return false;
    // Negative heights mean top-down rows.
    const int64_t w = int32_t(le32(p + 18)), h = int32_t(le32(p + 22));
    // Widening to 64 bits first lets the most negative 32-bit value be negated without overflow.
    out = {ImageHeader::bmp, side(uint64_t(w < 0 ? -w : w)), side(uint64_t(h < 0 ? -h : h))};
    return true;
}

const char* type_name(ImageHeader::Type t) {
    switch (t) {
    case ImageHeader::png: return "PNG";
    case ImageHeader::jpeg: return "JPG";
    case ImageHeader::gif: return "GIF";
    case ImageHeader::bmp: return "BMP";
    default: return "";
    }
}

void ensure_loaders() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

} // namespace

bool read_image_header(const void* data, size_t size, ImageHeader& out) {
    const auto* p = static_cast<const uint8_t*>(data);
    out = ImageHeader();
    return p && (png_header(p, size, out) || jpeg_header(p, size, out) || gif_header(p, size, out) ||
                 bmp_header(p, size, out));
}

SDL_Surface* load_image_surface(const void* data, size_t size, std::string& error) {
    ImageHeader header;
    if (!read_image_header(data, size, header)) {
        error = "not a PNG, JPEG, GIF or BMP picture, or its header is cut short";
        return nullptr;
    }
    if (header.width > platform::kMaxImageSide || header.height > platform::kMaxImageSide) {
        error = "declares " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                " pixels, more than " + std::to_string(platform::kMaxImageSide) + " on a side";
        return nullptr;
    }
    // SDL_RWFromConstMem takes an int size, so larger buffers are refused before the cast.
    if (size > size_t(INT_MAX)) {
        error = "too large";
        return nullptr;
    }
    ensure_loaders();
    // Decoded as the type its header shows, never guessed from other bytes.
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    // The second argument 1 makes SDL_image close the RWops whether or not decoding succeeds.
    SDL_Surface* s = rw ? IMG_LoadTyped_RW(rw, 1, type_name(header.type)) : nullptr;
    if (!s) error = IMG_GetError();
    return s;
}

SDL_Surface* load_image_surface(const std::string& path, std::string& error) {
    std::string bytes;
    if (!platform::ReadRegularFile(path, platform::kMaxImageFileBytes, bytes, error)) return nullptr;
    return load_image_surface(bytes.data(), bytes.size(), error);
}

} // namespace clan
