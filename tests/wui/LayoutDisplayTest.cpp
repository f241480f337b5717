// One window laid out with every layout and scrolling widget: a vertical
// stack holding a horizontal row (a scroll view, a grid view and a list view
// built from a window description), a relative layout (a combo box, its
// drop-down open, and a mark placed against it) and a grid layout. Drawn by
// the real native layer under Xvfb with the art tool's skins; the pixels are
// read back from a screenshot.
#include <cstdlib>
#include <string>

#include "WuiTestSupport.h"
#include "support/XvfbRun.h"
#include "support/TempDir.h"
#include "wui/Combo.h"
#include "wui/GridLayout.h"
#include "wui/Image.h"
#include "wui/Label.h"
#include "wui/Layout.h"
#include "wui/ListView.h"
#include "wui/ScrollView.h"
#include "wui/UiLoader.h"
#include "wui/Window.h"
#include "wui/XGraphics.h"

using namespace wui;

namespace {

using wuitest::PumpUntil;

// Asks each window for a fresh paint and pumps until each has painted, a
// few times over: the passes that size a layout for the next paint have
// then run, and what the desktop sent before has been taken in.
void Settle(const std::vector<Widget*>& windows)
{
    for (int round = 0; round < 3; ++round) {
        std::vector<int> paints(windows.size(), 0);
        std::vector<boost::signals2::scoped_connection> hooks;
        for (size_t i = 0; i < windows.size(); ++i) {
            hooks.emplace_back(windows[i]->FuncRender().connect([&paints, i](XGraphics&, const Rect&) { ++paints[i]; }));
            windows[i]->RequestRepaint();
        }
        ASSERT_TRUE(PumpUntil([&] { return std::count(paints.begin(), paints.end(), 0) == 0; }))
            << "a window did not paint again";
    }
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
// The art tool's skin colours.
const Color kTrack = MakeColor(0x1e, 0x35, 0x50), kThumb = MakeColor(0x6f, 0xb0, 0xe0),
            kFaceHot = MakeColor(0xdc, 0xeb, 0xfb), kCloseNormal = MakeColor(0xa8, 0xb0, 0xb8),
            kDivide = MakeColor(0x9f, 0xc3, 0xe8), kHeaderTop = MakeColor(0x3a, 0x6e, 0xa5);

// Colour c blended at opacity a over white.
Color OverWhite(Color c, float a)
{
    auto mix = [a](int v) { return static_cast<int>(a * v + (1 - a) * 255 + 0.5f); };
    return MakeColor(mix(ColorRed(c)), mix(ColorGreen(c)), mix(ColorBlue(c)));
}

bool Near(Color a, Color b, int tolerance)
{
    return std::abs(ColorRed(a) - ColorRed(b)) <= tolerance && std::abs(ColorGreen(a) - ColorGreen(b)) <= tolerance &&
           std::abs(ColorBlue(a) - ColorBlue(b)) <= tolerance;
}

std::string Hex(Color c)
{
    char buf[16];
    snprintf(buf, sizeof buf, "#%02x%02x%02x", ColorRed(c), ColorGreen(c), ColorBlue(c));
    return buf;
}

const char* const kRowXml = R"(<WUI>
<ScrollView name="scroll" geometry="0,0,130,110" scrollBarWidth="14" verScrollBarImage="scrollbar_v.png">
  <Label geometry="0,0,116,40" backgroundColor="255,0,0"/>
  <Label geometry="0,0,116,40" backgroundColor="0,160,0"/>
  <Label geometry="0,0,116,40" backgroundColor="0,0,255"/>
  <Label geometry="0,0,116,40" backgroundColor="255,255,0"/>
</ScrollView>
<GridView name="grid" geometry="0,0,130,110" column="3" elementSize="30,30" gapValue="5,5"
    backgroundColor="128,128,128" containerBKColor="255,255,0" scrollBarWidth="14"
    verScrollBarImage="scrollbar_v.png" horScrollBarImage="scrollbar_h.png">
  <Label backgroundColor="0,160,0"/><Label backgroundColor="0,160,0"/><Label backgroundColor="0,160,0"/>
  <Label backgroundColor="0,160,0"/><Label backgroundColor="0,160,0"/><Label backgroundColor="0,160,0"/>
  <Label backgroundColor="0,160,0"/><Label backgroundColor="0,160,0"/><Label backgroundColor="0,160,0"/>
  <Label backgroundColor="0,160,0"/><Label backgroundColor="0,160,0"/><Label backgroundColor="0,160,0"/>
</GridView>
<ListView name="list" geometry="0,0,150,110">
  <ListViewHeader height="22" textColor="255,255,255" backgroundImage="list_header.png" divideImage="list_divide.png">
    <ListViewColumn index="0" caption="Name" width="80"/>
    <ListViewColumn index="1" caption="Score" width="60" alignment="Right"/>
  </ListViewHeader>
  <ListViewItem>
    <ListViewItem><ListViewCell text="Ann"/><ListViewCell text="12"/></ListViewItem>
    <ListViewItem><ListViewCell text="Bob"/><ListViewCell text="7"/></ListViewItem>
    <ListViewItem><ListViewCell text="Cy"/><ListViewCell text="30"/></ListViewItem>
    <ListViewItem><ListViewCell text="Di"/><ListViewCell text="5"/></ListViewItem>
    <ListViewItem><ListViewCell text="Ed"/><ListViewCell text="19"/></ListViewItem>
  </ListViewItem>
</ListView>
</WUI>)";

const char* const kRelativeXml = R"(<WUI>
<Combo name="combo" geometry="0,0,140,26" backgroundImage="combo_face.png" state="selected" dropBoxSize="0,90"
    itemBkColor="255,255,255" verScrollBarImage="scrollbar_v.png" enableItemCloseBtn="true">
  <Edit name="chosen" geometry="6,0,100,26" text="Beta"/>
</Combo>
<Label name="mark" geometry="0,0,20,20" backgroundColor="255,0,0"/>
</WUI>)";

} // namespace

