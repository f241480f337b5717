/*
 * Defines integer rectangles stored as corner plus size, and the native left/top/right/bottom
 * record they convert to and from. Mutators return the rectangle so calls can be chained.
 */
#pragma once
#include <cstdint>
#include <string>

#include "wui/Point.h"
#include "wui/Size.h"

namespace wui {

// A platform rectangle record with exclusive right and bottom edges.
struct NativeRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// x, y, width, height; right and bottom edges lie outside.
struct Rect {
    Rect() = default;
    Rect(int32_t px, int32_t py, int32_t w, int32_t h) : x(px), y(py), width(w), height(h) {}
    Rect(const Point& p, const Size& s) : x(p.x), y(p.y), width(s.width), height(s.height) {}
    explicit Rect(const Size& s) : width(s.width), height(s.height) {}
    // bottomRight is the exclusive corner, so (0,0) and (10,5) give width 10 and height 5.
    Rect(const Point& topLeft, const Point& bottomRight)
        : x(topLeft.x), y(topLeft.y), width(bottomRight.x - topLeft.x), height(bottomRight.y - topLeft.y)
    {
    }
    // A null pointer gives the all-zero rectangle.
    explicit Rect(const NativeRect* r) { *this = FromRECT(r); }

    static Rect FromRECT(const NativeRect* r);

    int32_t GetRight() const { return x + width; }
    int32_t GetBottom() const { return y + height; }
    Point GetPosition() const { return Point(x, y); }
    Size GetSize() const { return Size(width, height); }
    bool IsEmpty() const { return width == 0 || height == 0; }
    // All four fields are zero; ResourceManager takes such a clip rectangle to mean no cropping.
    bool IsNull() const { return x == 0 && y == 0 && width == 0 && height == 0; }
    // Left and top edges are inside, right and bottom outside: (0,0,10,10) contains (9,9) but not
    // (10,0).
    bool Contains(const Point& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
    // Back to edges: (5,5,10,20) becomes left 5, top 5, right 15, bottom 25.
    NativeRect ToRECT() const { return NativeRect{x, y, x + width, y + height}; }
    // "left,top,right,bottom".
    std::string ToString() const;

    Rect& Assign(const Rect& o) { return *this = o; }
    Rect& Set(const Point& p, const Size& s) { return *this = Rect(p, s); }
    Rect& SetPosition(const Point& p)
    {
        x = p.x;
        y = p.y;
        return *this;
    }
    Rect& SetSize(const Size& s)
    {
        width = s.width;
        height = s.height;
        return *this;
    }
    // Takes the size and keeps the centre (as near as whole pixels go); the
    // corner stops at the ends of the range.
    Rect& SetSizeAroundCentre(const Size& s);
    Rect& Clear() { return *this = Rect(); }
    Rect& Offset(int32_t dx, int32_t dy)
    {
        x += dx;
        y += dy;
        return *this;
    }
    // Grows each side, so the width gains 2*dx: Inflate(2,3) on (10,10,20,20) gives (8,7,24,26).
    // Negative values shrink.
    Rect& Inflate(int32_t dx, int32_t dy)
    {
        x -= dx;
        y -= dy;
        width += 2 * dx;
        height += 2 * dy;
        return *this;
    }
    Rect& Deflate(int32_t dx, int32_t dy) { return Inflate(-dx, -dy); }
    Rect& Deflate(const Size& s) { return Inflate(-s.width, -s.height); }
    // Moves each edge inward by its own amount: Shrink(1,2,3,4) on (0,0,20,20) gives (1,2,16,14).
    Rect& Shrink(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        x += l;
        y += t;
        width -= l + r;
        height -= t + b;
        return *this;
    }
    // Disjoint rectangles give an empty rectangle at the clamped corner.
    Rect& Intersect(const Rect& o);

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

extern const Rect ZeroRect;

} // namespace wui
