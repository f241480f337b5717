/*
 * Integer and float rectangles stored as four edges, with right and bottom excluded. Width and
 * height are right minus left and bottom minus top. contains tests a half-open box, and
 * is_overlapped needs a shared area of nonzero size, so rectangles that only touch do not overlap.
 * translate changes the rectangle in place, while translated and intersected return new ones.
 */
#pragma once
#include "clan/Point.h"
#include "clan/Size.h"
#include <algorithm>

namespace clan {

// Edges left, top, right, bottom; right and bottom lie outside the rectangle.
template <typename T>
struct RectT {
    T left = 0;
    T top = 0;
    T right = 0;
    T bottom = 0;

    constexpr RectT() = default;
    constexpr RectT(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}
    constexpr RectT(const Vec2<T>& p, const SizeT<T>& s) : left(p.x), top(p.y), right(p.x + s.width), bottom(p.y + s.height) {}
    template <typename U>
    constexpr explicit RectT(const RectT<U>& o)
        : left(static_cast<T>(o.left)), top(static_cast<T>(o.top)), right(static_cast<T>(o.right)), bottom(static_cast<T>(o.bottom)) {}

    constexpr T get_width() const { return right - left; }
    constexpr T get_height() const { return bottom - top; }
    constexpr SizeT<T> get_size() const { return {get_width(), get_height()}; }
    constexpr Vec2<T> get_top_left() const { return {left, top}; }
    constexpr Vec2<T> get_bottom_right() const { return {right, bottom}; }
    // With integers the centre rounds toward zero. For example, left 0 and right 5 give a centre x
    // of 2.
    constexpr Vec2<T> get_center() const { return {T((left + right) / 2), T((top + bottom) / 2)}; }
    // A rectangle with zero or negative width or height counts as empty.
    constexpr bool is_empty() const { return right <= left || bottom <= top; }

    constexpr bool contains(const Vec2<T>& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    constexpr bool is_overlapped(const RectT& o) const {
        // The comparisons are strict, so (0,0,10,10) and (10,0,20,10) share an edge but do not
        // overlap.
        return o.left < right && o.right > left && o.top < bottom && o.bottom > top;
    }

    RectT& translate(T dx, T dy) { left += dx; right += dx; top += dy; bottom += dy; return *this; }
    RectT& translate(const Vec2<T>& d) { return translate(d.x, d.y); }
    RectT translated(const Vec2<T>& d) const { RectT r = *this; return r.translate(d); }
    // Intersection; an empty result keeps right >= left and bottom >= top.
    RectT intersected(const RectT& o) const {
        RectT r(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom));
        // Disjoint inputs are collapsed onto the max corner. For example, (0,0,10,10) and
        // (20,20,30,30) give (20,20,10,10) at first, which is then clamped to the empty
        // (20,20,20,20).
        if (r.right < r.left) r.right = r.left;
        if (r.bottom < r.top) r.bottom = r.top;
        return r;
    }
    RectT& set_size(const SizeT<T>& s) { right = left + s.width; bottom = top + s.height; return *this; }

    constexpr bool operator==(const RectT& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const RectT& o) const { return !(*this == o); }
};

using Rect = RectT<int>;
using Rectf = RectT<float>;

} // namespace clan
