/*
 * gtest PrintTo overloads for clan's point, size, rectangle and float colour, so a failed
 * comparison shows coordinates and components instead of bytes.
 */
#pragma once
#include "clan/Color.h"
#include "clan/Rect.h"

#include <ostream>

// Readable geometry in test failures.
namespace clan {
template <typename T>
void PrintTo(const Vec2<T>& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
template <typename T>
void PrintTo(const SizeT<T>& s, std::ostream* os) { *os << s.width << " x " << s.height; }
template <typename T>
void PrintTo(const RectT<T>& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const Colorf& c, std::ostream* os) { *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")"; }
} // namespace clan
