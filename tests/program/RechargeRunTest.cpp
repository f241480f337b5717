// The recharge dialog as a new player meets it, under Xvfb with openbox:
// the table's recharge button opens the VIP page of the lobby stand-in. The
// X server's screen file is read from the click on, as often as the client
// could draw: the dialog's first drawn frame is our loading picture, centred
// on the screen, and every frame shows it until the page does; the page ends
// in a dialog centred at the size it asked for, named after the program. And
// on a screen smaller than the table, the table keeps its top-left corner
// (title strip, close button's row) on the screen.
#include "support/ProgramFolder.h"
#include "support/ScreenFile.h"
#include "support/TempDir.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using xvfbrun::HaveTool;
using xvfbrun::Output;
using xvfbrun::ReadFile;
using xvfbrun::Shell;
using xvfbrun::WaitFor;

const char kChildFlag[] = "RECHARGE_RUN_CHILD";
bool InChild() { return std::getenv(kChildFlag) != nullptr; }

const int kScreenW = 1366, kScreenH = 768;
const int kTableW = 1280, kTableH = 734;
// The table's recharge button, in the table's own pixels.
const int kRechargeX = 1206 + 20, kRechargeY = 84 + 20;
// The dialog's frame around its page: 12 left and right, a 40-pixel caption, 12 below.
const int kFrameW = 24, kFrameH = 52, kPageTop = 40, kPageLeft = 12;
// The VIP page asks for 600 x 360.
const int kVipW = 600, kVipH = 360;
const char kProgramName[] = "深海炮台";

// The loading picture: a ring of dots on a light ground, stretched over the
// page's area; the page: its own light yellow.
const uint32_t kPictureGround = 0xE6EEF4, kDot = 0xAABED2, kLeadDot = 0x1E609C;
const uint32_t kVipBack = 0xFFF4D6;
// Our message for a page that cannot show: dark text on white.
const uint32_t kMessageText = 0x333333, kMessageGround = 0xFFFFFF;
// The dialog before any page sizes it.
const int kDialogW = 452, kDialogH = 324;


// A window's place and size, as xdotool reports them.
struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
    bool ok = false;
};

Geometry GeometryOf(const std::string& win)
{
    Geometry g;
    const std::string out = Output("xdotool getwindowgeometry --shell " + win + " 2>/dev/null");
    std::smatch m;
    if (std::regex_search(out, m, std::regex("X=(-?[0-9]+)\\s+Y=(-?[0-9]+)\\s+WIDTH=([0-9]+)\\s+HEIGHT=([0-9]+)"))) {
        g.x = std::stoi(m[1]);
        g.y = std::stoi(m[2]);
        g.w = std::stoi(m[3]);
        g.h = std::stoi(m[4]);
        g.ok = true;
    }
    return g;
}

// What the screen shows where the dialog's page area is centred.
enum class Seen { Table, Picture, Page, Message, BareDialog };

const char* Name(Seen s)
{
    switch (s) {
    case Seen::Table: return "the table";
    case Seen::Picture: return "the loading picture";
    case Seen::Page: return "the page";
    case Seen::Message: return "our message";
    case Seen::BareDialog: return "a dialog without its picture";
    }
    return "?";
}

// Whether the text of our message crosses the page area's middle.
bool MessageAt(ScreenFile& screen, int cx, int cy)
{
    for (int y = cy - 12; y <= cy + 12; ++y)
        for (int x = cx - 40; x <= cx + 40; ++x)
            if (screen.At(x, y) == kMessageText)
                return true;
    return false;
}

// The picture's ground at the centre and a dot of its ring near it; the
// page's ground; our message; the browser's own grey or an engine's white;
// else the table still shows there.
Seen Look(ScreenFile& screen, int cx, int cy)
{
    const uint32_t centre = screen.At(cx, cy);
    if (centre == kVipBack)
        return Seen::Page;
    if (centre == kPictureGround) {
        for (int y = cy - 70; y <= cy + 70; y += 2)
            for (int x = cx - 70; x <= cx + 70; x += 2)
                if (screen.At(x, y) == kDot || screen.At(x, y) == kLeadDot)
                    return Seen::Picture;
        return Seen::BareDialog;
    }
    if ((centre == kMessageGround || centre == kMessageText) && MessageAt(screen, cx, cy))
        return Seen::Message;
    if (centre == 0xF4EEE6 || centre == 0xFFFFFF)
        return Seen::BareDialog;
    return Seen::Table;
}

// Openbox, then the stand-in starting the client (args for the stand-in);
// the table's window once the client has drawn its first frame, "" when it
// never does. Control lines go to ctl.
std::string StartTable(const std::string& dir, const std::string& args, const std::string& client, std::ofstream& ctl)
{
    const std::string log = dir + "/log";
    if (!xvfbrun::StartWindowManager(dir) || !xvfbrun::StartStandin(TC_LOBBY_STANDIN, dir, args, client))
        return std::string();
    ctl.open(dir + "/ctl");
    if (!WaitFor([&] { return ReadFile(log).find("first_frame:") != std::string::npos; }, 1200))
        return std::string();
    return xvfbrun::TableWindow(dir);
}

