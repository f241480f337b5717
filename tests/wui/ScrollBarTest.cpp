// The scroll bar: ranges, part geometry, stepping, auto-repeat and dragging.
#include <stdexcept>

#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "wui/Image.h"
#include "wui/ResourceManager.h"
#include "wui/ScrollBar.h"
#include "wui/Timer.h"

using namespace wui;
using wuitest::Click;
using wuitest::Move;

namespace {

// A skin of 5 x 4 cells of 16 x 16 pixels.
Image* Skin(TempDir& dir)
{
    // Grey levels run 20 plus 10 per cell column plus 50 per cell row, so cell (0,0) is 20, the
    // value checked for the decrement button.
    std::string path = dir / "skin.png";
    wuitest::WritePng(path, 80, 64, [](int x, int y) -> uint32_t {
        uint32_t v = 20 + 10 * (x / 16) + 50 * (y / 16);
        return 0xFF000000 | (v << 16) | (v << 8) | v;
    });
    return Manager::Instance().GetResourceManager().GetImage(path);
}

// A 200-pixel vertical bar using the skin, with ranges 0..151 and a page of 100; every scroll
// signal appends its name to log.
struct Bar {
    TempDir dir;
    Widget top{wuitest::Description(), nullptr};
    ScrollBar* bar = new ScrollBar(&top);
    std::vector<std::string> log;

    Bar()
    {
        bar->SetVertical();
        bar->SetVerticalImage(Skin(dir));
        bar->SetGeometry(Rect(0, 0, 16, 200));
        // The same ranges that CalculateRanges gives for a view of 100 over a total of 250 in the
        // first case below.
        bar->SetRanges(0, 151, 1.0f, 100);
        auto note = [this](const char* name) { return [this, name] { log.push_back(name); }; };
        bar->FuncScroll().connect(note("scroll"));
        bar->FuncScrollMin().connect(note("min"));
        bar->FuncScrollMax().connect(note("max"));
        bar->FuncScrollLineIncrement().connect(note("line+"));
        bar->FuncScrollLineDecrement().connect(note("line-"));
        bar->FuncScrollPageIncrement().connect(note("page+"));
        bar->FuncScrollThumbTrack().connect(note("track"));
        bar->FuncScrollThumbRelease().connect(note("release"));
    }
    void Repeat()
    {
        // Expires the repeat timer at once instead of waiting, then runs queued work so the
        // repeated step happens.
        Timer::GetThread()->ExpireNow(RepeatTimerId());
        KeepAlive::Process();
    }
    int RepeatTimerId() const { return bar->GetRepeatTimer().GetId(); }
};

} // namespace

TEST(ScrollBar, RangesFromViewAndTotal)
{
    Widget top(wuitest::Description(), nullptr);
    ScrollBar bar(&top);
    struct Case {
        int view, total;
        int max, page;
    } cases[] = {{100, 250, 151, 100}, {100, 50, 1, 100}, {0, 50, 1, 1}, {30, 0, 1, 1}};
    for (const Case& c : cases) {
        bar.CalculateRanges(c.view, c.total);
        EXPECT_EQ(bar.GetMin(), 0);
        EXPECT_EQ(bar.GetMax(), c.max) << c.view << "/" << c.total;
        EXPECT_EQ(bar.GetPageStep(), c.page) << c.view << "/" << c.total;
    }
    bar.SetRanges(0, 10, 1.0f, 5);
    bar.SetPosition(50);
    // The position clamps to max - 1 = 9.
    EXPECT_EQ(bar.GetPosition(), 9.0f);  // never max itself
    // Equal min and max, a zero line step and a zero page each throw and leave the ranges as they
    // were.
    for (auto bad : {std::make_tuple(5, 5, 1.0f, 1), std::make_tuple(0, 5, 0.0f, 1), std::make_tuple(0, 5, 1.0f, 0)}) {
        EXPECT_THROW(bar.SetRanges(std::get<0>(bad), std::get<1>(bad), std::get<2>(bad), std::get<3>(bad)),
                     std::runtime_error);
        EXPECT_EQ(bar.GetMax(), 10);  // unchanged
    }
    try {
        bar.SetRanges(3, 2, 1.0f, 1);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ScrollBar ranges out of bounds!");
    }
}

