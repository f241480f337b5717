// The table chat of the running client under Xvfb: the lobby stand-in starts
// the client, the chat button opens the chat window, a line with Chinese text
// is typed into it (type_text holds the keys it maps for it) and sent with
// Enter; the stand-in must log the chat record with exactly that line, and
// screenshots must show the line in the window and the window gone once it
// is sent.
#include "scene/CannonLayer.h"
#include "support/HeldTyping.h"
#include "support/ProgramFolder.h"
#include "support/TempDir.h"
#include "support/XvfbCases.h"
#include "support/XvfbRun.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

bool InChild() { return std::getenv("CHAT_RUN_CHILD") != nullptr; }
const char kWmFlag[] = "CHAT_WM_CHILD";
bool InWmChild() { return std::getenv(kWmFlag) != nullptr; }

using xvfbrun::HaveTool;
using xvfbrun::Shell;

const int kScreenW = 1366;
const int kScreenH = 768;
const int kWindowW = 1280;
const int kWindowH = 734;
// The chat window's picture and where its parts lie in it.
const int kChatW = 400;
const int kChatH = 160;
const int kEditX = 20, kEditY = 80, kEditW = 240, kEditH = 34;
const int kChatBackRed = 24, kChatBackGreen = 84, kChatBackBlue = 140;
// The chat line typed, and how far into the edit its text reaches at least.
const char kLine[] = "你好Abc,大家好!Fish";
const int kLineShows = 160;

using xvfbrun::ReadFile;

using xvfbrun::WaitFor;

class Shot {
public:
    explicit Shot(const std::string& path) : s_(path) {}
    bool Ok() const { return s_.Ok() && s_.Width() == kScreenW && s_.Height() == kScreenH; }
    void Rgb(int x, int y, int& r, int& g, int& b) const
    {
        const xvfbrun::Rgb c = s_.At(x, y);
        r = c.r;
        g = c.g;
        b = c.b;
    }
    bool IsChatBack(int x, int y) const
    {
        int r, g, b;
        Rgb(x, y, r, g, b);
        return r == kChatBackRed && g == kChatBackGreen && b == kChatBackBlue;
    }
    // Dark pixels (the text's) in a rectangle.
    int Dark(int x0, int y0, int w, int h) const
    {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                int r, g, b;
                Rgb(x, y, r, g, b);
                n += r + g + b < 240;
            }
        return n;
    }
    // The rightmost column with a dark pixel in a rectangle (the end of the
    // text, or the caret just after it); x0 - 1 when there is none.
    int RightmostDark(int x0, int y0, int w, int h) const
    {
        for (int x = x0 + w - 1; x >= x0; --x)
            for (int y = y0; y < y0 + h; ++y) {
                int r, g, b;
                Rgb(x, y, r, g, b);
                if (r + g + b < 240)
                    return x;
            }
        return x0 - 1;
    }

private:
    xvfbrun::Screenshot s_;
};

} // namespace

TEST(ChatRun, ALineTypedInTheChatWindowReachesTheLobby)
{
    if (InChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("import") && HaveTool("xdotool"),
                     "xvfb-run, import or xdotool is missing");
    TempDir dir;
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb("CHAT_RUN_CHILD", dir.path(), kScreenW, kScreenH, "ChatRunChild.*"), 0);
}

namespace {

// The client at a table with others under the stand-in, in the display of
// this child; the chat window is opened by the own seat's chat button.
struct Table {
    const std::string dir = std::getenv("DIR");
    const std::string log = dir + "/log";
    std::ofstream ctl;
    std::string options;  // the stand-in's options
    // The room, the own player (id 1001) at a table with others, "init finished".
    std::vector<std::string> greeting{"welcome 1001 12 0 2 3"};
    // The centred main window and the chat window centred on the screen.
    const int left = (kScreenW - kWindowW) / 2, top = (kScreenH - kWindowH) / 2;
    const int chatX = (kScreenW - kChatW) / 2, chatY = (kScreenH - kChatH) / 2;

