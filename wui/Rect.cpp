/*
 * Holds the non-inline Rect helpers: conversion from a native edge record, text form, recentring
 * and intersection, plus the shared zero constants.
 */
#include "wui/Rect.h"

#include <algorithm>
#include <cstdio>

#include "base/IntClamp.h"

namespace wui {

const Size ZeroSize(0, 0);
const Rect ZeroRect(0, 0, 0, 0);

Rect Rect::FromRECT(const NativeRect* r)
{
    if (!r)
        return Rect();
    // A null record gives the all-zero rectangle.
    return Rect(r->left, r->top, r->right - r->left, r->bottom - r->top);
}

std::string Rect::ToString() const
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", x, y, x + width, y + height);
    return buf;
}

Rect& Rect::SetSizeAroundCentre(const Size& s)
{
    // In 64 bits: a size a script asks for may be anything an int holds.
    x = ClampInt32(int64_t(x) + (int64_t(width) - s.width) / 2);
    // Example: y 10, height 100, new height 41 gives 10 + 59/2 = 39, since the halving truncates
    // toward zero.
    y = ClampInt32(int64_t(y) + (int64_t(height) - s.height) / 2);
    return SetSize(s);
}

Rect& Rect::Intersect(const Rect& o)
{
    int32_t right = std::min(GetRight(), o.GetRight());
    int32_t bottom = std::min(GetBottom(), o.GetBottom());
    int32_t left = std::max(x, o.x);
    int32_t top = std::max(y, o.y);
    // Disjoint example: (0,0,10,10) with (20,0,10,10) gives left 20 and right 10, so left moves to
    // 10 and the result is (10,0,0,10).
    if (right < left)
        left = right;
    if (bottom < top)
        top = bottom;
    *this = Rect(left, top, right - left, bottom - top);
    return *this;
}

} // namespace wui