// The table of a new player, the stand-in serving the game's pages (with or
// without the browser module beside the client): the table window's place
// once the client knows its own player; not ok when it never does.
Geometry TableOfANewPlayer(const std::string& dir, bool browserModule, std::ofstream& ctl)
{
    const std::string log = dir + "/log";
    const int port = xvfbrun::FreePort();
    const std::string table =
        port > 0 ? StartTable(dir, "--web " + std::to_string(port),
                              xvfbrun::PlaceClientWithPagesAt(TC_CLIENT, dir, port, browserModule), ctl)
                 : std::string();
    if (table.empty()) {
        ADD_FAILURE() << "no table window\n" << ReadFile(log);
        return Geometry();
    }
    ctl << "welcome 1001 3 0 0 2" << std::endl;
    // "reply ok" is only the stand-in's word that it sent the welcome: the
    // recharge button opens nothing until the client knows its own player,
    // which it shows by asking for the game's options.
    if (!WaitFor([&] { return ReadFile(log).find("request game-option ") != std::string::npos; }, 600)) {
        ADD_FAILURE() << "the client never knew its player\n" << ReadFile(log);
        return Geometry();
    }
    return GeometryOf(table);
}

// This test's child case under an X server of w x h that keeps its screen
// in a file in dir; its exit status.
int RunChild(const std::string& dir, int w, int h, const std::string& childCase)
{
    xvfbrun::Child c;
    c.flag = kChildFlag;
    c.dir = dir;
    c.width = w;
    c.height = h;
    c.screenDir = dir;
    c.filter = "RechargeRunChild." + childCase;
    return xvfbrun::RunSelfUnderXvfb(c);
}

// Every change of what the page area's middle shows, from the table on,
// looked at as often as the client could draw, until `last` shows or the
// tenths are up.
std::vector<Seen> Watch(ScreenFile& screen, int cx, int cy, Seen last, int tenths)
{
    std::vector<Seen> seen{Seen::Table};
    WaitFor(
        [&] {
            for (int i = 0; i < 10; ++i) {
                const Seen s = Look(screen, cx, cy);
                if (seen.back() != s)
                    seen.push_back(s);
                if (s == last)
                    return true;
                usleep(10000);
            }
            return false;
        },
        tenths);
    return seen;
}

std::string Story(const std::vector<Seen>& seen)
{
    std::string story;
    for (Seen s : seen)
        story += std::string(story.empty() ? "" : " -> ") + Name(s);
    return story;
}

void EndTable(const std::string& dir, std::ofstream& ctl)
{
    ctl << "quit" << std::endl;
    ctl.close();
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir + "/log").find("client-exit") != std::string::npos; }, 1200));
    xvfbrun::StopWindowManager(dir);
}

} // namespace

// WebKit draws a page some frames after its load has finished: the picture
// stays until then, so that no frame shows a dialog with neither.
TEST(RechargeRun, TheDialogIsWholeFromItsFirstFrame)
{
    if (InChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("xdotool") && HaveTool("openbox") && HaveTool("xprop"),
                     "xvfb-run, xdotool, openbox or xprop is missing");
    TempDir dir;
    EXPECT_EQ(RunChild(dir.path(), kScreenW, kScreenH, "FirstFramesToThePage"), 0);
}

TEST(RechargeRunChild, FirstFramesToThePage)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under the recharge run test";
    const std::string dir = std::getenv("DIR");
    const std::string log = dir + "/log";
    std::ofstream ctl;
    const Geometry t = TableOfANewPlayer(dir, true, ctl);
    ASSERT_TRUE(t.ok);
    ScreenFile screen(dir);
    ASSERT_TRUE(WaitFor([&] { return screen.Ok(); }, 600)) << "no screen file";

    // The page's area is centred on the screen (openbox keeps no panel), at
    // whatever size the dialog has.
    const int cx = kScreenW / 2, cy = (kScreenH - (kVipH + kFrameH)) / 2 + kPageTop + kVipH / 2;
    ASSERT_EQ(Look(screen, cx, cy), Seen::Table);
    ASSERT_EQ(Shell("xdotool mousemove " + std::to_string(t.x + kRechargeX) + " " + std::to_string(t.y + kRechargeY) +
                    " click 1"),
              0);
    // Every frame from the click until the page shows, as often as the
    // client could draw one.
    const std::vector<Seen> seen = Watch(screen, cx, cy, Seen::Page, 3000);
    const std::string story = Story(seen);
    ASSERT_EQ(seen.back(), Seen::Page) << "the page never showed: " << story << "\n" << ReadFile(log);
    // The table, then the picture from the dialog's first frame, then the page.
    const std::vector<Seen> expected{Seen::Table, Seen::Picture, Seen::Page};
    EXPECT_EQ(seen, expected) << story;

    // It ends centred at the page's size, named after the program, in our
    // frame: nothing on it that does nothing.
    std::string dialog;
    ASSERT_TRUE(WaitFor(
        [&] {
            dialog = Output("xdotool search --onlyvisible --name '^" + std::string(kProgramName) + "$' 2>/dev/null | head -1");
            return !dialog.empty();
        },
        600))
        << "no window named " << kProgramName;
    const int w = kVipW + kFrameW, h = kVipH + kFrameH;
    Geometry d;
    EXPECT_TRUE(WaitFor(
        [&] {
            d = GeometryOf(dialog);
            return d.ok && d.w == w && d.h == h;
        },
        600))
        << d.w << "x" << d.h;
    EXPECT_EQ(d.x, (kScreenW - w) / 2);
    EXPECT_EQ(d.y, (kScreenH - h) / 2);
    EXPECT_EQ(Look(screen, d.x + kPageLeft + kVipW - 10, d.y + kPageTop + kVipH - 10), Seen::Page);
    const std::string motif = Output("xprop -id " + dialog + " _MOTIF_WM_HINTS");
    EXPECT_NE(motif.find("= 0x2, 0x0, 0x0"), std::string::npos) << "a desktop frame: " << motif;
    EndTable(dir, ctl);
}

