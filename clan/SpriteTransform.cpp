/*
 * Builds the affine map from frame pixels to target coordinates that SpriteTransform describes,
 * rebuilding it on each map or corners call so results follow the current fields.
 */
#include "clan/SpriteTransform.h"

#include <cmath>

namespace clan {

Transform2D SpriteTransform::to_transform() const {
    const float ax = std::fabs(scale_x), ay = std::fabs(scale_y);
    const Sizef scaled(frame_size.width * ax, frame_size.height * ay);
    const Pointf top_left = position - origin_point(align_origin, scaled) - align_offset;
    const Pointf hot = origin_point(hotspot_origin, scaled) + hotspot_offset;

    // Frame pixel -> scaled (mirrored inside its own box) -> turned about the hotspot.
    Transform2D t;
    t.a = scale_x;
    t.d = scale_y;
    // A negative scale flips coordinates, so shifting by the scaled size puts the mirrored frame
    // back in its box: width 10 with scale_x -2 sends x=0 to 20 and x=10 to 0.
    t.tx = scale_x < 0 ? scaled.width : 0;
    t.ty = scale_y < 0 ? scaled.height : 0;
    // At angle zero the rotation steps are skipped and the frame is only moved to top_left.
    if (angle != 0) {
        t = t.then(Transform2D::translation(-hot.x, -hot.y))
                .then(Transform2D::rotation(Angle::from_degrees(angle)))
                .then(Transform2D::translation(hot.x + top_left.x, hot.y + top_left.y));
    } else {
        t.tx += top_left.x;
        t.ty += top_left.y;
    }
    return t;
}

void SpriteTransform::corners(Pointf out[4]) const {
    const Transform2D t = to_transform();
    out[0] = t.apply({0, 0});
    out[1] = t.apply({frame_size.width, 0});
    out[2] = t.apply({frame_size.width, frame_size.height});
    out[3] = t.apply({0, frame_size.height});
}

} // namespace clan
