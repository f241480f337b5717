/*
 * Drives FrameApp::Run through a test application that records each step as a string, checking the
 * start-up, per-frame and shutdown order, that an exception at any step shows the help box and
 * still runs the shutdown steps, and that frame time is read after input. Other tests write a
 * program folder with config.ini and StaticCfg.ini, point the global settings at it, and check how
 * ExpandUrl fills $...$ placeholders, which origins IsGameAddress accepts, and how OnWebNavigate
 * handles the custom web scheme.
 */
#include "base/AppSettings.h"
#include "app/FrameApp.h"

#include "TestApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include "clan/Exception.h"
#include "clan/System.h"
#include "platform/MessageBox.h"

#include <stdexcept>

namespace {

// Records every step of Run; throws where asked.
class StepApp : public TestApp {
public:
    // Every overridden hook appends its name here, and Step throws a clan::Exception when the name
    // equals throwAt, so a test can break Run at any chosen step.
    std::vector<std::string> steps;
    std::string throwAt;
    // UpdateMainWindow calls Quit once the counter reaches zero but still records the update, so
    // frames = 2 gives three frames, with the counter seen as 2, 1 and 0.
    int frames = 2;
    std::string boxText, boxCaption;
    // A fake program clock, and how long taking the input takes on it.
    uint64_t* clockUs = nullptr;
    uint64_t inputUs = 0;
    // The millisecond delta each UpdateMainWindow receives.
    std::vector<int> updates;

    void Step(const std::string& s)
    {
        steps.push_back(s);
        if (s == throwAt)
            throw clan::Exception("boom at " + s);
    }
    void InstallCrashHook() override { Step("crash-hook"); }
    void InstallHooks() override { Step("hooks"); }
    void StartModules() override { Step("modules"); }
    void StartEarly() override { Step("early"); }
    void StopModules() override { Step("modules-end"); }
    void InitDisplayTarget() override { Step("display"); }
    void Hook() override { Step("hook"); }
    void CreateWindows() override { Step("windows"); }
    void LoadResources() override { Step("resources"); }
    void InitWindow() override { Step("init-window"); }
    bool HasMainWindow() const override { return true; }
    void TakeInput() override
    {
        Step("input");
        if (clockUs)
            *clockUs += inputUs;
    }
    void UpdateMainWindow(int ms) override
    {
        if (frames-- == 0)
            Quit();
        Step("update");
        updates.push_back(ms);
    }
    void ProcessGuiMessages() override { Step("gui"); }
    void PumpToolkit() override { Step("toolkit"); }
    void CloseScripts() override { Step("scripts-close"); }
    void Shutdown() override { Step("shutdown"); }
};

// Steps before the first frame, in order; kEnd follows the last frame and also follows an
// exception.
const std::vector<std::string> kStart = {"crash-hook", "hooks", "modules", "early", "display",
                                         "hook", "windows", "resources", "init-window"};
const std::vector<std::string> kEnd = {"scripts-close", "shutdown", "modules-end"};

// The first list is taken by value, so calls nest without changing their arguments.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A program folder with this "config.ini" and an application whose own user
// is known.
struct KnownUser {
    TempDir dir;
    TestApp app;
    explicit KnownUser(const std::string& config, const std::string& staticCfg = "")
    {
        if (!staticCfg.empty())
            dir.Write("config/original/StaticCfg.ini", staticCfg);
        dir.Write("bin/config.ini", config);
        // The global settings then read config.ini and the static config from this temporary
        // folder.
        GetGlobalSettings().ParseCommandLine({dir / "bin/tableclient"}, dir / "bin/tableclient");
        app.hasUser = true;
        // As the expansions below show, these give $UserId$ 12, the user name acc, $Nickname$
        // nick, the city id 3 and $SessionKey$ sk.
        app.user = {12, "acc", "nick", 3, "sk"};
    }
};

} // namespace