TEST(LayoutDisplay, LayoutsUnderXvfb)
{
    if (wuitest::InDisplayChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xvfb-run") && xvfbrun::HaveTool("Xvfb") && xvfbrun::HaveTool("import") &&
                         xvfbrun::HaveTool("xdotool"),
                     "Xvfb, ImageMagick or xdotool missing");
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb(wuitest::DisplayChild("LayoutDisplayChild.*")), 0);
}

TEST(LayoutDisplayChild, Screenshot)
{
    if (!wuitest::InDisplayChild())
        GTEST_SKIP() << "runs only under the display test";
    ASSERT_EQ(FakeNativeBackend::Current(), nullptr) << "no display in the child";

    WindowDescription d;
    d.SetTitle("wui layout test");
    d.SetDecorations(false);
    d.SetPosition(Rect(20, 20, 420, 270), true);
    Window w(d, nullptr);
    w.SetBackgroundColor(kBlue);
    int paints = 0;
    w.FuncRender().connect([&](XGraphics&, const Rect&) { ++paints; });

    Layout* root = Box(&w, 420, 270, 0);
    root->SetLayoutType(LayoutVertical);
    Layout* row = Box(root, 420, 120, kWhite);
    row->SetLayoutType(LayoutHorizontal);
    Layout* rel = Box(root, 420, 60, kGrey);
    rel->SetLayoutType(LayoutRelative);
    auto* grid = new GridLayout(root);
    // Two columns of 20 with 5-pixel gaps: 55 wide, kept at the right, clear of the drop-down.
    grid->SetGeometry(Rect(0, 0, 55, 55));
    static_cast<LinearLayoutParameter*>(grid->GetLayoutParameter())->gravity = GravityRight;
    grid->SetBackgroundColor(kYellow);
    grid->SetColumn(2);
    grid->SetElementSize(Size(20, 20));
    grid->SetGapValue(5, 5);
    for (int i = 0; i < 3; ++i)
        Box(grid, 1, 1, kGreen);

    // The widgets from descriptions, with the art tool's skins.
    TempDir dir;
    ResourceManager& resources = Manager::Instance().GetResourceManager();
    resources.PushDirectory(std::string(TC_PROGRAM_RESOURCES) + "wui/");
    LoadContext inRow;
    inRow.parentWidget = row;
    UiLoader::Instance().Load(dir.Write("row.xml", kRowXml), &inRow);
    LoadContext inRel;
    inRel.parentWidget = rel;
    UiLoader::Instance().Load(dir.Write("relative.xml", kRelativeXml), &inRel);
    resources.PopDirectory();
    auto* scroll = dynamic_cast<ScrollView*>(w.FindChild("scroll"));
    auto* list = dynamic_cast<ListView*>(w.FindChild("list"));
    auto* combo = dynamic_cast<Combo*>(w.FindChild("combo"));
    Widget* mark = w.FindChild("mark");
    ASSERT_TRUE(scroll && w.FindChild("grid") && list && combo && mark);
    for (const char* item : {"Alpha", "Beta", "Gamma"})
        combo->AddItemText(item);
    // No attribute places a relative child: the combo sits centred on the left with a margin,
    // the mark right of it.
    auto* cp = dynamic_cast<RelativeLayoutParameter*>(combo->GetLayoutParameter());
    auto* mp = dynamic_cast<RelativeLayoutParameter*>(mark->GetLayoutParameter());
    ASSERT_TRUE(cp && mp);
    cp->align = InParentCenterLeft;
    cp->margin.left = 10;
    cp->ownName = "combo";
    mp->align = RightOfAlignCenter;
    mp->anchorName = "combo";
    root->SetDirty(true);

    ASSERT_TRUE(PumpUntil([&] { return paints > 0 && w.GetHostWindow()->GetNative()->GetHandle() != 0; }));
    // The passes that size a layout for the next one run as paints come.
    EXPECT_TRUE(PumpUntil([&] {
        Settle({&w});
        return combo->GetGeometry() == Rect(10, 17, 140, 26);
    }));
    ASSERT_EQ(combo->GetGeometry(), Rect(10, 17, 140, 26));

    // Input as the desktop would send it: a wheel notch over the scroll view, a click on the
    // list's second row, the pointer onto the combo and a click that opens its drop-down.
    HostWindow* host = w.GetHostWindow();
    KeyModifiers none;
    host->NativeMotion(Point(50, 50), none);
    host->NativeWheel(false, none);
    host->NativeButton(0, true, Point(300, 50), 1000, none);
    host->NativeButton(0, false, Point(300, 50), 1000, none);
    host->NativeMotion(Point(125, 150), none);
    host->NativeButton(0, true, Point(125, 150), 3000, none);
    host->NativeButton(0, false, Point(125, 150), 3000, none);
    KeepAlive::Process();
    Window* dropDown = combo->GetDropDown();
    ASSERT_NE(dropDown, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dropDown->GetHostWindow()->GetNative()->GetHandle() != 0; }));
    Settle({&w, dropDown});
    dropDown->GetHostWindow()->NativeMotion(Point(30, 50), none);  // over "Beta"
    Settle({&w, dropDown});
    // The desktop's own pointer rests on the face, so no crossing of its takes the hover away.
    Point face = host->ClientToScreen(Point(126, 150));
    ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string(face.x) + " " + std::to_string(face.y)).c_str()), 0);
    // The desktop's pointer events, when they have come, leave the hover where it is.
    Settle({&w, dropDown});
    EXPECT_TRUE(PumpUntil([&] { return combo->IsHover(); }));
    ASSERT_EQ(combo->GetDropDown(), dropDown) << "the drop-down closed";
    ASSERT_NE(combo->GetHotItem(), nullptr);
    EXPECT_EQ(combo->GetHotItem()->GetText(), "Beta");

    Point o = host->ClientToScreen(Point(0, 0));
    Point p = dropDown->GetHostWindow()->ClientToScreen(Point(0, 0));
    EXPECT_EQ(p, Point(o.x + 10, o.y + 120 + 17 + 26)) << "right below the face";
    struct Probe {
        const char* what;
        Point at;  // on the screen
        Color c;
        int tolerance;
    } probes[] = {
        // Scroll view, scrolled by ten: the red row ends at 30, the green one follows; its bar shows.
        {"first content row", Point(o.x + 10, o.y + 20), kRed, 0},
        {"second content row", Point(o.x + 10, o.y + 35), kGreen, 0},
        {"scroll view's track", Point(o.x + 123, o.y + 85), kTrack, 2},
        {"scroll view's thumb", Point(o.x + 123, o.y + 40), kThumb, 2},
        // Grid view: cells in the yellow grid, the view's grey beside it, its bar at the right.
        {"first grid cell", Point(o.x + 130 + 20, o.y + 20), kGreen, 0},
        {"grid gap", Point(o.x + 130 + 37, o.y + 20), kYellow, 0},
        {"third row of cells", Point(o.x + 130 + 90, o.y + 90), kGreen, 0},
        {"grid view beside its grid", Point(o.x + 130 + 113, o.y + 50), kGrey, 0},
        {"grid view's track", Point(o.x + 130 + 123, o.y + 85), kTrack, 2},
        // List view: the header's picture and divider, the selected second row.
        {"list header", Point(o.x + 260 + 70, o.y + 1), kHeaderTop, 12},
        {"column divider", Point(o.x + 260 + 79, o.y + 11), kDivide, 12},
        {"selected row", Point(o.x + 260 + 70, o.y + 58), OverWhite(ListView::DefaultSelectionColor, 0.6f), 3},
        {"unselected row", Point(o.x + 260 + 70, o.y + 38), kWhite, 0},
        // Relative layout: the hovered combo face and the mark right of it.
        {"combo face (hot)", Point(o.x + 10 + 115, o.y + 120 + 17 + 5), kFaceHot, 2},
        {"relative layout", Point(o.x + 5, o.y + 125), kGrey, 0},
        {"mark right of the combo", Point(o.x + 160, o.y + 120 + 30), kRed, 0},
        // The drop-down: the hot row, its close button, the list's bar.
        {"hot row", Point(p.x + 60, p.y + 40), OverWhite(Combo::DefaultSelectedItemBkColor, Combo::HotRowOpacity), 3},
        {"other row", Point(p.x + 60, p.y + 20), kWhite, 0},
        {"row's close button", Point(p.x + 103, p.y + 52), kCloseNormal, 3},
        {"drop-down thumb", Point(p.x + 130, p.y + 40), kThumb, 2},
        // Grid layout below, at the right: cells in two columns.
        {"first cell", Point(o.x + 365 + 15, o.y + 180 + 15), kGreen, 0},
        {"second cell", Point(o.x + 365 + 40, o.y + 180 + 15), kGreen, 0},
        {"third cell", Point(o.x + 365 + 15, o.y + 180 + 40), kGreen, 0},
        {"empty cell", Point(o.x + 365 + 40, o.y + 180 + 40), kYellow, 0},
        {"grid's gap", Point(o.x + 365 + 2, o.y + 180 + 15), kYellow, 0},
        {"below everything", Point(o.x + 200, o.y + 260), kBlue, 0},
    };
    // Screenshots until one shows every probe (the last paints reach the
    // screen when the display gets to them); the last one's misses fail.
    TempDir shotDir;
    const std::string shot = shotDir / "shot.png";
    std::string misses = "no screenshot";
    PumpUntil([&] {
        Settle({&w, dropDown});
        if (!xvfbrun::TakeScreenshot(shot))
            return false;
        xvfbrun::Screenshot image(shot);
        if (!image.Ok())
            return false;
        misses.clear();
        for (const auto& pr : probes) {
            const xvfbrun::Rgb px = image.At(pr.at.x, pr.at.y);
            Color got = MakeColor(px.r, px.g, px.b);
            if (!Near(got, pr.c, pr.tolerance))
                misses += std::string(pr.what) + ": " + Hex(got) + " instead of " + Hex(pr.c) + "\n";
        }
        return misses.empty();
    });
    EXPECT_EQ(misses, "");
    if (const char* keep = std::getenv("WUI_KEEP_SHOT")) {
        EXPECT_EQ(std::system(("cp '" + shot + "' '" + keep + "'").c_str()), 0);
    }
}
