/*
 * Tests top-level windows, dialogs and tooltips on the fake native backend. It covers the close
 * button's image frames and its deferred close, caption dragging, rounded window shapes, dialog
 * keys, tooltip size and drawing, hover placement, cleanup at exit, and deleting a window or
 * tooltip from inside its own resize signal. Input goes through the wuitest helpers, each followed
 * by one KeepAlive::Process step. Frames are read back by rendering into an XGraphics and sampling
 * pixels.
 */
#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "wui/Dialog.h"
#include "wui/Image.h"
#include "wui/Message.h"
#include "wui/Region.h"
#include "wui/ResourceManager.h"
#include "wui/Tooltip.h"
#include "wui/Window.h"
#include "wui/XGraphics.h"

#include <cstdio>
#include <cstdlib>

using namespace wui;

namespace {

// 80 x 10: four 20-pixel frames of different greys.
Image* CloseStrip(TempDir& dir)
{
    // Frame f is grey 0x10 + 0x30 * f in every channel: 0x10, 0x40, 0x70 and 0xA0 for frames 0 to
    // 3, so one sampled red value identifies the frame.
    std::string path = dir / "close.png";
    wuitest::WritePng(path, 80, 10, [](int x, int) -> uint32_t {
        uint32_t v = 0x10 + 0x30 * (x / 20);
        return 0xFF000000 | (v << 16) | (v << 8) | v;
    });
    return Manager::Instance().GetResourceManager().GetImage(path);
}

// Renders the whole window and samples a pixel just inside the close rectangle. (red - 0x10) /
// 0x30 inverts CloseStrip: red 0x70 gives frame 2.
int FrameShown(Window& w)
{
    XGraphics g(w.GetSize());
    w.Render(g, w.GetLocalRect());
    Rect r = w.GetCloseRect();
    return (ColorRed(g.GetPixel(r.x + 1, r.y + 1)) - 0x10) / 0x30;
}

} // namespace

// The button shows frame 0 at rest, 1 under the pointer, 2 while pressed and 3 when the window is
// disabled. The anchor puts the 20 x 10 rectangle 4 from the right and 2 from the top, so x = 400
// - 20 - 4 = 376 and (380, 5) is inside it.
TEST(Window, CloseButtonFramesFollowThePointer)
{
    TempDir dir;
    Window w(wuitest::Description(), nullptr);
    w.SetCloseButtonImage(CloseStrip(dir));
    w.SetCloseButtonState(3);
    w.SetCloseButtonAnchor(Window::AnchorTopRight, 4, 2);
    EXPECT_EQ(FrameShown(w), 0);
    EXPECT_EQ(w.GetCloseRect(), Rect(400 - 20 - 4, 2, 20, 10));
    wuitest::Move(&w, 380, 5);
    EXPECT_TRUE(w.IsCloseHot());
    EXPECT_EQ(FrameShown(w), 1);
    wuitest::Click(&w, 380, 5, true);
    EXPECT_EQ(FrameShown(w), 2);
    // Released elsewhere: still closes, on the next pump step.
    wuitest::Move(&w, 100, 100);
    wuitest::Click(&w, 100, 100, false);
    EXPECT_FALSE(w.IsClosePressed());
    KeepAlive::Process();
    EXPECT_FALSE(wuitest::NativeOf(&w)->shown);  // nobody handled the close: hidden
    w.SetEnabled(false);
    EXPECT_EQ(FrameShown(w), 3);
}

// The drag takes pointer capture, so motion reaches the window wherever the pointer is. The move
// by (10, 5) shifts the host window from (100, 50) to (110, 55), and the release ends the drag and
// frees the capture.
TEST(Window, DraggingByTheCaptionMovesTheHostWindow)
{
    Window w(wuitest::Description(), nullptr);
    w.SetDraggable(true);
    w.SetCaptionHeight(300);  // the whole window is caption
    Widget* child = wuitest::Child(&w, 50, 50, 50, 50);
    (void)child;
    wuitest::Click(&w, 60, 60, true);  // unconsumed on the child, climbs to the window
    EXPECT_TRUE(w.IsDragging());
    EXPECT_EQ(Manager::Instance().GetCapture(), &w);
    wuitest::Move(&w, 70, 65);
    EXPECT_EQ(w.GetWindowGeometry(), Rect(110, 55, 400, 300));
    wuitest::Click(&w, 70, 65, false);
    EXPECT_FALSE(w.IsDragging());
    EXPECT_EQ(Manager::Instance().GetCapture(), nullptr);
}