    void Start()
    {
        ASSERT_TRUE(xvfbrun::StartStandin(TC_LOBBY_STANDIN, dir, options, TC_CLIENT));
        ctl.open(dir + "/ctl");
        ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("first_frame:") != std::string::npos; }, 900))
            << ReadFile(log);
        for (const std::string& line : greeting)
            ctl << line << std::endl;
        ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("reply ok") != std::string::npos; }, 600))
            << ReadFile(log);
        // Seated at the table: the game names its options to the room.
        ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("request game-option ") != std::string::npos; }, 600))
            << ReadFile(log);
    }
    void Click(int x, int y)
    {
        ASSERT_EQ(Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"), 0);
    }
    // The own seat's chat button on the table screen (chair 2 shows at seat 0).
    void ClickChatButton() { Click(left + 552, top + 626); }
    // True once a screenshot (kept as name.png) shows the chat window's background where it lies.
    bool ChatShows(const std::string& name)
    {
        const std::string path = dir + "/" + name + ".png";
        return WaitFor(
            [&] {
                if (!xvfbrun::TakeScreenshot(path))
                    return false;
                Shot shot(path);
                return shot.Ok() && shot.IsChatBack(chatX + 200, chatY + 140);
            },
            300);
    }
    void ClickEdit() { Click(chatX + kEditX + kEditW / 2, chatY + kEditY + kEditH / 2); }
    // The table's own window, for asking the desktop where the keyboard is.
    std::string win;
    void FindWindow()
    {
        win = xvfbrun::TableWindow(dir);
        ASSERT_FALSE(win.empty()) << "no table window";
    }
    // Whether the table's window has the keyboard (or not), once the desktop says so.
    bool HasKeys(bool has)
    {
        return WaitFor([&] { return (Shell("test \"$(xdotool getwindowfocus)\" = '" + win + "'") == 0) == has; },
                       300);
    }
    // Whether the chat window (the window at its place, of its size) has the
    // keyboard, once the desktop says so.
    bool ChatHasKeys()
    {
        const std::string chat = "X=" + std::to_string(chatX) + " Y=" + std::to_string(chatY) +
                                 " WIDTH=" + std::to_string(kChatW) + " HEIGHT=" + std::to_string(kChatH);
        return WaitFor(
            [&] {
                return Shell("test \"$(xdotool getwindowfocus -f getwindowgeometry --shell | "
                             "grep -E '^(X|Y|WIDTH|HEIGHT)=' | paste -sd ' ')\" = '" + chat + "'") == 0;
            },
            300);
    }
    // Whether the desktop names the table's window the active one, once it
    // does. Openbox names it after it has focused and raised it for a click,
    // so all the click did to the stacking is done by then.
    bool TableActive()
    {
        return WaitFor([&] { return xvfbrun::Output("xdotool getactivewindow 2>/dev/null") == win; }, 300);
    }
    // Openbox, and only once it manages the screen.
    void StartWindowManager() { ASSERT_TRUE(xvfbrun::StartWindowManager(dir)) << "openbox did not start"; }
    void StopWindowManager() { xvfbrun::StopWindowManager(dir); }
    void Quit()
    {
        ctl << "quit" << std::endl;
        ctl.close();
        EXPECT_TRUE(WaitFor([&] { return ReadFile(log).find("client-exit") != std::string::npos; }, 1200));
    }
};

} // namespace