TEST(ScrollBar, PartsOfATwoHundredPixelBar)
{
    Bar b;
    EXPECT_EQ(b.bar->GetPartRect(ScrollBar::PartButtonDecrement), Rect(0, 0, 16, 16));
    // The track between the buttons is 200 - 2 x 16 = 168 pixels; 168 x 100 / 250 = 67.2 is cut to
    // 67.
    EXPECT_EQ(b.bar->GetPartRect(ScrollBar::PartThumb), Rect(0, 16, 16, 67));  // 168 x 100 / 250
    EXPECT_EQ(b.bar->GetPartRect(ScrollBar::PartButtonIncrement), Rect(0, 184, 16, 16));
    b.bar->SetPosition(150);
    // At the last position, 150, the thumb starts at 16 + (168 - 67) = 117 and ends at 184,
    // leaving the increment track empty.
    EXPECT_EQ(b.bar->GetPartRect(ScrollBar::PartThumb), Rect(0, 117, 16, 67));
    EXPECT_EQ(b.bar->GetPartRect(ScrollBar::PartTrackIncrement), Rect(0, 184, 16, 0));
    // A tiny page still gives a 20-pixel thumb.
    b.bar->SetRanges(0, 10000, 1.0f, 1);
    EXPECT_EQ(b.bar->GetPartRect(ScrollBar::PartThumb).height, ScrollBar::MinThumb);
    // Unless the track is shorter.
    b.bar->SetGeometry(Rect(0, 0, 16, 42));
    // The track is 42 - 32 = 10 pixels, so the thumb shrinks to fit it.
    EXPECT_EQ(b.bar->GetPartRect(ScrollBar::PartThumb).height, 10);
    // The end caps and body are drawn from the skin over the thumb.
    b.bar->SetGeometry(Rect(0, 0, 16, 200));
    auto g = wuitest::Snapshot(&b.top);
    // (8,8) falls in skin cell (0,0), grey 20.
    EXPECT_EQ(ColorRed(g->GetPixel(8, 8)), 20);  // decrement button, normal row
}

TEST(ScrollBar, ButtonsStepAndRepeatUntilReleased)
{
    Bar b;
    b.bar->SetPosition(148);
    Move(&b.top, 8, 190);
    Click(&b.top, 8, 190, true);
    // (8,190) is in the increment button: one line step, 148 to 149.
    EXPECT_EQ(b.bar->GetPosition(), 149.0f);
    EXPECT_EQ(b.log, (std::vector<std::string>{"scroll", "line+"}));
    b.log.clear();
    b.Repeat();
    EXPECT_EQ(b.bar->GetPosition(), 150.0f);
    // Max fires before scroll on the step that reaches 150.
    EXPECT_EQ(b.log, (std::vector<std::string>{"max", "scroll", "line+"}));  // max is max - 1
    b.log.clear();
    b.Repeat();  // at the end: still repeating, saying nothing
    EXPECT_TRUE(b.log.empty());
    // The timer keeps running at the end; only the release stops it and clears the mouse-down
    // mode.
    EXPECT_TRUE(Timer::GetThread()->IsWaiting(b.RepeatTimerId()));
    Click(&b.top, 8, 190, false);
    EXPECT_FALSE(Timer::GetThread()->IsWaiting(b.RepeatTimerId()));
    EXPECT_EQ(b.bar->GetMouseDownMode(), 0);

    // The track pages.
    b.bar->SetPosition(0);
    b.log.clear();
    Click(&b.top, 8, 150, true);
    // A click in the track below the thumb pages by 100, from 0 to 100.
    EXPECT_EQ(b.bar->GetPosition(), 100.0f);
    EXPECT_EQ(b.log, (std::vector<std::string>{"scroll", "page+"}));
    Click(&b.top, 8, 150, false);
}

TEST(ScrollBar, DraggingTheThumbSnapsBackFarAway)
{
    Bar b;
    Move(&b.top, 8, 30);
    Click(&b.top, 8, 30, true);
    EXPECT_EQ(b.bar->GetMouseDownMode(), ScrollBar::PartThumb);
    Move(&b.top, 8, 80);  // 50 of 168 - 67 = 101 track pixels
    // 50 of 101 pixels over 150 positions: 50 x 150 / 101 = 74.26, cut to 74.
    EXPECT_EQ(b.bar->GetPosition(), 74.0f);
    Move(&b.top, 16 + 101, 80);  // 101 pixels right of the bar: back to the start
    EXPECT_EQ(b.bar->GetPosition(), 0.0f);
    // 100 pixels out is within reach, so the same drag sets 74 again.
    Move(&b.top, 16 + 100, 80);  // back within reach: the drag resumes
    EXPECT_EQ(b.bar->GetPosition(), 74.0f);
    b.log.clear();
    Click(&b.top, 8, 80, false);
    // The release logs only "release", since the position stays at 74.
    EXPECT_EQ(b.log, (std::vector<std::string>{"release"}));
}
