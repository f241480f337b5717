// The image view, the panel and the progress bar: what each paints.
#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "wui/Image.h"
#include "wui/ImageView.h"
#include "wui/Panel.h"
#include "wui/ProgressBar.h"
#include "wui/ResourceManager.h"
#include "wui/Timer.h"

using namespace wui;
using wuitest::Snapshot;

namespace {

const Color Red = MakeColor(255, 0, 0), Green = MakeColor(0, 255, 0), Blue = MakeColor(0, 0, 255),
            White = MakeColor(255, 255, 255);

Image* Png(TempDir& dir, const std::string& name, int w, int h, uint32_t argb)
{
    std::string path = dir / name;
    wuitest::WritePng(path, w, h, [argb](int, int) { return argb; });
    return Manager::Instance().GetResourceManager().GetImage(path);
}

// Fires the view's animation timer once, as its wait would.
void Tick(ImageView& view)
{
    Timer::GetThread()->ExpireNow(view.GetAnimationTimer()->GetId());
    KeepAlive::Process();
}

} // namespace

TEST(ImageView, TakesTheImageSizeUntilGivenAGeometryThenScales)
{
    TempDir dir;
    Widget top(wuitest::Description(), nullptr);
    ImageView view(&top);
    view.SetImage(Png(dir, "red.png", 40, 30, 0xFFFF0000));
    EXPECT_EQ(view.GetGeometry(), Rect(0, 0, 40, 30));
    view.SetGeometry(Rect(10, 10, 80, 60));
    view.SetImage(Png(dir, "blue.png", 40, 30, 0xFF0000FF));
    EXPECT_EQ(view.GetSize().width, 80);  // a set geometry stays
    auto g = Snapshot(&top);
    EXPECT_EQ(g->GetPixel(10, 10), Blue);
    EXPECT_EQ(g->GetPixel(89, 69), Blue);
    EXPECT_EQ(g->GetPixel(90, 70), 0u);
    view.SetImage(nullptr);  // a failed load: nothing drawn
    EXPECT_EQ(Snapshot(&top)->GetPixel(50, 50), 0u);
}