TEST(ChatRunChild, TypeSendAndLook)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under the chat run test";
    Table t;
    const std::string& dir = t.dir;
    const std::string& log = t.log;
    const int chatX = t.chatX, chatY = t.chatY;
    ASSERT_NO_FATAL_FAILURE(t.Start());
    ASSERT_NO_FATAL_FAILURE(t.ClickChatButton());
    ASSERT_TRUE(t.ChatShows("opened")) << "the chat window did not open";
    ASSERT_NO_FATAL_FAILURE(t.ClickEdit());
    ASSERT_TRUE(t.ChatHasKeys()) << "the chat window did not take the keyboard";
    const std::string empty = dir + "/empty.png";
    ASSERT_TRUE(xvfbrun::TakeScreenshot(empty));
    const std::string probe = dir + "/probe.png";
    auto textEnd = [&] {
        if (!xvfbrun::TakeScreenshot(probe))
            return -2;
        Shot shot(probe);
        return shot.Ok() ? shot.RightmostDark(chatX + kEditX, chatY + kEditY, kEditW, kEditH) : -2;
    };
    // Typed once, as a player types it: characters with no key of their own
    // (one of them twice), shifted ones and plain ones. Every one must arrive,
    // also at a client that is busy while they are typed (held still here, as
    // a long frame holds it) and reads them all afterwards.
    ASSERT_NO_FATAL_FAILURE(t.FindWindow());
    const std::string client = xvfbrun::Output("xdotool getwindowpid " + t.win);
    ASSERT_FALSE(client.empty()) << "the client's process is not known";
    ASSERT_EQ(Shell("kill -STOP " + client), 0);
    xvfbrun::HeldTyping typing(TC_TYPE_TEXT, kLine);
    ASSERT_EQ(Shell("kill -CONT " + client), 0);
    ASSERT_TRUE(typing.Typed()) << "the line could not be typed";
    ASSERT_TRUE(WaitFor([&] { return textEnd() >= chatX + kEditX + kLineShows; }, 300))
        << "the line did not show in the edit";
    const std::string typed = dir + "/typed.png";
    ASSERT_TRUE(xvfbrun::TakeScreenshot(typed));
    ASSERT_EQ(Shell("xdotool key Return"), 0);
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("chat length=") != std::string::npos; }, 600))
        << ReadFile(log);
    // The client has read every key: the typed characters need their keys no longer.
    EXPECT_TRUE(typing.Release());
    // Sent, the window goes.
    const std::string sent = dir + "/sent.png";
    EXPECT_TRUE(WaitFor(
        [&] {
            if (!xvfbrun::TakeScreenshot(sent))
                return false;
            Shot shot(sent);
            return shot.Ok() && !shot.IsChatBack(chatX + 200, chatY + 140);
        },
        300))
        << "the chat window stayed after sending";
    t.Quit();

    // The lobby got the chat record: exactly the typed line, in GBK (19
    // bytes), white, to everyone.
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("request chat length=19 colour=ffffff from=1001 to=0 text=" + std::string(kLine) + "\n"),
              std::string::npos)
        << text;

    // The typed line shows in the edit; once sent the window is gone.
    Shot before(empty), after(typed), gone(sent);
    ASSERT_TRUE(before.Ok() && after.Ok() && gone.Ok());
    int inkBefore = before.Dark(chatX + kEditX, chatY + kEditY, kEditW, kEditH);
    int inkAfter = after.Dark(chatX + kEditX, chatY + kEditY, kEditW, kEditH);
    EXPECT_GT(inkAfter, inkBefore + 150) << inkBefore << " -> " << inkAfter;
    EXPECT_TRUE(after.IsChatBack(chatX + 200, chatY + 140));
    EXPECT_FALSE(gone.IsChatBack(chatX + 200, chatY + 140));
}

// Under a window manager the click that takes the keyboard back from the chat
// window or a web page is a click on the table like any other: it fires one
// shot, whether the pointer came just before it or with it.
namespace {
bool InFocusChild() { return std::getenv("FOCUS_CLICK_CHILD") != nullptr; }
} // namespace

TEST(ChatRun, TheClickThatTakesTheKeyboardBackFiresOnce)
{
    if (InChild() || InWmChild() || InFocusChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("import") && HaveTool("xdotool") && HaveTool("openbox"),
                     "xvfb-run, import, xdotool or openbox is missing");
    TempDir dir;
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb("FOCUS_CLICK_CHILD", dir.path(), kScreenW, kScreenH, "FocusClickChild.*"), 0);
}

