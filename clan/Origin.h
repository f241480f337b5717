#pragma once
#include "clan/Point.h"
#include "clan/Size.h"

namespace clan {

// The nine reference points of a rectangle, row by row from the top-left.
enum Origin {
    origin_top_left = 0,
    origin_top_center = 1,
    origin_top_right = 2,
    origin_center_left = 3,
    origin_center = 4,
    origin_center_right = 5,
    origin_bottom_left = 6,
    origin_bottom_center = 7,
    origin_bottom_right = 8
};

// The origin's point inside a rectangle of the given size at (0, 0).
// A value outside 0 to 8 acts as the top-left.
inline Pointf origin_point(int origin, const Sizef& s) {
    if (origin < 0 || origin > 8) return {0, 0};
    const int col = origin % 3, row = origin / 3;
    return {col == 0 ? 0.0f : col == 1 ? s.width / 2 : s.width, row == 0 ? 0.0f : row == 1 ? s.height / 2 : s.height};
}

} // namespace clan
