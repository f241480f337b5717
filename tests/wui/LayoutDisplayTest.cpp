// Linear, relative and grid layouts drawn by the real native layer under Xvfb,
// their pixels read back from a screenshot.
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "wui/GridLayout.h"
#include "wui/Image.h"
#include "wui/Layout.h"
#include "wui/Window.h"
#include "wui/XGraphics.h"

using namespace wui;

namespace {

bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

template <class F>
bool PumpUntil(F done)
{
    for (int i = 0; i < 500; ++i) {
        KeepAlive::Process();
        if (done())
            return true;
        usleep(10000);
    }
    return false;
}

Layout* Box(Widget* parent, int w, int h, Color c)
{
    auto* b = new Layout(parent);
    b->SetGeometry(Rect(0, 0, w, h));
    b->SetBackgroundColor(c);
    return b;
}

const Color kRed = MakeColor(255, 0, 0), kGreen = MakeColor(0, 160, 0), kBlue = MakeColor(0, 0, 255),
            kWhite = MakeColor(255, 255, 255), kGrey = MakeColor(128, 128, 128), kYellow = MakeColor(255, 255, 0);

} // namespace

TEST(LayoutDisplay, LayoutsUnderXvfb)
{
    if (wuitest::InDisplayChild())
        GTEST_SKIP() << "the child runs the display part";
    if (!Have("xvfb-run") || !Have("Xvfb") || !Have("import"))
        GTEST_SKIP() << "Xvfb or ImageMagick missing";
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    std::string first = std::to_string(100 + (getpid() + 7) % 800);
    std::string cmd = std::string("WUI_DISPLAY_CHILD=1 xvfb-run -a -n ") + first + " -s '-screen 0 800x600x24' '" + self +
                      "' --gtest_filter=LayoutDisplayChild.* --gtest_also_run_disabled_tests";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(LayoutDisplayChild, Screenshot)
{
    if (!wuitest::InDisplayChild())
        GTEST_SKIP() << "runs only under the display test";
    ASSERT_EQ(FakeNativeBackend::Current(), nullptr) << "no display in the child";

    WindowDescription d;
    d.SetTitle("wui layout test");
    d.SetDecorations(false);
    d.SetPosition(Rect(50, 40, 200, 150), true);
    Window w(d, nullptr);
    w.SetBackgroundColor(kBlue);
    int paints = 0;
    w.FuncRender().connect([&](XGraphics&, const Rect&) { ++paints; });

    Layout* root = Box(&w, 200, 150, 0);
    root->SetLayoutType(LayoutVertical);
    Layout* row = Box(root, 200, 40, kWhite);
    row->SetLayoutType(LayoutHorizontal);
    Layout* a = Box(row, 30, 20, kRed);
    auto* ap = static_cast<LinearLayoutParameter*>(a->GetLayoutParameter());
    ap->gravity = GravityCenterVertical;
    ap->margin.left = 10;
    Layout* b = Box(row, 30, 20, kGreen);
    static_cast<LinearLayoutParameter*>(b->GetLayoutParameter())->margin.left = 5;

    Layout* rel = Box(root, 200, 50, kGrey);
    rel->SetLayoutType(LayoutRelative);
    Layout* centre = Box(rel, 20, 20, kRed);
    static_cast<RelativeLayoutParameter*>(centre->GetLayoutParameter())->align = InParentCenter;

    auto* grid = new GridLayout(root);
    // The grid sizes itself in its own pass, which runs when it is painted, so it starts with some area.
    grid->SetGeometry(Rect(0, 0, 1, 1));
    grid->SetBackgroundColor(kYellow);
    grid->SetColumn(2);
    grid->SetElementSize(Size(20, 20));
    grid->SetGapValue(5, 5);
    for (int i = 0; i < 3; ++i)
        Box(grid, 1, 1, kGreen);
    root->SetDirty(true);

    ASSERT_TRUE(PumpUntil([&] { return paints > 0 && w.GetHostWindow()->GetNative()->GetHandle() != 0; }));
    w.RequestRepaint();
    PumpUntil([] { return true; });
    usleep(100000);
    PumpUntil([] { return true; });

    TempDir dir;
    std::string shot = dir / "shot.png";
    ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
    Image image;
    ASSERT_TRUE(image.Load(shot));
    Point o = w.GetHostWindow()->ClientToScreen(Point(0, 0));
    struct Probe {
        int x, y;
        Color c;
    } probes[] = {
        {25, 20, kRed},    // centred in the row, after a 10 pixel margin
        {8, 20, kWhite},   // the margin
        {60, 10, kGreen},  // stacked after it with 5 more, at the top
        {60, 30, kWhite},
        {150, 5, kWhite},  // the rest of the row
        {100, 65, kRed},   // centred in the relative layout below the row
        {20, 60, kGrey},
        {15, 105, kGreen}, // first grid cell
        {40, 105, kGreen}, // second, beside it
        {15, 130, kGreen}, // third, on the next row
        {40, 130, kYellow}, {2, 92, kYellow},
        {150, 120, kBlue}, // the root layout paints no background
    };
    for (const auto& p : probes)
        EXPECT_EQ(image.GetPixel(o.x + p.x, o.y + p.y), p.c) << p.x << "," << p.y;
}
