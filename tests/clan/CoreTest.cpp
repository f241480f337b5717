/*
 * Checks small core pieces: numbered string formatting, a seeded pseudo-random sequence, timers
 * and frame timing run on a fake microsecond clock, and how a CSS-like theme combines its rules
 * for one component.
 */
#include "clan/CrtRand.h"
#include "clan/GUIComponent.h"
#include "clan/GUITheme.h"
#include "clan/GameTime.h"
#include "clan/StringFormat.h"
#include "clan/System.h"
#include "clan/Timer.h"

#include "Printers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace clan;

namespace {

TEST(StringFormat, ReplacesNumberedPlaceholders) {
    EXPECT_EQ(string_format("Cannot find %1 named item: %2", "ImageButton", "ok"), "Cannot find ImageButton named item: ok");
    // Placeholders may appear in any order; "%%1" yields a literal "%1", and "%3" with no third
    // argument stays as written.
    EXPECT_EQ(string_format("%2/%1 %%1 %3", 7, 8), "8/7 %1 %3");
    EXPECT_EQ(string_format("total_time: %1", 12.5), "total_time: 12.5");
    EXPECT_EQ(Exception(string_format("x %1", 1)).get_message(), "x 1");
}

TEST(CrtRand, MatchesTheWindowsRuntime) {
    // After seeding with 1 the sequence starts 41, 18467 and so on; reseeding with 1 restarts it,
    // and every value stays within 0..CRT_RAND_MAX.
    CrtSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int v : expected) EXPECT_EQ(CrtRand(), v);
    CrtSrand(1);
    EXPECT_EQ(CrtRand(), 41);
    for (int i = 0; i < 1000; ++i) {
        const int v = CrtRand();
        ASSERT_TRUE(v >= 0 && v <= CRT_RAND_MAX);
    }
}

// Each test runs on now_us instead of the system clock, starting at one second, and the real clock
// is put back on teardown; advance_ms moves time by whole milliseconds.
struct FakeClock : ::testing::Test {
    uint64_t now_us = 1000000;
    void SetUp() override { System::set_clock([this] { return now_us; }); }
    void TearDown() override { System::set_clock(nullptr); }
    void advance_ms(uint64_t ms) { now_us += ms * 1000; }
};

TEST_F(FakeClock, TimersFireFromTheLoop) {
    Timer repeat, once;
    int repeats = 0, onces = 0;
    repeat.func_expired().set([&] {
        if (++repeats == 3) repeat.stop(); // stopping inside the handler
    });
    once.func_expired().set([&] { ++onces; });
    repeat.start(100, true);
    once.start(250);
    // Trace: repeat is due at 100 ms and once at 250 ms. At 99 ms nothing fires and 1 ms remains.
    // At 100 repeat fires (1). At 350 repeat fires once for its missed 200 and 300, and once fires
    // (2, 1). At 450 repeat reaches 3 and stops itself, so 1000 more ms add nothing.
    advance_ms(99);
    EXPECT_EQ(Timer::process_timers(), 0);
    EXPECT_EQ(Timer::next_due_in_ms(), 1);
    advance_ms(1);
    Timer::process_timers();
    advance_ms(250); // missed periods fire once, not in a burst
    Timer::process_timers();
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(onces, 1);
    EXPECT_FALSE(once.is_running());
    advance_ms(100);
    Timer::process_timers();
    advance_ms(1000);
    Timer::process_timers();
    EXPECT_EQ(repeats, 3);

    // A timer deleted by its own handler.
    auto doomed = std::make_unique<Timer>();
    // The test passes only if process_timers copes with a timer destroyed while its own handler
    // runs.
    doomed->func_expired().set([&] { doomed.reset(); });
    doomed->start(10);
    advance_ms(10);
    Timer::process_timers();
    EXPECT_EQ(doomed, nullptr);
}

TEST_F(FakeClock, GameTimeCountsFrames) {
    GameTime t(20, 0);
    // Frames of 16 and 40 ms: each update reports its own frame, the current time sums them to 56
    // ms, and one 50 ms tick boundary has been crossed.
    advance_ms(16);
    t.update();
    EXPECT_EQ(t.get_time_elapsed_ms(), 16);
    advance_ms(40);
    t.update();
    EXPECT_EQ(t.get_time_elapsed_ms(), 40);
    EXPECT_EQ(t.get_current_time_ms(), 56u);
    EXPECT_EQ(t.get_ticks_elapsed(), 1); // 50 ms ticks
}

TEST(GUITheme, RulesByTypeClassIdAndState) {
    const GUITheme theme = GUITheme::from_string(R"(
        /* defaults */
        * { font-family: "宋体"; font-size: 12px; color: #000; }
        checkbox { color: rgb(255, 0, 0); }
        checkbox.class1 { color: #00ff00; font-weight: bold; }
        #special { font-size: 20px }
        checkbox.class1:disabled { color: gray; }
        button { background-color: rgba(0, 0, 255, 0.5); color: nonsense; }
        broken { color: #12
    )");
    // Rules combine: "*" sets defaults, a type rule overrides them, and type.class and #id rules
    // override further. A :state rule applies only when that state is passed. The class string
    // "other class1" matches class1 as one of several space-separated classes. A bad value such as
    // "nonsense" and the unterminated last rule are skipped without spoiling the rest.
    EXPECT_EQ(theme.get_style("label", "", "").color, Colorf(0, 0, 0, 1));
    EXPECT_EQ(theme.get_style("checkbox", "", "").color, Colorf(1, 0, 0, 1));
    const ThemeStyle c1 = theme.get_style("checkbox", "other class1", "special");
    EXPECT_EQ(c1.color, Colorf(0, 1, 0, 1));
    EXPECT_EQ(c1.font_weight, 700);
    EXPECT_EQ(c1.font_size, 20);
    EXPECT_EQ(theme.get_style("checkbox", "class1", "", {"disabled"}).color, Colorf(Color(128, 128, 128)));
    const ThemeStyle b = theme.get_style("button", "", "");
    EXPECT_TRUE(b.has_background);
    EXPECT_EQ(b.background, Colorf(0, 0, 1, 0.5f));
    EXPECT_EQ(b.color, Colorf(0, 0, 0, 1)); // a bad colour is ignored
    EXPECT_FALSE(theme.get_font(c1).is_null());
}

} // namespace
