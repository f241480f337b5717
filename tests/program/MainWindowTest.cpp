#include "base/AppSettings.h"
#include "program/GameApp.h"
#include "program/MainWindow.h"
#include "clan/DisplayWindowDescription.h"
#include "clan/Exception.h"
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "net/GameClient.h"
#include "clan/GUIManager.h"
#include "clan/InputEvent.h"
#include "net/GameFrame.h"
#include "net/GameIpcSession.h"
#include "platform/MessageBox.h"
#include "script/ScriptHost.h"
#include "script/ScriptServices.h"
#include "script/ScriptTestSupport.h"
#include "tools/lobby/LobbyProtocol.h"
#include "tools/lobby/LobbyStandin.h"
#include "tools/lobby/LobbyWire.h"
#include "ui/GUIXMLLoaderVersion_1_0.h"
#include "ui/ImageButton.h"
#include "view/GameView.h"
#include "program/ChatWindowAdapter.h"
#include "wui/ChatLayer.h"
#include "wui/RichEdit.h"

#include "support/BuiltLayouts.h"
#include "support/TempDir.h"
#include "support/Until.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once per suite: video stays up until TearDownTestSuite, and the XML loader is
        // installed before any window loads a layout.
        SDL_Init(SDL_INIT_VIDEO);
        clan::GUIXMLLoaderVersion_1_0::install();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    // The table screen's layouts and the scene's outlines, from the built
    // program; pictures the test does without.
    void CopyBuiltResources()
    {
        // TC_BINARY_DIR comes from the test environment; an ASSERT in a helper only leaves the
        // helper, so the caller goes on, but the test is already marked failed.
        const char* build = std::getenv("TC_BINARY_DIR");
        ASSERT_NE(build, nullptr);
        CopyBuiltLayouts(std::filesystem::path(build) / "game/bin/Resources",
                         std::filesystem::path(dir_ / "bin/Resources"));
    }

    void Start(bool windowLink)
    {
        // The order matters: resources first, then the lobby and its token, then the command line
        // that names the token, and only then the window that reads those settings; CreateGui
        // comes before Init.
        CopyBuiltResources();
        LobbyOptions options;
        options.windowLink = windowLink;
        lobby_.reset(new LobbyStandin(options));
        // Records only the ids of each packet; LobbyGot later searches these pairs.
        lobby_->AddFrameHandler([this](LobbyStandin&, const ClientPacket& p) {
            std::lock_guard<std::mutex> lock(mutex_);
            frames_.push_back({p.GetMainId(), p.GetSubId()});
        });
        LobbyProtocol::Install(*lobby_);
        std::string error;
        ASSERT_TRUE(lobby_->Start(error)) << error;
        // The program path under dir_ makes the temporary folder the program folder, which is
        // where CopyBuiltResources put the layouts.
        GetGlobalSettings().ParseCommandLine({dir_ / "bin/tableclient", "/RoomToken:" + lobby_->Token()},
                                             dir_ / "bin/tableclient");
        clan::DisplayWindowDescription desc;
        desc.set_size(clan::Size(MainWindow::kWidth, MainWindow::kHeight));
        desc.set_visible(false);
        window_.reset(new MainWindow(desc));
        window_->CreateGui();
        window_->Init();
    }
    void TearDown() override
    {
        // window_ is null in tests that never reach the window's creation, and lobby_ is null in
        // tests that never call Start.
        if (window_)
            window_->Shutdown();
        window_.reset();
        if (lobby_)
            lobby_->Stop();
    }
    // Runs frames until the condition holds, for at most a minute of the
    // clock (a hang guard, not a speed check), however long a frame takes.
    bool PumpUntil(const std::function<bool()>& done)
    {
        // Each try runs one Update step and then checks the condition; an exception thrown by
        // Update is not caught here, and ReadyWithoutOwnUserEndsWithTheGuiError relies on that.
        return testsupport::Until(
            [&] {
                window_->Update(1);
                return done();
            },
            std::chrono::seconds(60));
    }
    bool LobbyGot(uint16_t main, uint16_t sub)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A linear scan; a pair received more than once still counts as found.
        for (auto& f : frames_)
            if (f.first == main && f.second == sub)
                return true;
        return false;
    }
    // The room record names the own user; without it the session has none.
    void SendRoomAndSelf(bool withRoom)
    {
        // selfId 7 matches the user record sent below, and roomId 3 selects the Scripts/Room3
        // package in the frame-view test.
        lobbywire::RoomRecord room;
        room.selfId = 7;
        room.roomId = 3;
        room.name = "room";
        // With withRoom false only the init-finished frame goes out, so the session reaches the
        // end of its setup knowing no user of its own.
        if (withRoom) {
            lobby_->Send(lobbywire::Packet(GameIpcSession::kMainRoom, GameIpcSession::kSubRoomRecord, room.Body()));
            lobby_->Send(lobbywire::Packet(GameIpcSession::kMainUser, GameIpcSession::kSubUserRecord,
                                           lobbywire::UserRecord(7, {})));
        }
        // Sent last, after the room and the user, so that both are already known when setup ends.
        lobby_->Send(lobbywire::Packet(GameIpcSession::kMainControl, GameIpcSession::kSubInitFinished, ""));
    }

    TempDir dir_;
    GameApp app_;
    std::unique_ptr<LobbyStandin> lobby_;
    std::unique_ptr<MainWindow> window_;
    std::mutex mutex_;
    std::vector<std::pair<uint16_t, uint16_t>> frames_;
};

} // namespace

