#pragma once
#include <cstddef>

namespace platform {

// Both toolkits hold picture files to these. The largest picture side we
// decode: the header is read before any pixel, so a small file that declares
// a huge picture costs nothing.
constexpr int kMaxImageSide = 8192;
// Picture files are read whole (regular files only) before decoding.
constexpr size_t kMaxImageFileBytes = 64u << 20;

} // namespace platform
