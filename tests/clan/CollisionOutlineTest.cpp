/*
 * Exercises CollisionOutline in several ways. Contours are traced from a pixel buffer's alpha at a
 * threshold and simplified at a chosen accuracy. Hand-made contours are tested for overlap with
 * collide and point_inside. Outlines are placed by translation, alignment, rotation hotspot, angle
 * and scale, and the result matches a Sprite given the same transform. A byte form round-trips and
 * throws clan's Exception on bad input. Copies made by assignment share one outline, so a
 * transform set on one shows in the other, while clone gives an independent one.
 */
#include "clan/CollisionOutline.h"
#include "clan/Exception.h"
#include "clan/RecordingCanvas.h"
#include "clan/Sprite.h"

#include "Printers.h"

#include <gtest/gtest.h>

using namespace clan;

namespace {

// A square contour from the origin, with its declared size rounded down to whole pixels.
CollisionOutline square(float size) {
    return CollisionOutline({Contour{{{0, 0}, {size, 0}, {size, size}, {0, size}}}}, Size(int(size), int(size)));
}

// An L: a 30 x 10 bar along the top and a 10 x 30 leg down the left.
CollisionOutline ell() {
    return CollisionOutline({Contour{{{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}}}}, Size(30, 30));
}

// The parameter is a copy, and copies share state, so this would also move the caller's outline;
// the cases pass only temporaries.
CollisionOutline at(CollisionOutline o, float x, float y) {
    o.set_translation(x, y);
    return o;
}

TEST(CollisionOutline, TracedFromAlphaAtTheLimit) {
    PixelBuffer pb(20, 20);
    pb.fill_rect(Rect(2, 3, 12, 9), Color(255, 0, 0, 128));   // counts (alpha 128)
    pb.fill_rect(Rect(15, 15, 18, 18), Color(255, 0, 0, 127)); // does not
    CollisionOutline o(pb, 128, accuracy_raw);
    ASSERT_EQ(o.get_contours().size(), 1u);
    const auto& pts = o.get_contours()[0].points;
    EXPECT_EQ(pts.size(), 4u);
    // The box follows the filled rectangle's edges exactly, while the width is the buffer's 20,
    // not the shape's 10.
    Rectf box = o.get_bounding_rect();
    EXPECT_EQ(box, Rectf(2, 3, 12, 9));
    EXPECT_EQ(o.get_width(), 20);

    // Two blobs touching by a corner stay two contours; simplification keeps a
    // circle's shape within the tolerance.
    PixelBuffer two(10, 10);
    two.fill_rect(Rect(0, 0, 3, 3), Color(0, 0, 0, 255));
    two.fill_rect(Rect(3, 3, 6, 6), Color(0, 0, 0, 255));
    // The blobs meet only at the corner (3,3), so they trace as two contours.
    EXPECT_EQ(CollisionOutline(two, 128, accuracy_raw).get_contours().size(), 2u);

    PixelBuffer disc(64, 64);
    // A disc of radius 30 centred on (32,32).
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x - 32) * (x - 32) + (y - 32) * (y - 32) < 30 * 30) disc.set_pixel(x, y, Color(0, 0, 0, 255));
    CollisionOutline raw(disc, 128, accuracy_raw), low(disc, 128, accuracy_low);
    EXPECT_LT(low.get_contours()[0].points.size(), raw.get_contours()[0].points.size() / 2);
    EXPECT_TRUE(low.point_inside({32, 32}));
    // (32,5) is 27 from the centre, inside the radius; (4,4) is about 39.6 away, outside it.
    EXPECT_TRUE(low.point_inside({32, 5}));
    EXPECT_FALSE(low.point_inside({4, 4}));

    // An empty buffer gives a null outline.
    EXPECT_TRUE(CollisionOutline(PixelBuffer(), 128).is_null());
    EXPECT_TRUE(CollisionOutline(PixelBuffer(8, 8), 128).is_null()); // nothing solid
}

TEST(CollisionOutline, CollideHandMadeShapes) {
    // Touching edges count as a hit, and containment counts either way round. In the notch case, a
    // square spanning 15..25 lies inside the L's 30 x 30 box but clear of both the bar (y below
    // 10) and the leg (x below 10). The probe on the leg spans x 2..6 and y 20..24.
    struct Case {
        const char* what;
        CollisionOutline a, b;
        bool hit;
    } cases[] = {
        {"overlapping squares", at(square(10), 0, 0), at(square(10), 5, 5), true},
        {"apart", at(square(10), 0, 0), at(square(10), 20, 0), false},
        {"touching edges", at(square(10), 0, 0), at(square(10), 10, 0), true},
        {"small inside big", at(square(100), 0, 0), at(square(4), 40, 40), true},
        {"big around small", at(square(4), 40, 40), at(square(100), 0, 0), true},
        {"inside the L's bounding box but in its notch", ell(), at(square(10), 15, 15), false},
        {"on the L's leg", ell(), at(square(4), 2, 20), true},
        {"empty never collides", ell(), CollisionOutline(), false},
    };
    for (const Case& k : cases) EXPECT_EQ(k.a.collide(k.b), k.hit) << k.what;
}