TEST(FocusClickChild, TypeElsewhereThenClickTheTable)
{
    if (!InFocusChild())
        GTEST_SKIP() << "runs only under the focus click test";
    Table t;
    t.options = "--web 0";  // the stand-in serves its pages on a free port
    t.greeting = {"welcome 1001 12 0 2 3", "game scene 0", "game enter"};
    ASSERT_NO_FATAL_FAILURE(t.StartWindowManager());
    ASSERT_NO_FATAL_FAILURE(t.Start());
    auto fires = [&] {
        std::istringstream in(ReadFile(t.log));
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.rfind("frame main=1 sub=1 ", 0) == 0 && line.find(" body=64000300") != std::string::npos;
        return n;
    };
    // Open sea on the table, left of where the chat window and the web dialog lie.
    auto sea = [&](int i) { return std::make_pair(t.left + 250 + 25 * (i % 6), t.top + 180 + 10 * (i % 3)); };
    ASSERT_NO_FATAL_FAILURE(t.FindWindow());

    // The table has the keyboard: a click fires once the own cannon is in play.
    bool ready = false;
    for (int attempt = 0; attempt < 10 && !ready; ++attempt) {
        ASSERT_NO_FATAL_FAILURE(t.Click(sea(attempt).first, sea(attempt).second));
        ready = WaitFor([&] { return fires() > 0; }, 100);
    }
    ASSERT_TRUE(ready) << "no click fired\n" << ReadFile(t.log);
    const int base = fires();

    // Each click on the table comes right after keys went elsewhere; the
    // pointer arrives with the click or a moment before it.
    // A press is judged when the client takes it: one taken within the
    // cannon's cool-down of the last shot is refused by design. The clicks
    // keep a cool-down and more from the last shot the log showed, which the
    // client took before it wrote it, so a loaded machine cannot refuse one.
    int clicks = 0;
    auto lastShot = std::chrono::steady_clock::now();
    auto clickTable = [&](const std::string& after) {
        std::this_thread::sleep_until(lastShot + std::chrono::milliseconds(2 * CannonLayer::kCoolDown));
        const auto p = sea(clicks);
        const std::string move = "xdotool mousemove " + std::to_string(p.first) + " " + std::to_string(p.second);
        ASSERT_EQ(Shell(clicks % 2 ? move + " sleep 0.3 click 1" : move + " click 1"), 0);
        ++clicks;
        EXPECT_TRUE(WaitFor([&] { return fires() >= base + clicks; }, 600))
            << "click " << clicks << " on the table after " << after << " fired nothing";
        lastShot = std::chrono::steady_clock::now();
    };

    ASSERT_NO_FATAL_FAILURE(t.ClickChatButton());
    ASSERT_TRUE(t.ChatShows("chat")) << "the chat window did not open";
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(t.ClickEdit());
        ASSERT_TRUE(t.HasKeys(false)) << "the chat window did not take the keyboard";
        ASSERT_EQ(Shell("xdotool type --delay 50 ab"), 0);
        ASSERT_NO_FATAL_FAILURE(clickTable("typing in the chat"));
    }

    // The VIP page opens in a web dialog centred on the screen at the size
    // the page asks for (600 x 360 in our 24 x 52 frame); its months field
    // lies 132 x 178 into the dialog.
    std::smatch port;
    const std::string started = ReadFile(t.log);
    ASSERT_TRUE(std::regex_search(started, port, std::regex("web port=([0-9]+)"))) << started;
    t.ctl << "openurl http://127.0.0.1:" << port[1] << "/vip" << std::endl;
    const int fieldX = (kScreenW - 624) / 2 + 132, fieldY = (kScreenH - 412) / 2 + 178;
    const xvfbrun::Rgb vipBack{0xff, 0xf4, 0xd6};
    const std::string page = t.dir + "/page.png";
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!xvfbrun::TakeScreenshot(page))
                return false;
            xvfbrun::Screenshot s(page);
            return s.Ok() && s.At(fieldX + 180, fieldY - 38) == vipBack;
        },
        300))
        << "the VIP page did not show";
    for (int i = 0; i < 2; ++i) {
        ASSERT_NO_FATAL_FAILURE(t.Click(fieldX, fieldY));
        ASSERT_TRUE(t.HasKeys(false)) << "the web dialog did not take the keyboard";
        ASSERT_EQ(Shell("xdotool type --delay 50 12"), 0);
        ASSERT_NO_FATAL_FAILURE(clickTable("typing in a web page"));
    }

    // Exactly one shot for each click, none late: one more click, on a table
    // that has the keyboard, comes after all that the others set off, and
    // its shot is the only one more.
    ASSERT_TRUE(t.HasKeys(true)) << "the table did not take the keyboard back";
    ASSERT_NO_FATAL_FAILURE(clickTable("the table had the keyboard"));
    EXPECT_EQ(fires(), base + clicks) << ReadFile(t.log);
    t.Quit();
    t.StopWindowManager();
}

