/*
 * Checks how NumberComponent sizes itself to its digits, where it draws each digit cell, how
 * alignment places the number, and how a failed lookup by id is reported. The fixture renders into
 * the recording canvas and reduces every quad to a Cell: which 10-pixel cell of the 120-pixel
 * strip was used, and where on the canvas it landed. In the cases, cells 0 to 9 are digits, cell
 * 10 leads a signed positive value and cell 11 a negative one.
 */
#include "ui/NumberComponent.h"

#include "clan/Exception.h"

#include "UiTestSupport.h"
#include "../clan/Printers.h"

using namespace clan;

namespace {

// Strip cells are 10 x 16.
struct NumberTest : UiFixture {
    NumberComponent* number = new NumberComponent(root);
    NumberTest() { number->set_image(picture(120, 16, "digits")); }

    struct Cell {
        int cell, x, y;
        bool operator==(const Cell& o) const { return cell == o.cell && x == o.x && y == o.y; }
    };
    std::vector<Cell> drawn() {
        // Clearing first leaves only the quads of this one render in the records.
        canvas.clear_records();
        number->render(canvas);
        std::vector<Cell> out;
        for (const auto& r : canvas.records_of_kind(DrawRecord::quad))
            out.push_back({int(r.src.left) / 10, int(r.dest.left), int(r.dest.top)});
        return out;
    }
};

// Lets gtest print a mismatched Cell as "cell 4 at 10,0" instead of raw bytes.
void PrintTo(const NumberTest::Cell& c, std::ostream* os) { *os << "cell " << c.cell << " at " << c.x << "," << c.y; }

TEST_F(NumberTest, AutoSizeFollowsTheDigitList) {
    struct Case {
        const char* what;
        int value;
        bool sign, show_zero;
        int width;
        std::vector<Cell> cells;
    } cases[] = {
        {"signed", 42, true, true, 30, {{2, 20, 0}, {4, 10, 0}, {10, 0, 0}}},
        // The sign cell is not counted but still drawn: the last digit falls outside the clip.
        {"negative without sign flag", -42, false, true, 20, {{2, 20, 0}, {4, 10, 0}, {11, 0, 0}}},
        {"zero hidden", 0, false, false, 0, {{0, 0, 0}}},
        {"zero shown", 0, false, true, 10, {{0, 0, 0}}},
        {"smallest int", INT32_MIN, true, true, 110, {}},
    };
    // The 100 x 50 geometry is replaced by auto size: the expected width is 10 per counted cell
    // and the height is one strip row of 16. For example, signed 42 counts three cells and gives
    // 30, and INT32_MIN with its sign counts eleven and gives 110.
    number->set_geometry(Rect(5, 7, 105, 57));
    number->set_auto_size(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        number->set_show_zero(c.show_zero);
        number->set_number(c.value, c.sign);
        EXPECT_EQ(number->get_geometry(), Rect(5, 7, 5 + c.width, 7 + 16));
        // An empty cell list means only the size and the value are checked for that case.
        if (!c.cells.empty()) {
            EXPECT_EQ(drawn(), c.cells);
        }
        // The value reads back unchanged, including INT32_MIN.
        EXPECT_EQ(number->get_number(), c.value);
    }
    number->set_number(5, false);
    // add_number adds to the stored value: 5 + -7 gives -2.
    number->add_number(-7);
    EXPECT_EQ(number->get_number(), -2);
}

// Two digits make a 20 x 16 block in a 100 x 40 component. Alignment 4 centres it, (100 - 20) / 2
// = 40 and (40 - 16) / 2 = 12, and alignment 8 puts it at 80, 24. Values 9 and -1 are expected to
// draw nothing. With min_digits 2, the 7 is padded with a leading 0 cell.
TEST_F(NumberTest, AlignmentPlacesTheNumberInsideTheComponent) {
    number->set_geometry(Rect(0, 0, 100, 40));
    number->set_number(7, false);
    number->set_min_digits(2);
    struct Case {
        int align;
        std::vector<Cell> cells;
    } cases[] = {
        {0, {{7, 10, 0}, {0, 0, 0}}},
        {4, {{7, 50, 12}, {0, 40, 12}}},
        {8, {{7, 90, 24}, {0, 80, 24}}},
        {9, {}},
        {-1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        number->set_align(c.align);
        EXPECT_EQ(drawn(), c.cells);
    }
}

TEST_F(NumberTest, LookupThrowsTheClassText) {
    number->set_id("score");
    EXPECT_EQ(NumberComponent::get_named_item(root, "score"), number);
    try {
        NumberComponent::get_named_item(root, "gold");
        FAIL();
    } catch (const Exception& e) {
        // The message names both the class and the missing id.
        EXPECT_EQ(e.get_message(), "Cannot find NumberComponent named item: gold");
    }
}

} // namespace