// Setting a nonzero corner size turns the region on by itself. A zero in either dimension turns it
// off even when it was enabled first, as the (0, 8) case shows.
TEST(Window, RoundedRegionSettings)
{
    struct Case {
        bool rgnFirst;
        Size corner;
        bool enabled;
    } cases[] = {{false, {8, 8}, true}, {true, {0, 0}, false}, {true, {0, 8}, false}};
    for (const auto& c : cases) {
        Window w(wuitest::Description(), nullptr);
        w.SetRegionEnabled(c.rgnFirst);
        w.SetRoundCornerSize(c.corner);
        EXPECT_EQ(w.IsRegionEnabled(), c.enabled);
    }
    Window w(wuitest::Description(100, 60), nullptr);
    w.SetRoundCornerSize(Size(8, 8));
    // On the 100 x 60 window with 8 x 8 corners, the corner pixels (0, 0) and (99, 0) are cut
    // away, while (8, 0) on the straight top edge stays.
    w.ApplyRegion();
    FakeNativeWindow* native = wuitest::NativeOf(&w);
    ASSERT_TRUE(native->hasShape);
    EXPECT_FALSE(native->shape.Contains(Point(0, 0)));
    EXPECT_TRUE(native->shape.Contains(Point(50, 30)));
    EXPECT_TRUE(native->shape.Contains(Point(8, 0)));
    EXPECT_FALSE(native->shape.Contains(Point(99, 0)));
    // An owned window never gets a region.
    Window owned(wuitest::Description(100, 60), &w);
    owned.SetRoundCornerSize(Size(8, 8));
    owned.ApplyRegion();
    EXPECT_FALSE(wuitest::NativeOf(&owned)->hasShape);
}

// Escape ends with ResultCancel and Return with ResultOk. The close slot reads the result and then
// deletes the dialog: seen proves the result was stored before the close signal, and the cleared
// WidgetRef proves the deletion went through.
TEST(Dialog, EscapeAndEnterEndWithTheirResultsStoredFirst)
{
    struct Case {
        int vk;
        int result;
    } cases[] = {{KeyEscape, Dialog::ResultCancel}, {KeyReturn, Dialog::ResultOk}};
    for (const auto& c : cases) {
        std::unique_ptr<Widget> owner(new Widget(wuitest::Description(), nullptr));
        // The WidgetRef lets the test see the dialog vanish; the owner widget outlives the dialog
        // within each case.
        WidgetRef ref(Dialog::Create(wuitest::Description(), owner.get()));
        Dialog* d = static_cast<Dialog*>(ref.Get());
        EXPECT_TRUE(d->GetHostWindow()->GetStyle() & WindowStyle::DialogStyle);
        EXPECT_EQ(d->GetWindowGeometry().GetSize().width, Dialog::DefaultWidth);
        int seen = -1;
        // The usual close handler deletes the dialog; the result is already there.
        d->FuncClose().connect([&seen, &ref] {
            seen = static_cast<Dialog*>(ref.Get())->GetResult();
            delete ref.Get();
            return true;
        });
        wuitest::NativeOf(d)->SetFocused(true);
        wuitest::Key(d, c.vk, true);
        EXPECT_EQ(seen, c.result);
        EXPECT_FALSE(ref);
    }
}

