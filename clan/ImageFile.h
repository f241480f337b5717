#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ImageLimits.h"

struct SDL_Surface;

namespace clan {

// What a picture's header declares; the types are the ones we decode.
struct ImageHeader {
    enum Type { unknown, png, jpeg, gif, bmp };
    Type type = unknown;
    int width = 0;
    int height = 0;
};

// The type and declared size from a file's first bytes; for a GIF the larger
// of its screen and its first image. False for another type or a header cut
// short.
bool read_image_header(const void* data, size_t size, ImageHeader& out);

// Decodes a picture after those checks into a new surface, which the caller
// frees. Null with the reason in `error` (one log line's worth).
SDL_Surface* load_image_surface(const std::string& path, std::string& error);
SDL_Surface* load_image_surface(const void* data, size_t size, std::string& error);

} // namespace clan
