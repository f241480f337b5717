/*
 * A width and height in 32-bit ints, zero by default; only inequality is defined, so callers test
 * equality as !(a != b).
 */
#pragma once
#include <cstdint>

namespace wui {

class Size {
public:
    Size() = default;
    Size(int32_t w, int32_t h) : width(w), height(h) {}
    Size(const Size&) = default;
    Size& operator=(const Size&) = default;
    virtual ~Size() = default;

    bool operator!=(const Size& o) const { return width != o.width || height != o.height; }
    void Set(int32_t w, int32_t h)
    {
        width = w;
        height = h;
    }

    int32_t width = 0;
    int32_t height = 0;
};

extern const Size ZeroSize;

} // namespace wui
