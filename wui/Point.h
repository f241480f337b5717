/*
 * Defines an integer 2-D point with equality and conversion to a plain platform point record.
 */
#pragma once
#include <cstdint>

namespace wui {

// A platform point record, {x, y}.
struct NativePoint {
    int32_t x = 0;
    int32_t y = 0;
};

class Point {
public:
    Point() = default;
    Point(int32_t px, int32_t py) : x(px), y(py) {}
    Point(const Point&) = default;
    Point& operator=(const Point&) = default;
    // The virtual destructor makes Point polymorphic, unlike the plain NativePoint record.
    virtual ~Point() = default;

    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
    // Copies x and y into the plain record.
    NativePoint ToPOINT() const { return NativePoint{x, y}; }

    int32_t x = 0;
    int32_t y = 0;
};

} // namespace wui