TEST_F(MainWindowTest, LinksOverThePipeAndBecomesReady)
{
    Start(false);
    // The pipe link (windowLink false) is served by an I/O thread; compare
    // WindowMessageLinkRunsNoIoThread.
    EXPECT_TRUE(window_->HasIoThread());
    // The block carries the window's own platform id.
    EXPECT_NE(window_->GetWindowId(), 0u);
    EXPECT_EQ(lobby_->Block().GetGameWindow(), window_->GetWindowId());
    ASSERT_TRUE(PumpUntil([&] { return lobby_->IsConnected(); }));
    auto* view = dynamic_cast<GameView*>(window_->GetView());
    ASSERT_NE(view, nullptr);
    // Before the room and own user arrive, the view has no game client.
    EXPECT_EQ(view->GetGameClient(), nullptr);

    SendRoomAndSelf(true);
    // The own user id becomes 7 only after the user record named by the room's selfId has been
    // handled.
    ASSERT_TRUE(PumpUntil([&] { return app_.GetOwnUserId() == 7; }));
    ASSERT_NE(window_->GetGameClient(), nullptr);
    EXPECT_EQ(static_cast<GameFrame*>(view->GetGameClient()), window_->GetGameClient()) << "the fish-game client drives the table";

    // Closing with a link sends the lobby the control close frame, which arrives asynchronously,
    // hence the wait.
    window_->OnCloseRequest();
    EXPECT_TRUE(app_.IsQuitting());
    EXPECT_TRUE(testsupport::Until([&] { return LobbyGot(GameIpcSession::kMainControl, GameIpcSession::kSubClose); },
                                   std::chrono::seconds(60)));
}

TEST_F(MainWindowTest, TheRootViewIsTheFrameViewAndLoadsTheRoomsPackageWhenReady)
{
    // The folder name Room3 follows roomId 3 from SendRoomAndSelf; the time range spans every date
    // the test can run on, so the package counts as current.
    dir_.Write("bin/Scripts/Room3/Config.xml",
               "<Config><TimeRange start=\"2000-01-01 00:00:00\" end=\"2999-12-31 23:59:59\"/>"
               "<Script file=\"main.lua\"/></Config>");
    dir_.Write("bin/Scripts/Room3/main.lua", "room3 = 'loaded'");
    Start(false);
    ASSERT_TRUE(PumpUntil([&] { return lobby_->IsConnected(); }));
    SendRoomAndSelf(true);
    ASSERT_TRUE(PumpUntil([&] { return window_->GetGameClient() != nullptr; }));
    FrameView* view = window_->GetView();
    EXPECT_EQ(view->GetSession(), &window_->GetSession());
    EXPECT_EQ(view->GetGameFrame(), window_->GetGameClient());
    // The title is the room record's name, "room", because the own user sits at no table.
    EXPECT_EQ(view->GetTitleText(), "room") << "the own user sits at no table";
    ASSERT_NE(ScriptHost::Instance().GetState(), nullptr) << "the host is ready when the view attaches";
    EXPECT_EQ(GlobalString(ScriptHost::Instance(), "room3"), "loaded") << "before the table is entered";

    // The title bar's close button asks the window to close.
    ASSERT_NE(dynamic_cast<GameView*>(view), nullptr) << "the window shows the table screen";
    // The title bar's own button, among the view's children (dialogs have close buttons too).
    ImageButton* close = nullptr;
    // Only the view's direct children are searched, so a dialog's own btn_close deeper in the tree
    // is not picked up.
    for (clan::GUIComponent* c : view->get_child_components())
        if (c->get_id() == "btn_close")
            close = dynamic_cast<ImageButton*>(c);
    ASSERT_NE(close, nullptr);
    // The click handler is invoked directly instead of simulating a mouse click.
    close->func_clicked.invoke();
    EXPECT_TRUE(app_.IsQuitting());
    // ScriptHost::Instance() is shared by every test, so each test that starts scripts closes the
    // host at its end.
    ScriptHost::Instance().Close();
}