TEST(FrameApp, StartUpLoopAndShutdownOrder)
{
    StepApp app;
    // The constructed app registers itself as the instance.
    EXPECT_EQ(FrameApp::Instance(), &app);
    // The /RoomToken: argument ends up in the global settings.
    EXPECT_EQ(app.Run({"/opt/game/bin/tableclient", "/RoomToken:tok"}), 0);
    EXPECT_EQ(GetGlobalSettings().GetRoomToken(), "tok");
    auto frame = std::vector<std::string>{"input", "update", "gui", "toolkit"};
    // Three frames of input, update, gui and toolkit between the start and end steps.
    EXPECT_EQ(app.steps, Join(Join(Join(Join(kStart, frame), frame), frame), kEnd));
}

// The frame's time is read after its input is taken: the update then covers
// the time up to its own start, on the clock the input was judged on.
TEST(FrameApp, TheFrameTimeIsReadAfterTheInputIsTaken)
{
    uint64_t now = 1000000;
    // The program clock becomes one in microseconds that only the test moves.
    clan::System::set_clock([&now] { return now; });
    {
        StepApp app;
        app.clockUs = &now;
        app.inputUs = 30000;
        EXPECT_EQ(app.Run({"/opt/game/bin/tableclient"}), 0);
        // Each frame's input adds 30000 microseconds and the time is read after input, so each of
        // the three updates receives 30 ms.
        EXPECT_EQ(app.updates, (std::vector<int>{30, 30, 30}));
    }
    // The default clock comes back so later tests see real time.
    clan::System::set_clock(nullptr);
}

TEST(FrameApp, ExceptionShowsHelpAndShutsDown)
{
    struct Case {
        const char* throwAt;
        std::vector<std::string> before;
    } cases[] = {
        {"windows", {"crash-hook", "hooks", "modules", "early", "display", "hook", "windows"}},
        {"input", Join(kStart, {"input"})},
        {"update", Join(kStart, {"input", "update"})},
        {"gui", Join(kStart, {"input", "update", "gui"})},
    };
    for (const Case& c : cases) {
        StepApp app;
        app.throwAt = c.throwAt;
        // The help box is answered here and shows up as a step.
        platform::SetMessageBoxAnswerer([&app](const std::string& text, const std::string& caption,
                                               platform::MessageBoxButtons) {
            app.steps.push_back("message-box");
            app.boxText = text;
            app.boxCaption = caption;
            return platform::MessageBoxResult::ok;
        });
        // Run still returns 0 after showing the help.
        EXPECT_EQ(app.Run({"/opt/game/bin/tableclient"}), 0);
        EXPECT_EQ(app.steps, Join(Join(c.before, {"message-box"}), kEnd)) << c.throwAt;
        EXPECT_EQ(app.boxCaption, "提示信息");
        EXPECT_EQ(app.boxText, FrameApp::HelpText(std::string("boom at ") + c.throwAt));
        // Cleared so later boxes are not answered through an app that no longer exists.
        platform::SetMessageBoxAnswerer(nullptr);
    }
    const std::string help = FrameApp::HelpText("X");
    // The exception message comes last, after a blank line and a fixed label.
    EXPECT_EQ(help.rfind("\n\n错误详情:X"), help.size() - std::string("\n\n错误详情:X").size());
    EXPECT_EQ(help.rfind("游戏报错,请按以下步骤处理:\n\r1. ", 0), 0u);
}

