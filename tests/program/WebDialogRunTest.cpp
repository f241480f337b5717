// Web dialogs of the running client under Xvfb, with real WebKitGTK pages:
// the lobby stand-in serves its pages on 127.0.0.1 and starts the client;
// the table's "open a page" message (OpenWebWindow) opens the task page in a
// web dialog, which the page's "window-custom" meta element resizes. Its links, clicked with
// xdotool, open a second dialog ("Vornix://PopWebDlg:..."), hide a dialog
// ("Vornix://CloseMyself") and send another command to the lobby as a web
// command; keys typed into a page's field reach the page. Screenshots show
// each step.
#include "support/ProgramFolder.h"
#include "support/TempDir.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

namespace {

bool InChild() { return std::getenv("WEB_RUN_CHILD") != nullptr; }

using xvfbrun::HaveTool;
using xvfbrun::Shell;

const int kScreenW = 1366;
const int kScreenH = 768;
// A web dialog opens centred on the screen, and stays centred when its page
// asks for a size; its page area lies 12 in from the left and 40 down, with
// 12 more right and below (the frame of our dialog picture).
const int kPageLeft = 12, kPageTop = 40, kFrameW = 24, kFrameH = 52;
// Where the page area of a dialog centred at a page's size begins.
int PageX(int pageW) { return (kScreenW - (pageW + kFrameW)) / 2 + kPageLeft; }
int PageY(int pageH) { return (kScreenH - (pageH + kFrameH)) / 2 + kPageTop; }
// The stand-in's task page asks for 520 x 300; its links are 150 x 70 blocks
// 200 down, at 20, 185 and 350 from the left.
const int kTaskPageW = 520, kTaskPageH = 300;
const int kLinkTop = 200, kLinkW = 150, kLinkH = 70;
const int kNoticeLink = 20, kCommandLink = 185, kCloseLink = 350;
// The notice page opens in a 400 x 300 dialog and asks for room for its
// close link; that link is at 110, and a violet frame with inline content
// lies at (250, 100).
const int kNoticePageW = 380, kNoticePageH = 290, kPopCloseLink = 110;
const int kInlineFrameX = 250, kInlineFrameY = 100;

using xvfbrun::Rgb;
// The VIP page asks for 600 x 360; its months field is 200 x 36 at (20, 120).
const int kVipPageW = 600, kVipPageH = 360;
const int kVipFieldX = 20 + 100, kVipFieldY = 120 + 18, kVipFieldRight = 20 + 190;

const Rgb kTaskBack{0xfd, 0xf6, 0xe3}, kNoticeBack{0xe0, 0xf0, 0xff}, kHeader{0x1e, 0x60, 0x9c};
const Rgb kVipBack{0xff, 0xf4, 0xd6}, kVipFocus{0xc8, 0xf0, 0xc8}, kViolet{0x8a, 0x2b, 0xe2};
const Rgb kGreen{0x2e, 0x8b, 0x57}, kOrange{0xd2, 0x69, 0x1e}, kRed{0xb2, 0x22, 0x22};

using xvfbrun::ReadFile;
using xvfbrun::WaitFor;

class Shot {
public:
    explicit Shot(const std::string& path) : s_(path) {}
    bool Ok() const { return s_.Ok() && s_.Width() == kScreenW && s_.Height() == kScreenH; }
    // Exactly this colour, within a small tolerance for the page's drawing.
    bool Is(int x, int y, const Rgb& c) const
    {
        const Rgb p = s_.At(x, y);
        return std::abs(p.r - c.r) <= 2 && std::abs(p.g - c.g) <= 2 && std::abs(p.b - c.b) <= 2;
    }
    std::string At(int x, int y) const { return s_.At(x, y).Text(); }

private:
    xvfbrun::Screenshot s_;
};

// Screenshots taken until the condition holds on one (bounded); the last one
// stays at path.
bool ShotUntil(const std::string& path, const std::function<bool(const Shot&)>& done, int seconds)
{
    return WaitFor(
        [&] {
            if (!xvfbrun::TakeScreenshot(path))
                return false;
            Shot s(path);
            return s.Ok() && done(s);
        },
        10 * seconds);
}

void Click(int x, int y)
{
    ASSERT_EQ(Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"), 0);
}

} // namespace

TEST(WebDialogRun, PagesOpenResizeAndCommandTheGame)
{
    if (InChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("import") && HaveTool("xdotool"),
                     "xvfb-run, import or xdotool is missing");
    TempDir dir;
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb("WEB_RUN_CHILD", dir.path(), kScreenW, kScreenH, "WebDialogRunChild.*"), 0);
}

