// The idle warning's countdown with a manual clock.
#include "PopupTestSupport.h"

#include "dialogs/ExitWarnLayer.h"

using popups_test::PopupFixture;

namespace {

// The fixture's Tick drives the countdown; timeouts counts every call of the timeout callback, so
// a test can check it fired only once.
struct ExitWarnTest : PopupFixture {
    ExitWarnLayer* warn = Make<ExitWarnLayer>();
    int timeouts = 0;

    ExitWarnTest() {
        warn->FuncTimeout().set([this] { ++timeouts; });
        warn->set_visible(false); // as the view leaves it after Init
    }
    // The number the layer draws, read from the digit strip cells it uses.
    std::string Number() {
        // The strip holds 12 cells; a quad at y 110 whose source width is one cell is a digit, and
        // src.left / cell is its value: with 20-pixel cells, src.left 60 gives '3'.
        const clan::Size strip = popups_test::PictureSize("exitwarn_number");
        const int cell = strip.width / 12;
        std::string digits;
        for (const clan::DrawRecord& r : Draw(warn))
            if (r.kind == clan::DrawRecord::quad && int(r.dest.top) == 110 && int(r.src.get_width()) == cell)
                digits.insert(digits.begin(), char('0' + int(r.src.left) / cell)); // drawn right to left
        return digits;
    }
};

TEST_F(ExitWarnTest, ThirtySecondsThenTheTimeoutOnce) {
    warn->Start(30);
    EXPECT_TRUE(warn->is_visible());
    EXPECT_EQ(Number(), "30");
    // After 1000 ms one second is gone; another 28000 ms leave 1, and the last 1000 ms fire the
    // timeout and hide the layer.
    Tick(1000);
    EXPECT_EQ(Number(), "29");
    Tick(28000);
    EXPECT_EQ(Number(), "1");
    EXPECT_EQ(timeouts, 0);
    Tick(1000);
    EXPECT_EQ(timeouts, 1);
    EXPECT_FALSE(warn->is_visible());
    EXPECT_FALSE(warn->IsCounting());
    // Once stopped, further time fires nothing more.
    Tick(5000);
    EXPECT_EQ(timeouts, 1);
}

TEST_F(ExitWarnTest, OneSecondTimesOutAtTheFirstTick) {
    warn->Start(1);
    Tick(1000);
    EXPECT_EQ(timeouts, 1);
    EXPECT_FALSE(warn->is_visible());
}

TEST_F(ExitWarnTest, ZeroOrNegativeChangesNothingEvenWhileCounting) {
    // Non-positive starts are ignored: they neither show the layer nor stop a running count.
    warn->Start(0);
    warn->Start(-4);
    EXPECT_FALSE(warn->is_visible());
    EXPECT_FALSE(warn->IsCounting());
    warn->Start(10);
    Tick(3000);
    warn->Start(0);
    warn->Start(-1);
    EXPECT_EQ(warn->GetSeconds(), 7);
    warn->Start(20);
    EXPECT_EQ(warn->GetSeconds(), 20) << "a new start restarts the count";
}

TEST_F(ExitWarnTest, HidingFromOutsideCancelsWithoutTimeout) {
    warn->Start(30);
    Tick(18000);
    EXPECT_EQ(warn->GetSeconds(), 12);
    // Hiding the layer from outside stops the count and leaves the seconds frozen at 12.
    warn->set_visible(false); // the player fired
    Tick(1000);
    EXPECT_FALSE(warn->IsCounting());
    Tick(20000);
    EXPECT_EQ(timeouts, 0);
    EXPECT_EQ(warn->GetSeconds(), 12);
}

TEST_F(ExitWarnTest, TheLayerCoversItsPicturesAndTheNumber) {
    const clan::Size back = popups_test::PictureSize("exitwarn_back");
    const clan::Size digits = popups_test::PictureSize("exitwarn_number");
    EXPECT_GE(warn->get_width(), std::max(back.width, digits.width));
    // The number drawn at y 110 has to lie inside the layer's height.
    EXPECT_GE(warn->get_height(), 110 + digits.height) << "the number at y 110 is inside the layer";
}

} // namespace