TEST_F(MainWindowTest, ReadyWithoutOwnUserEndsWithTheGuiError)
{
    Start(false);
    ASSERT_TRUE(PumpUntil([&] { return lobby_->IsConnected(); }));
    SendRoomAndSelf(false);
    try {
        // The condition is never true: only an exception ends the pump early; otherwise it returns
        // false after a minute and FAIL runs.
        PumpUntil([] { return false; });
        FAIL() << "no error";
    } catch (const clan::Exception& e) {
        EXPECT_EQ(e.get_message(), "数据出错.(初始化结束未收到自己的用户信息)");
    }
}

TEST_F(MainWindowTest, WindowMessageLinkRunsNoIoThread)
{
    // The window-message link (windowLink true) runs without an I/O thread.
    Start(true);
    EXPECT_FALSE(window_->HasIoThread());
    EXPECT_TRUE(PumpUntil([&] { return lobby_->IsConnected(); }));
    // Setting the same kind twice in a row must still leave that kind set.
    window_->SetCursorKind(MainWindow::kCursorAim);
    window_->SetCursorKind(MainWindow::kCursorAim);
    EXPECT_EQ(window_->GetCursorKind(), MainWindow::kCursorAim);
}

TEST_F(MainWindowTest, NoLobbyBlockRunsWithoutLink)
{
    // No Start: the command line carries no room token, so the window has no lobby block and
    // lobby_ stays null.
    CopyBuiltResources();
    GetGlobalSettings().ParseCommandLine({dir_ / "bin/tableclient"}, dir_ / "bin/tableclient");
    clan::DisplayWindowDescription desc;
    desc.set_visible(false);
    window_.reset(new MainWindow(desc));
    window_->CreateGui();
    window_->Init();
    EXPECT_FALSE(window_->HasIoThread());
    window_->Update(16);
    window_->OnCloseRequest(); // nothing to send to; still quits
    EXPECT_TRUE(app_.IsQuitting());
}

namespace {

// Inherits MainWindow's constructors and makes StartScripts callable from the test, so scripts
// start without CreateGui or Init.
class ScriptsWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    using MainWindow::StartScripts;
};

} // namespace

TEST_F(MainWindowTest, ScriptsRunFromAProgramFolderWithNonAsciiLetters)
{
    // A folder name with a space, Chinese letters and an accented letter; the trailing slash keeps
    // bin + "Scripts/" equal to the expected root path.
    const std::string bin = dir_ / "游戏 Café/bin/";
    dir_.Write("游戏 Café/bin/Scripts/Activity/Config.xml",
               "<?xml version=\"1.0\"?>\n<Config><TimeRange start=\"2000-01-01 00:00:00\" "
               "end=\"2999-12-31 23:59:59\"/><Script file=\"main.lua\"/></Config>\n");
    dir_.Write("游戏 Café/bin/Scripts/Activity/main.lua", "activity_ran = 'yes'");
    // An empty file, so that the program path given to ParseCommandLine exists.
    dir_.Write("游戏 Café/bin/tableclient", "");
    GetGlobalSettings().ParseCommandLine({bin + "tableclient"}, bin + "tableclient");
    clan::DisplayWindowDescription desc;
    desc.set_visible(false);
    ScriptsWindow window(desc);
    window.StartScripts();
    ScriptHost& host = ScriptHost::Instance();
    EXPECT_EQ(host.GetRootPath(), bin + "Scripts/");
    lua_State* L = host.GetState();
    ASSERT_NE(L, nullptr);
    // Reads the global through the Lua C API and pops it afterwards so the stack is left as it
    // was.
    lua_getglobal(L, "activity_ran");
    EXPECT_STREQ(lua_tostring(L, -1), "yes");
    lua_pop(L, 1);
    host.Close();
}