TEST(CollisionOutline, RotatedAndMirroredLikeTheSprite) {
    // Turned 45 degrees about its centre, a 10 x 10 square reaches out to
    // 5 * sqrt(2) = 7.07 from the centre along the axes.
    CollisionOutline diamond = square(10);
    diamond.set_alignment(origin_center);
    diamond.set_rotation_hotspot(origin_center);
    diamond.set_translation(50, 50);
    CollisionOutline probe = square(1);
    probe.set_alignment(origin_center);
    // The probe is a 1 x 1 square centred on (x, y). Unturned, the square spans 45..55; turned 45
    // degrees, it holds points with |dx| + |dy| up to 7.07. So 54.8 hits both, 56.5 (probe 56..57)
    // hits only the diamond, and 58 hits neither. (54.8, 54.8) lies in the square's corner, but
    // its nearest probe corner sums to 8.6, outside the diamond.
    struct Case {
        float x, y;
        bool hit_square, hit_diamond;
    } cases[] = {{54.8f, 50, true, true}, {56.5f, 50, false, true}, {58, 50, false, false}, {54.8f, 54.8f, true, false}};
    for (const Case& k : cases) {
        // Both checks use one outline, so the angle is reset on each pass.
        diamond.set_angle(Angle());
        probe.set_translation(k.x, k.y);
        EXPECT_EQ(diamond.collide(probe), k.hit_square) << k.x << "," << k.y;
        diamond.set_angle(Angle::from_degrees(45));
        EXPECT_EQ(diamond.collide(probe), k.hit_diamond) << k.x << "," << k.y;
    }

    // The L mirrored left-right puts its leg on the right.
    CollisionOutline l = ell();
    // The mirror stays within the shape's own 30 x 30 box instead of flipping about x = 0.
    l.set_scale(-1, 1);
    EXPECT_TRUE(l.point_inside({25, 20}));
    EXPECT_FALSE(l.point_inside({5, 20}));
    // set_scale replaces the mirror: unmirrored and doubled, the leg covers x 0..20 and y 0..60.
    l.set_scale(2, 2); // scaled from the top-left
    EXPECT_TRUE(l.point_inside({5, 50}));
}

TEST(CollisionOutline, SharesTheSpritesTransform) {
    // The outline's placed corners are where the sprite's quad is drawn.
    PixelBuffer pb(40, 20);
    pb.fill(Color(255, 255, 255, 255));
    Sprite s;
    s.add_frame(Texture2D(pb, "body"));
    s.set_alignment(origin_center, 3, -2);
    s.set_rotation_hotspot(origin_center_left, 4, 0);
    s.set_angle(Angle::from_degrees(30));
    s.set_scale(-1.5f, 1);
    // Every pixel is opaque, so the outline is the whole 40 x 20 frame.
    CollisionOutline o(s.get_frame_pixeldata(0), 128, accuracy_raw);
    // The sprite's transform for drawing at (200,100) carries the alignment, hotspot, angle and
    // mirror, so the outline's bounds must match the drawn quad.
    o.set_transform(s.get_transform(200, 100));
    RecordingCanvas canvas;
    s.draw(canvas, 200.0f, 100.0f);
    const Rectf drawn = canvas.records()[0].dest;
    const Rectf outline = o.get_bounding_rect();
    EXPECT_NEAR(drawn.left, outline.left, 1e-3);
    EXPECT_NEAR(drawn.top, outline.top, 1e-3);
    EXPECT_NEAR(drawn.right, outline.right, 1e-3);
    EXPECT_NEAR(drawn.bottom, outline.bottom, 1e-3);
}

TEST(CollisionOutline, CopiesShareClonesDoNot) {
    CollisionOutline a = square(10);
    CollisionOutline copy = a;
    CollisionOutline clone = a.clone();
    // Also moves a, since the two share one outline.
    copy.set_translation(100, 0);
    EXPECT_EQ(a.get_translation(), Pointf(100, 0));
    EXPECT_EQ(clone.get_translation(), Pointf(0, 0));
    // The clone stayed at 0..10 while a moved to 100..110.
    EXPECT_FALSE(clone.collide(a));
}

TEST(CollisionOutline, BytesRoundTripAndBadBytesThrow) {
    const CollisionOutline a = ell();
    const std::vector<uint8_t> bytes = a.to_bytes();
    // An 18-byte header, then 8 bytes for each of the L's six points: 66 bytes in all.
    ASSERT_EQ(bytes.size(), 4u + 2 + 4 + 4 + 2 + 2 + 6 * 8);
    EXPECT_EQ(bytes[0], 0x4F); // "OUTL"
    EXPECT_EQ(bytes[3], 0x4C);
    const CollisionOutline b = CollisionOutline::from_bytes(bytes);
    EXPECT_EQ(b.get_width(), 30);
    ASSERT_EQ(b.get_contours().size(), 1u);
    EXPECT_EQ(b.get_contours()[0].points, a.get_contours()[0].points);

    // Copies the good bytes and changes one of them.
    auto with = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> v = bytes;
        v[at] = value;
        return v;
    };
    // Changes two bytes of the first point's x coordinate together, giving the NaN case below.
    std::vector<uint8_t> nan_x = with(21, 0x7F);
    nan_x[20] = 0xC0;
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), // cut short
        with(0, 0),                                           // magic
        with(4, 2),                                           // version
        with(9, 0x80),                                        // negative width
        with(14, 0xFF),                                       // more contours than bytes
        with(16, 0xFF),                                       // more points than bytes
        nan_x,                                                // NaN coordinate
    };
    // Every bad input must throw, and its index is shown on failure.
    for (size_t i = 0; i < bad.size(); ++i) EXPECT_THROW(CollisionOutline::from_bytes(bad[i]), Exception) << i;
}

} // namespace