TEST(ImageView, AnimatedGifCyclesItsFramesOnTheTimer)
{
    TempDir dir;
    const std::vector<uint32_t> palette{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    auto gif = [&](const std::string& name, std::vector<int> delays) {
        std::vector<wuitest::GifFrame> frames;
        for (size_t i = 0; i < delays.size(); ++i)
            frames.push_back(wuitest::SolidFrame(4, 4, static_cast<uint8_t>(i), delays[i]));
        return Manager::Instance().GetResourceManager().GetImage(
            dir.Write(name, wuitest::GifBytes(4, 4, palette, frames)));
    };
    Image* four = gif("four.gif", {8, 2, 2, 2});
    ASSERT_EQ(four->GetFrameCount(), 4);

    Widget top(wuitest::Description(), nullptr);
    ImageView view(&top);
    view.SetImage(four);
    ASSERT_NE(view.GetAnimationTimer(), nullptr);
    EXPECT_EQ(view.GetFrameDelay(), 80);  // the first frame's delay, in milliseconds
    EXPECT_TRUE(Timer::GetThread()->IsWaiting(view.GetAnimationTimer()->GetId()));
    const Color shown[] = {Red, Green, Blue, White, Red};
    for (Color c : shown) {
        Tick(view);
        EXPECT_EQ(Snapshot(&top)->GetPixel(1, 1), c);
    }
    EXPECT_EQ(view.GetFrameIndex(), 1);

    // A second, shorter animation keeps the first one's interval and wraps
    // where its own frames end.
    Image* two = gif("two.gif", {50, 50});
    Tick(view);
    Tick(view);
    EXPECT_EQ(view.GetFrameIndex(), 3);
    view.SetImage(two);
    EXPECT_EQ(view.GetFrameDelay(), 80);
    Tick(view);  // index 3 is past its frames
    EXPECT_EQ(view.GetFrameIndex(), 0);
    Tick(view);
    EXPECT_EQ(Snapshot(&top)->GetPixel(1, 1), Red);
    Tick(view);
    EXPECT_EQ(Snapshot(&top)->GetPixel(1, 1), Green);
}

TEST(Panel, PaintsTheImageOrTheColourPlainOrRounded)
{
    TempDir dir;
    Widget top(wuitest::Description(), nullptr);
    Panel panel(&top);
    panel.SetGeometry(Rect(0, 0, 40, 40));
    panel.SetBackgroundColor(Red);
    EXPECT_EQ(Snapshot(&top)->GetPixel(0, 0), Red);
    panel.SetRoundCornerSize(Size(8, 8));
    auto rounded = Snapshot(&top);
    EXPECT_NE(rounded->GetPixel(0, 0), Red);  // the corner is cut
    EXPECT_EQ(rounded->GetPixel(20, 20), Red);
    std::string path = dir / "nine.png";
    wuitest::WritePng(path, 10, 10, [](int, int) { return 0xFF00FF00u; });
    panel.SetBackgroundImage(Manager::Instance().GetResourceManager().GetScale9Image(path, Rect(0, 0, 0, 0)));
    auto image = Snapshot(&top);
    EXPECT_EQ(image->GetPixel(0, 0), Green);  // only the image
    EXPECT_EQ(image->GetPixel(39, 39), Green);
    EXPECT_EQ(panel.GetPreferredSize().width, 0);
}

TEST(ProgressBar, ProgressFollowsTheValueWithinItsRange)
{
    TempDir dir;
    Widget top(wuitest::Description(), nullptr);
    ProgressBar bar(&top);
    bar.SetGeometry(Rect(0, 0, 100, 10));
    bar.SetBackgroundImage(Png(dir, "back.png", 10, 10, 0xFF0000FF));
    bar.SetProgressImage(Png(dir, "fill.png", 10, 10, 0xFF00FF00));
    auto empty = Snapshot(&top);
    EXPECT_EQ(empty->GetPixel(0, 5), Blue);  // value 0: only the background
    EXPECT_EQ(empty->GetPixel(99, 5), Blue);

    // The value follows only the clamping.
    bar.SetMinimum(50);
    EXPECT_EQ(bar.GetValue(), 50);
    bar.SetMaximum(20);
    EXPECT_EQ(bar.GetValue(), 20);  // the maximum wins
    EXPECT_EQ(bar.GetMinimum(), 50);

    // Value 20 in every bar: raised to it, then the range set around it.
    struct Case {
        int minimum, maximum;
        bool horizontal;
        Rect progress;
    } cases[] = {
        {0, 100, true, Rect(0, 0, 50, 10)},
        {10, 30, true, Rect(0, 0, 125, 10)},
        {10, 30, false, Rect(0, 5, 250, 10)},  // vertical: slides down at full height
        {20, 20, true, Rect()},                // no range: nothing to show
    };
    for (const Case& c : cases) {
        ProgressBar b(&top);
        b.SetMinimum(20);
        b.SetMinimum(c.minimum);
        b.SetMaximum(c.maximum);
        b.SetHorizontal(c.horizontal);
        ASSERT_EQ(b.GetValue(), 20);
        EXPECT_EQ(b.ProgressRect(250, 10), c.progress) << c.minimum << ".." << c.maximum;
    }

    // Minimum equal to maximum paints no progress, full or partial.
    bar.SetMinimum(20);
    auto none = Snapshot(&top);
    EXPECT_EQ(bar.GetValue(), 20);
    EXPECT_EQ(none->GetPixel(0, 5), Blue);
    EXPECT_EQ(none->GetPixel(99, 5), Blue);
    // At the maximum of a real range the whole bar is filled.
    bar.SetMinimum(0);
    auto full = Snapshot(&top);
    EXPECT_EQ(full->GetPixel(99, 5), Green);
}