// Under a real window manager the chat window is the main window's own. The
// cases here share one client at a table under openbox, in the order they
// are defined: each leaves the chat window hidden, as the next expects it.
namespace {

class ChatUnderWm : public ::testing::Test {
protected:
    // Started by the first case, ended after the last.
    static inline Table* table = nullptr;
    static inline bool started = false;

    void SetUp() override
    {
        if (!InWmChild())
            GTEST_SKIP() << "runs only under ChatRun.UnderAWindowManager";
        if (!table) {
            table = new Table;
            ASSERT_NO_FATAL_FAILURE(table->StartWindowManager());
            ASSERT_NO_FATAL_FAILURE(table->Start());
            started = true;
        }
        ASSERT_TRUE(started) << "the client did not start";
    }
    static void TearDownTestSuite()
    {
        if (!table)
            return;
        if (started)
            table->Quit();
        table->StopWindowManager();
        delete table;
        table = nullptr;
    }
};

} // namespace

TEST(ChatRun, UnderAWindowManager)
{
    if (InChild() || InFocusChild() || InWmChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("import") && HaveTool("xdotool") && HaveTool("openbox"),
                     "xvfb-run, import, xdotool or openbox is missing");
    TempDir dir;
    xvfbrun::Child child;
    child.flag = kWmFlag;
    child.dir = dir.path();
    child.width = kScreenW;
    child.height = kScreenH;
    xvfbrun::RunCasesUnderXvfb(child, "ChatUnderWm", {"ChatButtonThenTypeAndEnter", "ClickTheTableThenTheChatButton"});
}