namespace {

// A match-instance record (room message 802) for instance 0 whose matching
// stage `stageIndex` gets the stage kind `kind`.
std::string StageRecord(uint32_t kind, uint8_t stageIndex)
{
    lobbywire::Bytes b;
    // Fields are written in wire order; only kind and stageIndex change between calls, and the
    // three fixed bytes pad the record.
    b.U16(0).U16(0).U32(1).U32(kind).U32(0).U64(0).U32(0).U32(0).U32(0).U64(0).U32(0).U32(0).U8(stageIndex).Fixed("", 3);
    return lobbywire::Relay(GameIpcSession::kServerRoom, 802, b.Str());
}

} // namespace

TEST_F(MainWindowTest, LeavingDuringAMatchBreakAsksFirst)
{
    Start(false);
    ASSERT_TRUE(PumpUntil([&] { return lobby_->IsConnected(); }));
    // A match room with a single-prepare match: its instance 0 is the prepare one.
    EXPECT_EQ(lobby_->Execute("room 7 3 4 0"), "ok");
    EXPECT_EQ(lobby_->Execute("match 1 2 1 2"), "ok");
    EXPECT_EQ(lobby_->Execute("init"), "ok");
    ASSERT_TRUE(PumpUntil([&] { return app_.GetOwnUserId() == 7; }));

    int asked = 0;
    platform::MessageBoxResult answer = platform::MessageBoxResult::no;
    // The answerer stands in for the platform message box and counts how often the window asks.
    platform::SetMessageBoxAnswerer([&](const std::string& text, const std::string& caption,
                                        platform::MessageBoxButtons buttons) {
        ++asked;
        EXPECT_EQ(text, MainWindow::kLeaveDuringBreak);
        EXPECT_EQ(caption, "");
        EXPECT_EQ(buttons, platform::MessageBoxButtons::yes_no);
        return answer;
    });
    // Kind 1 must leave the window out of a match break and kind 4 must put it in one; kind 4 runs
    // last, so the window is in a break when close is requested.
    struct Case {
        uint32_t kind;
        bool asks;
    } cases[] = {{1, false}, {4, true}};
    for (const Case& c : cases) {
        lobby_->Send(lobbywire::Packet(GameIpcSession::kMainRelay, GameIpcSession::kSubRelayFromServer, StageRecord(c.kind, 0)));
        ASSERT_TRUE(PumpUntil([&] { return window_->InMatchBreak() == c.asks; })) << c.kind;
    }
    // Answer No: one question, the app does not quit, and no close frame goes to the lobby.
    window_->OnCloseRequest(); // answered No: the game goes on and nothing is sent
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(app_.IsQuitting());
    answer = platform::MessageBoxResult::yes;
    window_->OnCloseRequest();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(app_.IsQuitting());
    EXPECT_TRUE(testsupport::Until([&] { return LobbyGot(GameIpcSession::kMainControl, GameIpcSession::kSubClose); },
                                   std::chrono::seconds(60)));
    // The answerer captures locals by reference, so it is removed before they go out of scope.
    platform::SetMessageBoxAnswerer(nullptr);
}