// A broken install, without the browser module beside the program: the
// recharge button's dialog shows our message in its page's place from its
// first frame, and no loading picture turns there.
TEST(RechargeRun, WithoutTheBrowserModuleTheDialogSaysSo)
{
    if (InChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("xdotool") && HaveTool("openbox"),
                     "xvfb-run, xdotool or openbox is missing");
    TempDir dir;
    EXPECT_EQ(RunChild(dir.path(), kScreenW, kScreenH, "NoBrowserModule"), 0);
}

TEST(RechargeRunChild, NoBrowserModule)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under the recharge run test";
    const std::string dir = std::getenv("DIR");
    const std::string log = dir + "/log";
    std::ofstream ctl;
    const Geometry t = TableOfANewPlayer(dir, false, ctl);
    ASSERT_TRUE(t.ok);
    ScreenFile screen(dir);
    ASSERT_TRUE(WaitFor([&] { return screen.Ok(); }, 600)) << "no screen file";

    // The dialog is centred at its own size; its page area lies inside the frame.
    const int left = (kScreenW - kDialogW) / 2 + kPageLeft, top = (kScreenH - kDialogH) / 2 + kPageTop;
    const int pageW = kDialogW - kFrameW, pageH = kDialogH - kFrameH;
    const int cx = left + pageW / 2, cy = top + pageH / 2;
    ASSERT_EQ(Look(screen, cx, cy), Seen::Table);
    ASSERT_EQ(Shell("xdotool mousemove " + std::to_string(t.x + kRechargeX) + " " + std::to_string(t.y + kRechargeY) +
                    " click 1"),
              0);
    const std::vector<Seen> seen = Watch(screen, cx, cy, Seen::Message, 600);
    EXPECT_EQ(seen, (std::vector<Seen>{Seen::Table, Seen::Message})) << Story(seen) << "\n" << ReadFile(log);
    // Nothing of the picture anywhere in the page area.
    int picture = 0;
    for (int y = top; y < top + pageH; ++y)
        for (int x = left; x < left + pageW; ++x) {
            const uint32_t c = screen.At(x, y);
            picture += c == kPictureGround || c == kDot || c == kLeadDot;
        }
    EXPECT_EQ(picture, 0);
    EXPECT_NE(ReadFile(log).find("web: a web dialog has no browser; our message shows in its place"),
              std::string::npos);
    EndTable(dir, ctl);
}

// The table is 1280 x 734: on 1024 x 768 it cannot fit, and its top-left
// corner stays on the screen; on a larger screen it is centred.
TEST(RechargeRun, OnASmallScreenTheTablesTopLeftStaysOnIt)
{
    if (InChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("xdotool") && HaveTool("openbox") && HaveTool("xprop"),
                     "xvfb-run, xdotool, openbox or xprop is missing");
    struct Case {
        int w, h, x, y;
    } cases[] = {{1024, 768, 0, (768 - kTableH) / 2}, {kScreenW, kScreenH, (kScreenW - kTableW) / 2, (kScreenH - kTableH) / 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
        TempDir dir;
        setenv("RECHARGE_RUN_TABLE_AT", (std::to_string(k.x) + "," + std::to_string(k.y)).c_str(), 1);
        EXPECT_EQ(RunChild(dir.path(), k.w, k.h, "TablePlaced"), 0);
    }
}

TEST(RechargeRunChild, TablePlaced)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under the recharge run test";
    const std::string dir = std::getenv("DIR");
    int wantX = 0, wantY = 0;
    ASSERT_EQ(std::sscanf(std::getenv("RECHARGE_RUN_TABLE_AT"), "%d,%d", &wantX, &wantY), 2);
    std::ofstream ctl;
    const std::string table = StartTable(dir, "", TC_CLIENT, ctl);
    ASSERT_FALSE(table.empty()) << "no table window\n" << ReadFile(dir + "/log");
    const Geometry g = GeometryOf(table);
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.x, wantX);
    EXPECT_EQ(g.y, wantY);
    EXPECT_EQ(g.w, kTableW);
    EndTable(dir, ctl);
}