TEST(FrameApp, ExpandsUrlPlaceholders)
{
    TempDir dir;
    dir.Write("config/original/StaticCfg.ini",
              "[Subsite]\nId=7\nInternalName=en\nName=cn\nDomain=d.example\nUrl=http://u.example\n");
    dir.Write("bin/config.ini", "[config]\ncount=1\nstr0=PageUrl|https://pages.example/any\n");
    GetGlobalSettings().ParseCommandLine({dir / "bin/tableclient"}, dir / "bin/tableclient");
    TestApp app;
    const std::string tmpl = "https://pages.example/$gameid$/$GAME_ID$/$GameKey$/$GAME_CNNAME$/$SubsiteId$/"
                             "$SUBSITE_NAME_EN$/$SubsiteName$/$subsite_domain$/$SubsiteUrl$|$UserId$/$USER_NAME$/"
                             "$Nickname$/$AUDITION_CITYID$/$SessionKey$/$SignKey$/$Other$";
    // With no known user only game and subsite placeholders are filled, whatever their spelling
    // ($gameid$ and $GAME_ID$ give the same value); user placeholders stay as written.
    std::string url = tmpl;
    app.ExpandUrl(url);
    EXPECT_EQ(url, "https://pages.example/408/408/tarq4/Title/7/en/cn/d.example/http://u.example|$UserId$/"
                   "$USER_NAME$/$Nickname$/$AUDITION_CITYID$/$SessionKey$/$SignKey$/$Other$");

    app.hasUser = true;
    app.user = {12, "acc", "nick", 3, "sk"};
    url = tmpl;
    app.ExpandUrl(url);
    // $SignKey$ and unknown names such as $Other$ stay unfilled even with a user.
    EXPECT_EQ(url, "https://pages.example/408/408/tarq4/Title/7/en/cn/d.example/http://u.example|12/acc/nick/3/sk/"
                   "$SignKey$/$Other$");
}

// The user's identity and session key go only into addresses on the hosts
// that "config.ini" names for the game's pages and API; the game's own
// fields go everywhere.
TEST(FrameApp, UserFieldsOnlyForTheGamesHosts)
{
    // PageUrl holds $SubsiteDomain$, and the d.example case shows addresses on that expanded host
    // are trusted; the bare PayPageHost entry grants nothing, as the pay.example.com case shows.
    KnownUser known("[config]\ncount=4\n"
                    "str0=ApiReliefUrl|https://api.example.com/api?k=$SessionKey$\n"
                    "str1=PageUrl|http://$SubsiteDomain$/vip\n"
                    "str2=PayPageHost|pay.example.com\n"
                    "str3=Other|not an address\n",
                    "[Subsite]\nId=7\nDomain=d.example\n");
    TestApp& app = known.app;
    struct Case {
        const char* url;
        const char* expanded;  // null: as it came
    } cases[] = {
        {"https://api.example.com/x?k=$SessionKey$&n=$UserName$", "https://api.example.com/x?k=sk&n=acc"},
        {"HTTPS://API.Example.COM:443/x?id=$UserId$", "HTTPS://API.Example.COM:443/x?id=12"},
        {"http://API.Example.COM:81/x?id=$UserId$", nullptr},
        {"http://d.example/x?id=$UserId$", "http://d.example/x?id=12"},
        {"https://evil.example/?g=$GameId$&k=$SessionKey$", "https://evil.example/?g=408&k=$SessionKey$"},
        {"http://evil.example/?k=$SessionKey$&id=$UserId$&n=$Nickname$", nullptr},
        {"http://api.example.com.evil.example/?k=$SessionKey$", nullptr},
        {"http://api.example.com@evil.example/?k=$SessionKey$", nullptr},
        {"http://evil.example\\@api.example.com/?k=$SessionKey$", nullptr},
        {"http://evil.example/?u=http://api.example.com/&k=$SessionKey$", nullptr},
        {"http://pay.example.com/?k=$SessionKey$", nullptr},
        {"vornix://PopWebDlg:https://api.example.com/?k=$SessionKey$", nullptr},
        {"ftp://api.example.com/?k=$SessionKey$", nullptr},
        {"http://$UserName$.api.example.com/", nullptr},
        {" https://api.example.com/?k=$SessionKey$", nullptr},
        {"https://api.example.com\t/?k=$SessionKey$", nullptr},
    };
    // A null expectation means the whole address stays as it came, game fields included, and the
    // refusal is logged; the https case on another host shows a partial result instead, its game
    // field filled while $SessionKey$ stays.
    for (const Case& c : cases) {
        std::string url = c.url;
        testing::internal::CaptureStderr();
        app.ExpandUrl(url);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(url, c.expanded ? c.expanded : c.url);
        if (!c.expanded) {
            EXPECT_NE(log.find("outside the game's hosts"), std::string::npos) << c.url;
        }
        // No case's log may contain the other host's name.
        EXPECT_EQ(log.find("evil"), std::string::npos) << "the address is not logged: " << log;
    }
}