// The chat button hands the keyboard to the chat window's edit under a window
// manager that guards against focus stealing: a line typed right after it,
// with no click in the field, reaches the lobby. Each round shows the window
// again after it went away another way.
TEST_F(ChatUnderWm, ChatButtonThenTypeAndEnter)
{
    Table& t = *table;
    ASSERT_NO_FATAL_FAILURE(t.FindWindow());

    // The chat requests the stand-in logged, one a line.
    auto chats = [&] {
        std::istringstream in(ReadFile(t.log));
        std::string out;
        for (std::string l; std::getline(in, l);)
            if (l.rfind("request chat ", 0) == 0)
                out += l + "\n";
        return out;
    };
    // The record of one chat line to everyone, in white, from us.
    auto sentLine = [&](const std::string& line) {
        return chats().find("request chat length=" + std::to_string(line.size()) +
                            " colour=ffffff from=1001 to=0 text=" + line + "\n") != std::string::npos;
    };
    auto chatGone = [&](const std::string& name) {
        const std::string path = t.dir + "/" + name + ".png";
        return WaitFor(
            [&] {
                if (!xvfbrun::TakeScreenshot(path))
                    return false;
                Shot shot(path);
                return shot.Ok() && !shot.IsChatBack(t.chatX + 200, t.chatY + 140);
            },
            300);
    };
    // Opens the chat window with its button, waits for the desktop to give it
    // the keyboard (a player looks before typing), then types and sends a line.
    auto openTypeSend = [&](const std::string& line) {
        ASSERT_NO_FATAL_FAILURE(t.ClickChatButton());
        ASSERT_TRUE(t.ChatShows(line + "-open")) << line << ": the chat window did not open";
        EXPECT_TRUE(t.HasKeys(false)) << line << ": the chat window did not become the active window";
        ASSERT_EQ(Shell("xdotool type --delay 80 '" + line + "' && xdotool key Return"), 0);
        EXPECT_TRUE(WaitFor([&] { return sentLine(line); }, 600)) << line << " never reached the lobby; it got:\n"
                                                                  << chats();
        EXPECT_TRUE(chatGone(line + "-sent")) << line << ": the chat window stayed after sending";
    };
    const int closeX = t.chatX + kChatW - 10 - 12, closeY = t.chatY + 10 + 12;
    const int emoticonX = t.chatX + 20 + 15, emoticonY = t.chatY + 20 + 15;

    // First showing: nothing in the window ever had the keyboard.
    ASSERT_NO_FATAL_FAILURE(openTypeSend("round1"));
    // Again right after a line went out.
    ASSERT_NO_FATAL_FAILURE(openTypeSend("round2"));
    // After the close button took the press and hid the window.
    ASSERT_NO_FATAL_FAILURE(t.ClickChatButton());
    ASSERT_TRUE(t.ChatShows("close-open"));
    ASSERT_NO_FATAL_FAILURE(t.Click(closeX, closeY));
    ASSERT_TRUE(chatGone("closed")) << "the close button did not hide the chat window";
    ASSERT_NO_FATAL_FAILURE(openTypeSend("round3"));
    // After an emoticon button sent its picture and hid the window.
    ASSERT_NO_FATAL_FAILURE(t.ClickChatButton());
    ASSERT_TRUE(t.ChatShows("emoticon-open"));
    ASSERT_NO_FATAL_FAILURE(t.Click(emoticonX, emoticonY));
    ASSERT_TRUE(WaitFor([&] { return sentLine("emoticon_0"); }, 600)) << chats();
    ASSERT_TRUE(chatGone("emoticon-sent"));
    ASSERT_NO_FATAL_FAILURE(openTypeSend("round4"));
    // After the table had the keyboard and took a click.
    ASSERT_NO_FATAL_FAILURE(t.Click(t.left + 150, t.top + 250));
    EXPECT_TRUE(t.HasKeys(true)) << "the table did not take the keyboard back";
    ASSERT_NO_FATAL_FAILURE(openTypeSend("round5"));
    // Enter went to the edit each time, never to the button pressed before it.
    const std::string all = chats();
    size_t emoticons = 0;
    for (size_t at = all.find("text=emoticon_"); at != std::string::npos; at = all.find("text=emoticon_", at + 1))
        ++emoticons;
    EXPECT_EQ(emoticons, 1u) << all;
}

// A click on the table leaves the chat window on top, and the chat button
// brings it back to the keyboard.
TEST_F(ChatUnderWm, ClickTheTableThenTheChatButton)
{
    Table& t = *table;
    ASSERT_NO_FATAL_FAILURE(t.FindWindow());
    ASSERT_NO_FATAL_FAILURE(t.ClickChatButton());
    ASSERT_TRUE(t.ChatShows("opened")) << "the chat window did not open";
    ASSERT_NO_FATAL_FAILURE(t.ClickEdit());
    ASSERT_TRUE(t.HasKeys(false)) << "the chat window did not take the keyboard";

    // A click on the table, away from the chat window: the table takes it and the chat stays on top.
    ASSERT_NO_FATAL_FAILURE(t.Click(t.left + 150, t.top + 250));
    ASSERT_TRUE(t.HasKeys(true)) << "the table did not take the click";
    ASSERT_TRUE(t.TableActive()) << "the desktop did not name the table the active window";
    EXPECT_TRUE(t.ChatShows("after-table-click")) << "the table covered the chat window";

    // The chat button brings the chat window the keyboard: typed text reaches the lobby as chat.
    ASSERT_NO_FATAL_FAILURE(t.ClickChatButton());
    EXPECT_TRUE(t.HasKeys(false)) << "the chat button did not hand the chat window the keyboard";
    EXPECT_TRUE(t.ChatShows("after-chat-button"));
    ASSERT_EQ(Shell("xdotool type --delay 100 'owned1' && xdotool key Return"), 0);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(t.log).find("text=owned1") != std::string::npos; }, 600))
        << ReadFile(t.log);
}
