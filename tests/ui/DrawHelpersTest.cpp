/*
 * Checks the drawing helpers against a recording canvas. DrawNumberPadded draws one strip cell per
 * digit from right to left, then the sign, placed by an alignment code. The slice helpers cut an
 * image into corner, edge and centre pieces. DrawTextAt and DrawTextInRect place a text box by
 * alignment. Every check reads the source and destination rectangles back from the canvas records.
 */
#include "ui/DrawHelpers.h"

#include "clan/Font.h"
#include "clan/Image.h"
#include "clan/RecordingCanvas.h"

#include "../clan/Printers.h"

#include <gtest/gtest.h>

#include <climits>

using namespace clan;

namespace {

// 12 cells of 10 x 16: digits, plus, minus.
Image digit_strip() { return Image(Texture2D(PixelBuffer(120, 16), "digits")); }

struct Cell {
    int src_cell;
    int x, y;
};

// Turns each record into the strip cell it copied and the top-left corner it drew to. The cell
// index is the source left divided by the 10-pixel cell width.
std::vector<Cell> cells(const RecordingCanvas& canvas) {
    std::vector<Cell> out;
    for (const auto& r : canvas.records()) out.push_back({int(r.src.left) / 10, int(r.dest.left), int(r.dest.top)});
    return out;
}

bool operator==(const Cell& a, const Cell& b) { return a.src_cell == b.src_cell && a.x == b.x && a.y == b.y; }
void PrintTo(const Cell& c, std::ostream* os) { *os << "cell " << c.src_cell << " at (" << c.x << ", " << c.y << ")"; }

TEST(DrawNumber, CellsAndAlignment) {
    struct Case {
        const char* what;
        int value, align, min_digits;
        bool sign;
        std::vector<Cell> expected;
    } cases[] = {
        {"zero, right aligned", 0, 2, 0, false, {{0, 90, 50}}},
        {"negative shows minus", -5, 0, 0, false, {{5, 110, 50}, {11, 100, 50}}},
        {"plus sign", 12, 0, 0, true, {{2, 120, 50}, {1, 110, 50}, {10, 100, 50}}},
        {"centred with sign", -12, 4, 0, false, {{2, 105, 42}, {1, 95, 42}, {11, 85, 42}}},
        {"padded", 7, 6, 3, false, {{7, 120, 34}, {0, 110, 34}, {0, 100, 34}}},
        {"padding below n", 7, 0, 1, false, {{7, 100, 50}}},
        {"out of range code centres", 3, 9, 0, false, {{3, 95, 42}}},
        {"minus code centres", 3, -1, 0, false, {{3, 95, 42}}},
        {"smallest int", INT_MIN, 0, 0, false,
         {{8, 200, 50}, {4, 190, 50}, {6, 180, 50}, {3, 170, 50}, {8, 160, 50}, {4, 150, 50}, {7, 140, 50},
          {4, 130, 50}, {1, 120, 50}, {2, 110, 50}, {11, 100, 50}}},
    };
    // Alignment codes as these cases show: 0 puts the number's top-left at (100, 50), 2 its
    // top-right, 4 its centre and 6 its bottom-left. Codes outside 0 to 8 centre it. For -12
    // centred, three 10-pixel cells are 30 wide and 16 high, so the left is 100 - 15 = 85 and the
    // top 50 - 8 = 42. INT_MIN's magnitude 2147483648 is drawn digit by digit from x 200 down to
    // the minus sign at 100.
    for (const Case& k : cases) {
        RecordingCanvas canvas;
        // min_digits pads with zero cells on the left, so 7 with three digits draws 7, 0, 0. A
        // value already that long is drawn as is.
        DrawNumberPadded(canvas, digit_strip(), k.value, 100, 50, k.align, k.sign, k.min_digits);
        EXPECT_EQ(cells(canvas), k.expected) << k.what;
    }
    RecordingCanvas canvas;
    // With a null image nothing is drawn, not even the requested plus sign.
    DrawNumber(canvas, Image(), 5, 0, 0, 0, true);
    EXPECT_TRUE(canvas.records().empty());
}

TEST(DrawSlices, NineAndThree) {
    const Image img(Texture2D(PixelBuffer(30, 30), "nine"));
    RecordingCanvas canvas;
    // A 30 x 30 image gives 10-pixel corners. The 100 x 60 rectangle is filled in this order: the
    // top row, the two middle sides, the bottom row, and last the centre, stretched from the
    // image's middle cell.
    DrawImage9Slice(canvas, img, Rect(100, 100, 200, 160));
    const std::vector<Rectf> nine = {
        {100, 100, 110, 110}, {110, 100, 190, 110}, {190, 100, 200, 110}, {100, 110, 110, 150}, {190, 110, 200, 150},
        {100, 150, 110, 160}, {110, 150, 190, 160}, {190, 150, 200, 160}, {110, 110, 190, 150}};
    ASSERT_EQ(canvas.records().size(), nine.size());
    for (size_t i = 0; i < nine.size(); ++i) EXPECT_EQ(canvas.records()[i].dest, nine[i]) << i;
    EXPECT_EQ(canvas.records()[8].src, Rectf(10, 10, 20, 20));

    // No wider than two cells: the border pieces with room, no centre, nothing mirrored.
    canvas.clear_records();
    // At 20 wide, the two 10-pixel columns take the whole width. So only the left and right pieces
    // of the three rows are drawn.
    DrawImage9Slice(canvas, img, Rect(0, 0, 20, 50));
    EXPECT_EQ(canvas.records().size(), 6u);
    for (const auto& r : canvas.records()) EXPECT_GT(r.dest.get_width(), 0);

    canvas.clear_records();
    // The 3-slice helper cuts the 30-pixel width into 10-pixel ends and a stretched middle. All
    // three are drawn from the rectangle's top at the image's own 8-pixel height.
    DrawImage3Slice(canvas, Image(Texture2D(PixelBuffer(30, 8), "three")), Rect(0, 0, 100, 50));
    ASSERT_EQ(canvas.records().size(), 3u);
    EXPECT_EQ(canvas.records()[1].dest, Rectf(10, 0, 90, 8)); // the image's height, not the rectangle's
    EXPECT_EQ(canvas.records()[2].dest, Rectf(90, 0, 100, 8));
}

TEST(DrawText, AlignsTheTextBox) {
    const Font font(FontDescription{"宋体", 14, 400, false});
    ASSERT_FALSE(font.is_null());
    const Size s = font.get_text_size("得分");
    const int ascent = font.get_ascent();
    struct Case {
        int align;
        int left, top;
    } cases[] = {{0, 100, 100}, {4, 100 - s.width / 2, 100 - s.height / 2}, {8, 100 - s.width, 100 - s.height},
                 {9, 100 - s.width / 2, 100 - s.height / 2}};
    // Align 0 puts the text's top-left at the point, 4 centres it, 8 puts its bottom-right there,
    // and 9 falls back to centring.
    for (const Case& k : cases) {
        RecordingCanvas canvas;
        DrawTextAt(canvas, font, "得分", 100, 100, k.align, Color(183, 124, 22));
        ASSERT_EQ(canvas.records().size(), 1u);
        const DrawRecord& r = canvas.records()[0];
        EXPECT_EQ(r.dest.left, float(k.left)) << k.align;
        EXPECT_EQ(r.dest.top, float(k.top + ascent - font.get_ascent())) << k.align;
        EXPECT_EQ(Color(r.color), Color(183, 124, 22));
    }
    RecordingCanvas canvas;
    // Align 5 in a rectangle puts the text against the right edge and centres it vertically. The
    // top is 51 / 2 = 25, less half the text height.
    DrawTextInRect(canvas, font, "得分", Rect(0, 0, 101, 51), 5, Color(255, 255, 255));
    ASSERT_EQ(canvas.records().size(), 1u);
    EXPECT_EQ(canvas.records()[0].dest.left, float(101 - s.width));
    EXPECT_EQ(canvas.records()[0].dest.top, float(25 - s.height / 2));
}

} // namespace