// Trust and the key go by origin: the scheme, the host and the port (the
// scheme's own when none is given) must be those of a configured address.
// A host configured for https lends nothing to http or to another port.
TEST(FrameApp, TrustAndTheKeyByOrigin)
{
    KnownUser known("[config]\ncount=3\n"
                    "str0=ApiReliefUrl|https://api.example.com/api?k=$SessionKey$\n"
                    "str1=PageUrl|http://pages.example:8080/vip\n"
                    "str2=TaskUrl|http://127.0.0.1:18765/task\n");
    TestApp& app = known.app;
    struct Case {
        const char* url;
        bool trusted;
    } cases[] = {
        {"https://api.example.com/x", true},        // the configured origin
        {"HTTPS://Api.Example.com:443/x", true},     // its port named
        {"http://api.example.com/x", false},         // the same host over http
        {"http://api.example.com:443/x", false},     // http on the https port
        {"https://api.example.com:8443/x", false},   // the same host on another port
        {"http://pages.example:8080/x", true},
        {"http://pages.example:08080/x", true},      // the same port
        {"http://pages.example/x", false},           // http's own port, not the configured one
        {"https://pages.example:8080/x", false},     // https on the configured http port
        {"http://pages.example:99999/x", false},     // no port at all
        {"http://127.0.0.1:18765/other", true},      // the run's stand-in
        {"http://127.0.0.1:18766/task", false},
        {"http://127.0.0.1/task", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // IsGameAddress and the expansion must agree: a trusted origin gets both query fields
        // filled, any other gets neither. Per the cases, 08080 equals 8080, 99999 is no port, and
        // naming 443 for https equals giving none.
        EXPECT_EQ(app.IsGameAddress(c.url), c.trusted);
        std::string url = std::string(c.url) + "?k=$SessionKey$&id=$UserId$";
        testing::internal::CaptureStderr();
        app.ExpandUrl(url);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(url, std::string(c.url) + (c.trusted ? "?k=sk&id=12" : "?k=$SessionKey$&id=$UserId$"));
    }
}

namespace {

// Records the three actions OnWebNavigate can take instead of performing them.
class WebApp : public TestApp {
public:
    std::vector<std::string> actions;
    void CloseBrowserWindow(void*) override { actions.push_back("close"); }
    void ForwardWebCommand(const std::string& url) override { actions.push_back("forward " + url); }
    void OpenWebWindow(const std::string& url, int w, int h) override
    {
        actions.push_back("open " + url + " " + std::to_string(w) + "x" + std::to_string(h));
    }
};

} // namespace

TEST(FrameApp, WebNavigationCommands)
{
    // Its address is passed as the browser window pointer; the cases without a browser pass null.
    int widget = 0;
    struct Case {
        std::string url;
        bool withBrowser;
        bool handled;
        std::string action;
    } cases[] = {
        {"", true, false, ""},
        {"http://example.com/", true, false, ""},
        {"Vornix://", true, false, ""},
        {"  vornix://closemyself/ ", true, true, "close"},
        {"Vornix://CloseMyself", false, true, ""},
        {"VORNIX://PopWebDlg:http://a.example/page/", true, true, "open http://a.example/page 400x300"},
        {"Vornix://popwebdlg", true, true, "open  400x300"},
        {"Vornix://Recharge:5", true, true, "forward Vornix://Recharge:5"},
    };
    // Per the cases: the scheme matches ignoring case after spaces are trimmed; the scheme alone
    // or an ordinary address is not handled; closing counts as handled even with no browser, but
    // then does nothing; PopWebDlg opens its address at 400x300 with the trailing slash dropped,
    // even when the address is empty; any other command is forwarded whole.
    for (const Case& c : cases) {
        WebApp app;
        EXPECT_EQ(app.OnWebNavigate(c.url, c.withBrowser ? &widget : nullptr), c.handled) << c.url;
        EXPECT_EQ(app.actions, c.action.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.action})
            << c.url;
    }
}