TEST_F(MainWindowTest, ActivityScriptsStartAtEveryTable)
{
    dir_.Write("bin/Scripts/Activity/Config.xml",
               "<Config><TimeRange start=\"2000-01-01 00:00:00\" end=\"2999-12-31 23:59:59\"/>"
               "<Script file=\"a.lua\"/></Config>");
    // Each run increments one global in the shared interpreter and publishes it as config, so the
    // value counts how many times the package has started: 1 after the first table, 2 after the
    // second.
    dir_.Write("bin/Scripts/Activity/a.lua", "loads = (loads or 0) + 1 AddConfig('ActivityLoads', tostring(loads))");
    Start(false);
    ASSERT_TRUE(PumpUntil([&] { return lobby_->IsConnected(); }));
    // Seated at a table twice: the game enters a table each time.
    EXPECT_EQ(lobby_->Execute("welcome 7 3 0 0 0"), "ok");
    ScriptHost& host = ScriptHost::Instance();
    ASSERT_TRUE(PumpUntil([&] { return host.GetConfig("ActivityLoads") == "1"; }));
    EXPECT_EQ(lobby_->Execute("welcome 7 3 1 0 0"), "ok");
    // Waits for the own table to be table 1 so that the count of "2" below comes from the second
    // entry.
    ASSERT_TRUE(PumpUntil([&] {
        GameTable* table = window_->GetGameClient()->GetOwnTable();
        return table && table->GetId() == 1;
    }));
    EXPECT_TRUE(PumpUntil([&] { return host.GetConfig("ActivityLoads") == "2"; }))
        << host.GetConfig("ActivityLoads");
    host.Close();
}

