#include <gtest/gtest.h>

#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "wui/DrawTextFormat.h"
#include "wui/Font.h"
#include "wui/Image.h"
#include "wui/Scale9Image.h"
#include "wui/XGraphics.h"

using namespace wui;

namespace {
const Color Red = MakeColor(255, 0, 0);
const Color Blue = MakeColor(0, 0, 255);
const Color White = MakeColor(255, 255, 255);

int Alpha(XGraphics& g, int x, int y)
{
    int a = 0;
    g.GetPixel(x, y, &a);
    return a;
}
} // namespace

TEST(XGraphics, NestedAreasMoveAndClip)
{
    XGraphics g(Size(100, 100));
    g.PushClip(Rect(10, 10, 50, 50));
    g.PushClip(Rect(40, 40, 30, 30));  // only (50..60) of it lies inside the outer area
    EXPECT_EQ(g.CurrentArea(), Rect(50, 50, 30, 30));
    g.FillRect(Rect(0, 0, 100, 100), Red);
    g.PopClip();
    g.PopClip();
    g.PopClip();  // more pops than pushes: nothing happens
    struct Case {
        int x, y;
        bool red;
    } cases[] = {{50, 50, true}, {59, 59, true}, {60, 60, false}, {49, 55, false}, {75, 75, false}};
    for (const auto& c : cases)
        EXPECT_EQ(g.GetPixel(c.x, c.y) == Red && Alpha(g, c.x, c.y) == 255, c.red) << c.x << "," << c.y;
}

TEST(XGraphics, FillAlphaOpacity)
{
    struct Case {
        float opacity;
        int alpha;
    } cases[] = {{0.0f, 0}, {-1.0f, 0}, {0.5f, 127}, {1.5f, 255}};
    for (const auto& c : cases) {
        XGraphics g(Size(4, 4));
        g.FillAlpha(Rect(0, 0, 4, 4), Blue, c.opacity);
        EXPECT_NEAR(Alpha(g, 1, 1), c.alpha, 1) << c.opacity;
    }
    // Over an opaque white surface half blue blends.
    XGraphics g(Size(4, 4));
    g.FillRect(Rect(0, 0, 4, 4), White);
    g.FillAlpha(Rect(0, 0, 4, 4), Blue, 0.5f);
    Color c = g.GetPixel(2, 2);
    EXPECT_NEAR(ColorRed(c), 128, 2);
    EXPECT_EQ(ColorBlue(c), 255);
}

TEST(XGraphics, TextMeasureAndCalcRect)
{
    XGraphics g(Size(200, 100));
    Font font(FontDescription{"", -14, 0, 0, 0, 400});
    EXPECT_EQ(g.MeasureText("", &font).width, 0);
    Size one = g.MeasureText("Ab", &font);
    Size two = g.MeasureText("Ab\nAb", &font);
    EXPECT_GT(one.width, 0);
    EXPECT_EQ(two.width, one.width);
    EXPECT_NEAR(two.height, 2 * one.height, 2);
    // Measured rectangles are in the caller's coordinates, whatever the area.
    g.PushClip(Rect(30, 30, 100, 50));
    Rect r(5, 6, 0, 0);
    g.DrawText("Ab", r, &font, 0, DT_CALCRECT);
    EXPECT_EQ(r, Rect(5, 6, one.width, one.height));
    g.PopClip();
    // Drawing is clipped to its rectangle and centred in it.
    Rect box(50, 20, 100, 40);
    g.DrawText("Ab", box, &font, Red, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    int inked = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (Alpha(g, x, y) > 0)
                (box.Contains(Point(x, y)) ? inked : outside)++;
    EXPECT_GT(inked, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(Alpha(g, 52, 22), 0);  // centred: the left edge of the box stays empty
}

TEST(XGraphics, ImagesAndNineSlices)
{
    TempDir dir;
    // 30 x 30: a 10-pixel red border around a blue centre; the top-left corner transparent.
    std::string path = dir / "frame.png";
    wuitest::WritePng(path, 30, 30, [](int x, int y) -> uint32_t {
        if (x < 10 && y < 10)
            return 0x00000000;
        bool border = x < 10 || y < 10 || x >= 20 || y >= 20;
        return border ? 0xFFFF0000 : 0xFF0000FF;
    });
    Image img;
    ASSERT_TRUE(img.Load(path));
    EXPECT_FALSE(Image().Load(dir / "missing.png"));

    Scale9Image nine;
    nine.Build(&img, Rect(10, 10, 10, 10));
    for (int p = 0; p < Scale9Image::PieceCount; ++p)
        ASSERT_NE(nine.GetPiece(static_cast<Scale9Image::Piece>(p)), nullptr) << p;
    EXPECT_EQ(nine.GetPiece(Scale9Image::Center)->GetWidth(), 10);

    XGraphics g(Size(100, 60));
    g.FillRect(Rect(0, 0, 100, 60), White);
    g.DrawScale9(&nine, 0, 0, 100, 60);
    EXPECT_EQ(g.GetPixel(50, 30), Blue);   // centre stretched
    EXPECT_EQ(g.GetPixel(95, 30), Red);    // right edge
    EXPECT_EQ(g.GetPixel(50, 55), Red);    // bottom edge
    // Edges are stretched over the corners; a corner is drawn last, with alpha,
    // so its transparent pixels show the left edge beneath.
    EXPECT_EQ(g.GetPixel(2, 2), Red);

    Scale9Image whole;
    whole.Build(&img, Rect());
    EXPECT_EQ(whole.GetPiece(Scale9Image::TopLeft), nullptr);
    EXPECT_EQ(whole.GetPiece(Scale9Image::Center)->GetWidth(), 30);

    XGraphics h(Size(60, 60));
    EXPECT_TRUE(h.DrawImage(&img, 5, 5));
    EXPECT_EQ(h.GetPixel(25, 25), Red);     // natural size: (5..35)
    EXPECT_EQ(Alpha(h, 40, 40), 0);
    EXPECT_FALSE(h.DrawImage(nullptr, 0, 0));
    Rect clip(0, 20, 20, 20);
    XGraphics k(Size(60, 60));
    k.DrawImage(&img, Rect(0, 0, 60, 60), &clip, false);
    EXPECT_EQ(Alpha(k, 30, 30), 0);         // outside the clip
    EXPECT_EQ(k.GetPixel(5, 30), Red);
}

TEST(XGraphics, RoundFrameAndNullSurface)
{
    XGraphics g(Size(40, 40));
    g.DrawRoundFrame(Rect(0, 0, 40, 40), 0, 0, 1, Red);
    EXPECT_EQ(g.GetPixel(20, 0), Red);
    EXPECT_EQ(Alpha(g, 20, 20), 0);
    XGraphics none(Size(0, 0));
    none.FillRect(Rect(0, 0, 10, 10), Red);  // nothing to draw on, nothing happens
    EXPECT_EQ(none.GetSurface(), nullptr);
}