// The text's <br> becomes a newline. The tooltip's size is the measured text plus 20 in width and
// 10 in height, and two lines must measure taller than one.
TEST(Tooltip, SizeFromTextFrameAndSharedTooltipShape)
{
    Tooltip tip;
    tip.SetFontIndex(3);
    tip.SetTooltipText("one<br>two");
    EXPECT_EQ(tip.GetTooltipText(), "one\ntwo");
    Size measured =
        tip.GetGraphics().MeasureText("one\ntwo", Manager::Instance().GetResourceManager().GetFont(3));
    EXPECT_EQ(tip.GetSize().width, measured.width + 20);
    EXPECT_EQ(tip.GetSize().height, measured.height + 10);
    EXPECT_GT(measured.height, tip.GetGraphics().MeasureText("one", nullptr).height);

    // The default white tooltip has a one-pixel teal frame.
    tip.SetVisible(true, false);
    XGraphics g(tip.GetSize());
    // At mid-height, pixel 0 is the frame and pixel 2 is already the white fill, so the frame is
    // one pixel wide.
    tip.RenderTree(g, tip.GetLocalRect(), false);
    EXPECT_EQ(g.GetPixel(0, tip.GetHeight() / 2), Tooltip::DefaultBorderColor);
    EXPECT_EQ(g.GetPixel(2, tip.GetHeight() / 2), MakeColor(255, 255, 255));

    Window w(wuitest::Description(), nullptr);
    // Each host window has one tooltip, returned again by every call, with round 5-pixel corners
    // and hidden until used.
    Tooltip* shared = w.GetHostWindow()->GetTooltip();
    EXPECT_EQ(shared, w.GetHostWindow()->GetTooltip());
    EXPECT_EQ(shared->GetCornerSize().width, 5);
    EXPECT_EQ(shared->GetShapeMode(), Tooltip::ShapeRound);
    EXPECT_FALSE(shared->IsVisible());
}

// Hovering over b shows the shared tooltip with b's text. b starts at window y 10 and is 200 tall,
// and the client is at (100, 50), so the tip sits at x 100 + 20 and y 50 + 10 + 200 + 5. Moving to
// (300, 280), outside b, hides it.
TEST(Tooltip, HoverShowsItNearThePointerAndExitHidesIt)
{
    Window w(wuitest::Description(), nullptr);
    Widget* b = wuitest::Child(&w, 10, 10, 100, 200);
    b->SetTooltipText("hello");
    b->FuncProcessMessage().connect([b](Message& m) { b->ProcessMessage(m); });
    wuitest::Move(&w, 20, 20);
    w.GetHostWindow()->NativeHover(Point(20, 20));
    KeepAlive::Process();
    Tooltip* tip = w.GetHostWindow()->GetTooltip();
    EXPECT_TRUE(tip->IsVisible());
    EXPECT_EQ(tip->GetTooltipText(), "hello");
    // Upper part of a tall widget: 5 pixels below the widget (client at 100, 50).
    EXPECT_EQ(tip->GetWindowGeometry().GetPosition(), Point(120, 50 + 10 + 200 + 5));
    wuitest::Move(&w, 300, 280);
    EXPECT_FALSE(tip->IsVisible());
}

// The body runs in a child process. The window is never deleted, yet its destructor's line must
// reach stderr with exit code 0, so the manager has to close it during std::exit. The threadsafe
// style re-executes the test binary for the death test instead of forking the running process.
TEST(Window, WindowsLeftOpenAtExitAreClosedByTheManager)
{
    struct Noisy : Window {
        using Window::Window;
        ~Noisy() override { std::fputs("window closed\n", stderr); }
    };
    // A fresh process that leaves a window open, its tooltip showing and its
    // timer waiting, then exits: the manager closes it, and nothing leaks.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(
        {
            auto* w = new Noisy(wuitest::Description(), nullptr);
            w->GetHostWindow()->GetTooltip()->ShowAt(Point(1, 1), 100000);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "window closed");
}

// The resized slot deletes the window in the middle of SetWindowGeometry. The test passes only if
// that call returns normally after the slot has destroyed w and the WidgetRef has cleared.
TEST(Window, AResizedSlotMayDeleteTheWindowWhileItsGeometryIsSet)
{
    auto* w = new Window(wuitest::Description(), nullptr);
    WidgetRef ref(w);
    w->FuncResized().connect([w] { delete w; });
    w->SetWindowGeometry(Rect(10, 10, 321, 123), false);
    EXPECT_FALSE(ref);
}

// ShowAt resizes the tooltip to its long text, which fires the slot that deletes it mid-call; ref
// must be empty afterwards.
TEST(Tooltip, AResizedSlotMayDeleteTheTooltipWhileItMoves)
{
    auto* tip = new Tooltip;
    tip->SetTooltipText("a tip wider than its window");
    WidgetRef ref(tip);
    tip->FuncResized().connect([tip] { delete tip; });
    tip->ShowAt(Point(5, 5), 100);
    EXPECT_FALSE(ref);
}
