// Outline frames come from "outline.out" on disk: any bytes must give an
// outline or an Exception, and a read outline must be safe to use.
#include "clan/CollisionOutline.h"
#include "clan/Exception.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        clan::CollisionOutline o = clan::CollisionOutline::from_bytes(data, size);
        o.set_alignment(clan::origin_center);
        o.set_angle(clan::Angle::from_degrees(33));
        o.set_translation(10, 20);
        o.point_inside(clan::Pointf(10, 20));
        o.collide(o.clone());
        o.to_bytes();
    } catch (const clan::Exception&) {
    }
    return 0;
}