TEST(WebDialogRunChild, ClickThroughThePages)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under the web dialog run test";
    const std::string dir = std::getenv("DIR");
    const std::string log = dir + "/log";
    // The stand-in serves its pages on a free port of 127.0.0.1.
    const int webPort = xvfbrun::FreePort();
    ASSERT_GT(webPort, 0);
    // The game's pages at the stand-in: pages elsewhere may not command the game.
    const std::string client = xvfbrun::PlaceClientWithPagesAt(TC_CLIENT, dir, webPort);
    ASSERT_TRUE(xvfbrun::StartStandin(TC_LOBBY_STANDIN, dir, "--web " + std::to_string(webPort), client));
    std::ofstream ctl(dir + "/ctl");
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("first_frame:") != std::string::npos; }, 1200))
        << ReadFile(log);
    std::smatch port;
    const std::string started = ReadFile(log);
    ASSERT_TRUE(std::regex_search(started, port, std::regex("web port=([0-9]+)"))) << started;
    ASSERT_EQ(port[1], std::to_string(webPort));
    // The own player at a table with two others.
    ctl << "welcome 1001 3 0 0 2" << std::endl;
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("reply ok") != std::string::npos; }, 600)) << ReadFile(log);

    // The table asks for the task page; the page asks for its size, so the
    // dialog grows around its centre to the page and its frame.
    ctl << "openurl http://127.0.0.1:" << port[1] << "/task" << std::endl;
    const int px = PageX(kTaskPageW), py = PageY(kTaskPageH);
    const std::string task = dir + "/task.png";
    const bool taskShown = ShotUntil(
        task,
        [&](const Shot& s) {
            return s.Is(px + 260, py + 120, kTaskBack) && s.Is(px + 260, py + 25, kHeader) &&
                   s.Is(px + kTaskPageW - 10, py + kTaskPageH - 10, kTaskBack);
        },
        30);
    {
        Shot s(task);
        ASSERT_TRUE(taskShown) << "the task page did not show at its own size: " << s.At(px + 260, py + 120) << " / "
                               << s.At(px + kTaskPageW - 10, py + kTaskPageH - 10) << "\n"
                               << ReadFile(log);
        EXPECT_TRUE(s.Is(px + kNoticeLink + 15, py + kLinkTop + 15, kGreen));
        EXPECT_TRUE(s.Is(px + kCommandLink + 15, py + kLinkTop + 15, kOrange));
        EXPECT_TRUE(s.Is(px + kCloseLink + 15, py + kLinkTop + 15, kRed));
        // Beyond the dialog's new edges the table shows.
        EXPECT_FALSE(s.Is(px + kTaskPageW + 20, py + 120, kTaskBack));
        EXPECT_FALSE(s.Is(px + 260, py + kTaskPageH + 20, kTaskBack));
    }
    EXPECT_NE(ReadFile(log).find("web GET /task page"), std::string::npos);

    // "Vornix://PopWebDlg:..." opens the notice in a second, 400 x 300 dialog
    // centred on the screen, above the first; it stays centred at the size
    // its page asks for.
    const int qx = PageX(kNoticePageW), qy = PageY(kNoticePageH);
    const std::string notice = dir + "/notice.png";
    Click(px + kNoticeLink + kLinkW / 2, py + kLinkTop + kLinkH / 2);
    EXPECT_TRUE(ShotUntil(
        notice, [&](const Shot& s) { return s.Is(qx + 188, qy + 120, kNoticeBack) && s.Is(qx + 188, qy + 25, kHeader); },
        60))
        << "the notice did not open";
    {
        Shot s(notice);
        EXPECT_TRUE(s.Is(px + 10, py + 120, kTaskBack));  // the first dialog is still there
        EXPECT_TRUE(s.Is(qx + kPopCloseLink + 15, qy + kLinkTop + 15, kRed));
        // The page's frame with inline content shows it.
        EXPECT_TRUE(s.Is(qx + kInlineFrameX + 50, qy + kInlineFrameY + 30, kViolet))
            << s.At(qx + kInlineFrameX + 50, qy + kInlineFrameY + 30);
    }

    // Its page asks for the room its close link needs: the link shows whole, with the page below it.
    const std::string whole = dir + "/notice-whole.png";
    EXPECT_TRUE(ShotUntil(whole,
                          [&](const Shot& s) {
                              return s.Is(qx + kPopCloseLink + 15, qy + kLinkTop + kLinkH - 4, kRed) &&
                                     s.Is(qx + kPopCloseLink + 15, qy + kLinkTop + kLinkH + 4, kNoticeBack);
                          },
                          60))
        << "the notice's close link is cut: " << Shot(whole).At(qx + kPopCloseLink + 15, qy + kLinkTop + kLinkH - 4)
        << " / " << Shot(whole).At(qx + kPopCloseLink + 15, qy + kLinkTop + kLinkH + 4);

    // Its close link hides it: the task page shows again where it was.
    const std::string closed = dir + "/notice-closed.png";
    Click(qx + kPopCloseLink + kLinkW / 2, qy + kLinkTop + 20);
    EXPECT_TRUE(ShotUntil(closed, [&](const Shot& s) { return s.Is(qx + 188, qy + 120, kTaskBack); }, 60))
        << "the notice stayed";

    // Any other command goes to the lobby as it came from the page.
    Click(px + kCommandLink + kLinkW / 2, py + kLinkTop + kLinkH / 2);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(log).find("web-command text=vornix://Recharge") != std::string::npos; },
                        600))
        << ReadFile(log);

    // "Vornix://CloseMyself" hides the task dialog.
    const std::string gone = dir + "/task-closed.png";
    Click(px + kCloseLink + kLinkW / 2, py + kLinkTop + kLinkH / 2);
    EXPECT_TRUE(ShotUntil(
        gone, [&](const Shot& s) { return !s.Is(px + 260, py + 120, kTaskBack) && !s.Is(px + 260, py + 25, kHeader); },
        60))
        << "the task dialog stayed";

    // Keys typed into the VIP page's field go to the page, which sends them
    // on with its command.
    ctl << "openurl http://127.0.0.1:" << port[1] << "/vip" << std::endl;
    const int vx = PageX(kVipPageW), vy = PageY(kVipPageH);
    const std::string vip = dir + "/vip.png";
    ASSERT_TRUE(ShotUntil(
        vip, [&](const Shot& s) { return s.Is(vx + 300, vy + 100, kVipBack) && s.Is(vx + 590, vy + 350, kVipBack); },
        60))
        << "the VIP page did not show";
    // Keys are typed once the field shows it has the keyboard.
    const std::string focus = dir + "/vip-focus.png";
    Click(vx + kVipFieldX, vy + kVipFieldY);
    const bool focused =
        ShotUntil(focus, [&](const Shot& s) { return s.Is(vx + kVipFieldRight, vy + kVipFieldY, kVipFocus); }, 60);
    ASSERT_TRUE(focused) << "the months field did not take the keyboard: "
                         << Shot(focus).At(vx + kVipFieldRight, vy + kVipFieldY);
    ASSERT_EQ(Shell("xdotool type --delay 100 25 && xdotool key Return"), 0);
    EXPECT_TRUE(
        WaitFor([&] { return ReadFile(log).find("web-command text=vornix://BuyVip?months=25") != std::string::npos; },
                600))
        << ReadFile(log);

    if (const char* keep = std::getenv("WEB_RUN_KEEP"))
        Shell("cp '" + dir + "'/*.png '" + keep + "'/");
    ctl << "quit" << std::endl;
    ctl.close();
    EXPECT_TRUE(WaitFor([&] { return ReadFile(log).find("client-exit") != std::string::npos; }, 1200));
}
