/*
 * Checks the rectangle and size arithmetic: half-open containment, intersection, conversion to and
 * from left-top-right-bottom form, in-place growing and shrinking, and resizing about the centre
 * with the corner clamped to the int range.
 */
#include <gtest/gtest.h>

#include "wui/Rect.h"

using wui::NativeRect;
using wui::Point;
using wui::Rect;
using wui::Size;

TEST(Geometry, ContainsIsHalfOpen)
{
    // Covers x and y from 10 through 14, so the right and bottom edges at 15 lie outside.
    const Rect r(10, 10, 5, 5);
    struct Case {
        Point p;
        bool inside;
    } cases[] = {
        {{10, 10}, true}, {{14, 14}, true}, {{15, 10}, false}, {{10, 15}, false}, {{9, 12}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    // A zero width holds no point, not even its own corner.
    EXPECT_FALSE(Rect(0, 0, 0, 10).Contains(Point(0, 0)));
}

TEST(Geometry, Operations)
{
    // Disjoint rectangles meet in an empty rectangle placed at the first one's far corner.
    EXPECT_EQ(Rect(0, 0, 10, 10).Intersect(Rect(20, 20, 5, 5)), Rect(10, 10, 0, 0));
    EXPECT_TRUE(Rect(10, 10, 0, 0).IsEmpty());
    EXPECT_EQ(Rect(0, 0, 10, 10).Intersect(Rect(5, -5, 10, 10)), Rect(5, 0, 5, 5));
    // ToString gives left, top, right, bottom: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(Rect(10, 20, 30, 40).ToString(), "10,20,40,60");
    EXPECT_EQ(Rect::FromRECT(nullptr), Rect());
    NativeRect n{5, 6, 15, 26};
    // Right and bottom become width and height: 15 - 5 = 10 and 26 - 6 = 20.
    EXPECT_EQ(Rect::FromRECT(&n), Rect(5, 6, 10, 20));
    EXPECT_EQ(Rect(&n).ToRECT().bottom, 26);
    Rect r(10, 10, 4, 4);
    // Inflate and Deflate change r itself, so the Deflate below starts from (8, 7, 8, 10) and
    // brings it back to (10, 10, 4, 4).
    EXPECT_EQ(r.Inflate(2, 3), Rect(8, 7, 8, 10));
    EXPECT_EQ(r.Deflate(2, 3), Rect(10, 10, 4, 4));
    EXPECT_EQ(r.Deflate(Size(1, 1)), Rect(11, 11, 2, 2));
    // Insets are left, top, right, bottom: width 10 - 1 - 3 = 6, height 10 - 2 - 4 = 4.
    EXPECT_EQ(Rect(0, 0, 10, 10).Shrink(1, 2, 3, 4), Rect(1, 2, 6, 4));
    EXPECT_EQ(Rect(Point(1, 2), Point(4, 8)), Rect(1, 2, 3, 6));
    // A negative width is not counted as empty, and a rectangle with a nonzero height is not null
    // while the default one is.
    EXPECT_FALSE(Rect(0, 0, -1, 5).IsEmpty());
    EXPECT_FALSE(Rect(0, 0, 0, 1).IsNull());
    EXPECT_TRUE(Rect().IsNull());
    EXPECT_TRUE(Size(1, 2) != Size(1, 3));
    EXPECT_FALSE(Size(1, 2) != Size(1, 2));
}

// A new size keeps the centre; a size from a script may be anything an int
// holds, and the corner then stops at the ends of the range rather than wrap.
TEST(Geometry, ANewSizeKeepsTheCentre)
{
    const struct {
        const char* name;
        Rect from;
        Size size;
        Point corner;
    } cases[] = {
        {"smaller", Rect(10, 20, 100, 50), Size(40, 30), Point(40, 30)},
        {"an odd difference rounds toward the corner", Rect(10, 20, 100, 50), Size(41, 31), Point(39, 29)},
        {"larger", Rect(10, 20, 100, 50), Size(120, 70), Point(0, 10)},
        {"the most negative size", Rect(0, 0, 800, 600), Size(INT32_MIN, INT32_MIN), Point(1073742224, 1073742124)},
        {"the largest size", Rect(0, 0, -800, -600), Size(INT32_MAX, INT32_MAX), Point(-1073742223, -1073742123)},
        {"beyond the far end", Rect(INT32_MAX - 100, INT32_MAX, 800, 600), Size(INT32_MIN, -5000),
         Point(INT32_MAX, INT32_MAX)},
        {"beyond the near end", Rect(INT32_MIN + 100, INT32_MIN, 0, 0), Size(INT32_MAX, 5000),
         Point(INT32_MIN, INT32_MIN)},
    };
    for (const auto& c : cases) {
        Rect r = c.from;
        // The corner moves by half the size's change, halved toward zero: 100 - 41 = 59 gives 29,
        // so x = 39; for the most negative size, (800 + 2^31) / 2 = 1073742224 needs more than 32
        // bits before halving.
        r.SetSizeAroundCentre(c.size);
        EXPECT_EQ(r, Rect(c.corner, c.size)) << c.name << ": " << r.x << "," << r.y;
    }
}
