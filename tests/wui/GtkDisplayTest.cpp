// The real native layer under Xvfb: a window opens, draws, takes a click and
// keys from xdotool, and its pixels are read back from a screenshot; its icon
// is read back from the window's properties.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "WuiTestSupport.h"
#include "support/XvfbRun.h"
#include "support/TempDir.h"
#include "wui/Image.h"
#include "wui/Window.h"
#include "wui/XGraphics.h"

using namespace wui;

namespace {

using wuitest::PumpUntil;

using xvfbrun::Shell;

} // namespace

TEST(GtkDisplay, WindowDrawsAndTakesInputUnderXvfb)
{
    // The parent process has no display of its own; it only launches a copy of the binary under
    // Xvfb, and that copy runs the GtkDisplayChild tests.
    if (wuitest::InDisplayChild())
        GTEST_SKIP() << "the child runs the display part";
    // Skips instead of failing when the X server, xdotool, xprop or ImageMagick's import and
    // convert are not installed.
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xvfb-run") && xvfbrun::HaveTool("Xvfb") && xvfbrun::HaveTool("xdotool") &&
                         xvfbrun::HaveTool("import") && xvfbrun::HaveTool("convert") && xvfbrun::HaveTool("xprop"),
                     "Xvfb, xdotool, xprop or ImageMagick missing");
    // Zero means every GtkDisplayChild test passed in the child process.
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb(wuitest::DisplayChild("GtkDisplayChild.*")), 0);
}

TEST(GtkDisplayChild, OpenDrawClickTypeScreenshot)
{
    if (!wuitest::InDisplayChild())
        GTEST_SKIP() << "runs only under the display test";
    // The child must use the real native backend, not the fake one the other tests install.
    ASSERT_EQ(FakeNativeBackend::Current(), nullptr) << "no display in the child";

    WindowDescription d;
    d.SetTitle("wui display test");
    d.SetDecorations(false);
    d.SetPosition(Rect(50, 40, 200, 150), true);
    Window w(d, nullptr);
    w.SetBackgroundColor(MakeColor(0, 0, 255));
    Widget* red = new Widget(&w);
    red->SetGeometry(Rect(20, 20, 60, 40));
    red->FuncRender().connect([red](XGraphics& g, const Rect&) { g.FillRect(red->GetLocalRect(), MakeColor(255, 0, 0)); });
    int paints = 0;
    w.FuncRender().connect([&](XGraphics&, const Rect&) { ++paints; });
    std::vector<InputEvent> got;
    auto record = [&got](const InputEvent& e) {
        got.push_back(e);
        return false;
    };
    w.FuncInput().connect(record);

    // Waits for the first paint and for a native handle; the handle is the X window id that
    // xdotool and xprop are given.
    ASSERT_TRUE(PumpUntil([&] { return paints > 0 && w.GetHostWindow()->GetNative()->GetHandle() != 0; }));
    std::string id = std::to_string(w.GetHostWindow()->GetNative()->GetHandle());
    // Focusing with --sync before the click and keys means they go to this window.
    ASSERT_EQ(Shell("xdotool windowfocus --sync " + id), 0);
    ASSERT_EQ(Shell("xdotool mousemove --window " + id + " 40 30 click 1"), 0);
    ASSERT_EQ(Shell("xdotool key --window " + id + " a b"), 0);
    auto count = [&got](InputEventType t) {
        int c = 0;
        for (const auto& e : got)
            c += e.type == t;
        return c;
    };
    // Three presses and three releases: the mouse button plus the keys a and b.
    EXPECT_TRUE(PumpUntil([&] { return count(Pressed) >= 3 && count(Released) >= 3; }));
    bool clicked = false;
    std::string typed, chars;
    for (const auto& e : got) {
        if (e.type == Char)
            chars += e.text;
        // 40, 30 is in window coordinates and lies inside the red child at 20, 20, 60 x 40.
        if (e.type == Pressed && e.id == MouseLeft && e.pointerPosition == Point(40, 30))
            clicked = true;
        // Only keyboard presses are counted, so the mouse press adds no text to typed.
        if (e.type == Pressed && e.device && e.device->GetType() == InputDevice::KeyboardType)
            typed += e.text;
    }
    EXPECT_TRUE(clicked);
    EXPECT_EQ(typed, "ab");
    EXPECT_EQ(chars, "ab");
    EXPECT_TRUE(w.HasFocus());

    TempDir dir;
    std::string shot = dir / "shot.png";
    PumpUntil([] { return true; });
    ASSERT_TRUE(xvfbrun::TakeScreenshot(shot));
    xvfbrun::Screenshot image(shot);
    ASSERT_TRUE(image.Ok());
    // The screenshot covers the whole screen, so window points are shifted by the client area's
    // screen origin.
    Point origin = w.GetHostWindow()->ClientToScreen(Point(0, 0));
    const xvfbrun::Rgb kRed{255, 0, 0}, kBlue{0, 0, 255};
    EXPECT_EQ(image.At(origin.x + 40, origin.y + 30), kRed);   // the red child
    EXPECT_EQ(image.At(origin.x + 150, origin.y + 100), kBlue); // the background
    // x 250 is past the window's 200-pixel width, so it must show something other than the
    // window's blue.
    EXPECT_NE(image.At(origin.x + 250, origin.y + 100), kBlue); // outside the window
}

TEST(GtkDisplayChild, IconReachesTheDesktop)
{
    if (!wuitest::InDisplayChild())
        GTEST_SKIP() << "runs only under the display test";
    TempDir dir;
    const std::string icon = dir / "icon.png", notAPicture = dir / "icon.txt", props = dir / "props.txt";
    // ImageMagick writes a plain 24 x 24 PNG for the icon.
    ASSERT_EQ(Shell("convert -size 24x24 xc:orange '" + icon + "'"), 0);
    ASSERT_EQ(Shell("echo no picture > '" + notAPicture + "'"), 0);

    WindowDescription d;
    d.SetTitle("wui icon test");
    d.SetPosition(Rect(60, 60, 120, 80), true);
    Window w(d, nullptr);
    HostWindow* host = w.GetHostWindow();
    ASSERT_TRUE(PumpUntil([&] { return host->GetNative()->GetHandle() != 0; }));
    const std::string id = std::to_string(host->GetNative()->GetHandle());
    // Runs xprop with stderr joined to stdout, saves the output to a file and reads the whole file
    // back; the result is empty if the file cannot be opened.
    auto iconProperty = [&] {
        Shell("xprop -id " + id + " _NET_WM_ICON > '" + props + "' 2>&1");
        std::FILE* f = std::fopen(props.c_str(), "r");
        std::string text;
        char buf[4096];
        size_t n;
        while (f && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        if (f)
            std::fclose(f);
        return text;
    };
    // Before SetIcon the window has no _NET_WM_ICON property, and xprop reports it as not found.
    EXPECT_NE(iconProperty().find("not found"), std::string::npos) << "no icon before";
    EXPECT_FALSE(host->SetIcon(notAPicture));
    EXPECT_FALSE(host->SetIcon(dir / "missing.png"));
    ASSERT_TRUE(host->SetIcon(icon));
    std::string shown;
    // The property reaches the server asynchronously, so the test polls; on failure it prints the
    // last xprop output.
    EXPECT_TRUE(PumpUntil([&] { return (shown = iconProperty()).find("Icon (24 x 24)") != std::string::npos; }))
        << shown;
}
