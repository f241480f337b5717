#pragma once
#include "clan/Canvas.h"
#include "clan/Origin.h"

namespace clan {

// How a frame is placed: one helper for sprites and collision outlines, so a
// hit matches what is drawn.
//
// With S the scaled frame size (w |sx|, h |sy|):
// - the frame's top-left lies at position - origin_point(S, align_origin) - align_offset
//   (the alignment point plus offset lands on the drawing position);
// - a negative scale mirrors the frame inside its own rectangle;
// - the frame turns by angle (degrees, clockwise on screen) about the rotation
//   hotspot origin_point(S, hotspot_origin) + hotspot_offset, measured from
//   the top-left.
struct SpriteTransform {
    Sizef frame_size;
    int align_origin = origin_top_left;
    Pointf align_offset;
    int hotspot_origin = origin_center;
    Pointf hotspot_offset;
    float angle = 0;
    float scale_x = 1;
    float scale_y = 1;
    Pointf position;

    // Maps frame pixels (0..w, 0..h) to target coordinates.
    Transform2D to_transform() const;
    Pointf map(const Pointf& frame_point) const { return to_transform().apply(frame_point); }
    // top-left, top-right, bottom-right, bottom-left of the frame on the target
    void corners(Pointf out[4]) const;
};

} // namespace clan
