#pragma once
#include "clan/Point.h"
#include <memory>

namespace clan {

class Sprite;

// A mouse cursor made from a sprite's current frame with a hot spot.
// Needs SDL video; otherwise (or for an empty sprite) it is empty.
class Cursor {
public:
    Cursor() = default;
    Cursor(const Sprite& sprite, const Point& hotspot);

    bool is_null() const { return !impl_; }

    struct Impl;
    const std::shared_ptr<Impl>& impl() const { return impl_; }

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace clan