// Our own Activity package runs at every table entered, in one interpreter:
// its hourly notice and its log line still come once per due time.
TEST_F(MainWindowTest, OurActivityPackageNotifiesOncePerDueTimeAfterThreeTables)
{
    const char* build = std::getenv("TC_BINARY_DIR");
    ASSERT_NE(build, nullptr);
    std::filesystem::create_directories(dir_ / "bin/Scripts");
    // Copies the real Activity package from the build, not a test script.
    std::filesystem::copy(std::filesystem::path(build) / "game/bin/Scripts/Activity", dir_ / "bin/Scripts/Activity",
                          std::filesystem::copy_options::recursive);
    ScriptHost& host = ScriptHost::Instance();
    // One second before 11:00 local time; the clock lambda reads now by reference, so assigning
    // now below moves the script clock.
    int64_t now = Local(2025, 3, 14, 10, 59, 59);
    host.SetClock([&now] { return now; });
    std::vector<std::string> notices;
    const ScriptServices services = GetScriptServices();
    ScriptServices recording = services;
    // The view lookup returns null while no window exists; prompts are collected instead of shown;
    // services keeps the originals for restoring at the end.
    recording.view = [this]() -> clan::GUIComponent* { return window_ ? window_->GetView() : nullptr; };
    recording.showMatchPrompt = [&](const std::string& text, int) { notices.push_back(text); };
    SetScriptServices(recording);

    Start(false);
    ASSERT_TRUE(PumpUntil([&] { return lobby_->IsConnected(); }));
    EXPECT_EQ(lobby_->Execute("welcome 7 3 0 0 0"), "ok");
    ASSERT_TRUE(PumpUntil([&] { return host.GetCronTimerCount() > 0; }));
    // The package starts inside the same signal, before this counter.
    int entered = 1;
    boost::signals2::scoped_connection counter =
        window_->GetGameClient()->SigEnterTable().connect([&entered] { ++entered; });
    for (int table = 1; table <= 2; ++table) {
        EXPECT_EQ(lobby_->Execute("welcome 7 3 " + std::to_string(table) + " 0 0"), "ok");
        ASSERT_TRUE(PumpUntil([&] { return entered == table + 1; })) << table;
    }
    // Three table entries still leave two cron timers, so re-entering does not add duplicate
    // timers.
    EXPECT_EQ(host.GetCronTimerCount(), 2u) << "the hourly notice and the log line";

    // Crossing the hour makes the due timers fire on the next Update; stderr is captured around
    // that one call.
    now = Local(2025, 3, 14, 11, 0, 0);
    ::testing::internal::CaptureStderr();
    window_->Update(1);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Exactly one notice, with this text, for three tables entered.
    EXPECT_EQ(notices, std::vector<std::string>{"整点活动开始：十分钟内捕获奖励翻倍！"});
    size_t lines = 0;
    // Counts every occurrence of the log marker by searching again one byte past each hit.
    for (size_t at = log.find("activity: user"); at != std::string::npos; at = log.find("activity: user", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;

    SetScriptServices(services);
    // Restores the wall clock so later tests see real time.
    host.SetClock([] { return static_cast<int64_t>(std::time(nullptr)); });
    host.Close();
}

TEST_F(MainWindowTest, TheTableScreenOffersTheTableChat)
{
    // The chat layer's layout is supplied by the test, with just the edit field.
    dir_.Write("bin/Resources/chaylayer.xml", "<WUI><RichEdit name=\"myEdit\" geometry=\"10,10,200,30\"/></WUI>");
    Start(false);
    std::vector<std::string> lines;
    lobby_->AddFrameHandler([&](LobbyStandin&, const ClientPacket& p) {
        // Room request 200 relayed: the chat record, its text from byte 24.
        const std::string& b = p.GetPayload();
        // The prefix check picks the relayed chat record; when no NUL follows byte 24, find
        // returns npos and substr takes the rest of the payload.
        if (p.GetMainId() == GameIpcSession::kMainRelay && b.size() > 24 && b.compare(0, 4, "\x65\x00\xc8\x00", 4) == 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines.push_back(b.substr(24, b.find('\0', 24) - 24));
        }
    });
    // Pumps frames until the given text has been captured from the lobby side.
    auto sent = [&](const std::string& text) {
        return PumpUntil([&] {
            std::lock_guard<std::mutex> lock(mutex_);
            return std::find(lines.begin(), lines.end(), text) != lines.end();
        });
    };
    ASSERT_TRUE(PumpUntil([&] { return lobby_->IsConnected(); }));
    // Seated and playing at chair 0: the game screen's keys go to the chat.
    EXPECT_EQ(lobby_->Execute("welcome 7 3 0 0 0"), "ok");
    ASSERT_TRUE(PumpUntil([&] { return app_.GetOwnUserId() == 7 && window_->GetGameClient(); }));
    // The chat keys are handled only while the own user is in play.
    ASSERT_TRUE(PumpUntil([&] { return window_->GetSession().GetSelfUser()->InPlay(); }));

    auto* view = dynamic_cast<GameView*>(window_->GetView());
    ASSERT_NE(view, nullptr);
    auto* adapter = dynamic_cast<ChatWindowAdapter*>(view->GetChatWindow());
    ASSERT_NE(adapter, nullptr);
    ChatLayer* chat = adapter->GetLayer();
    EXPECT_FALSE(chat->IsVisible());  // made hidden
    EXPECT_TRUE(chat->IsDraggable());
    // The caption spans the whole height of the layer, so dragging works from anywhere on it.
    EXPECT_EQ(chat->GetCaptionHeight(), chat->GetHeight());

    // The own seat's chat button (seat 0).
    // (The test's program has no pictures, so the button has no area to click: its click runs.)
    auto* button = dynamic_cast<ImageButton*>(view->get_named_item("chatlayer_btn_show_0"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->is_visible());
    auto press = [&] { button->func_clicked.invoke(); };
    press();
    EXPECT_TRUE(chat->IsVisible());

    // A key pressed and let go: the table acts on the release of a key it saw go down.
    auto release = [&](int id, bool alt) {
        clan::InputEvent key;
        key.device = clan::InputEvent::keyboard;
        key.id = id;
        key.alt = alt;
        for (const auto type : {clan::InputEvent::pressed, clan::InputEvent::released}) {
            key.type = type;
            window_->GetGuiManager()->deliver_input(key);
        }
    };
    // Alt+3 on the game screen: the third emoticon, and the window hides.
    release('3', true);
    EXPECT_TRUE(sent("emoticon_2"));
    EXPECT_FALSE(chat->IsVisible());
    // Enter sends the window's line only while it shows.
    chat->GetEdit()->SetText("hello");
    // The layer is hidden, so Enter sends nothing and the edit keeps its text.
    release(clan::keycode_enter, false);
    EXPECT_EQ(chat->GetEdit()->GetText(), "hello");
    // Showing the layer again lets the next Enter send "hello" and hide the layer.
    press();
    release(clan::keycode_enter, false);
    EXPECT_TRUE(sent("hello"));
    EXPECT_FALSE(chat->IsVisible());
}
