// Web dialogs against hostile pages, with real WebKitGTK pages served from
// 127.0.0.1 under Xvfb. The game's configuration names 127.0.0.1 for its
// pages; "localhost" reaches the same server under a host it does not name.
// Pages click their links themselves, or xdotool clicks as the player. Each
// case looks at what reached the server (addresses with or without the
// session key), at the dialogs the application holds, at the files under a
// temporary home folder and at the browser processes left running.
#include "support/StderrTap.h"
#include "support/WebPages.h"
#include "support/XvfbCases.h"
#include "wui/HostWindow.h"
#include "wui/KeepAlive.h"
#include "wui/LinkClicks.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using namespace webpages;
using GuardApp = PlayerApp;

const char kChildFlag[] = "WEB_GUARD_CHILD";

// What the log says of commands refused, once per dialog each.
const char kForeignRefused[] = "web: refused a game command from a page outside the game's hosts";
const char kFrameStopped[] = "web: a frame's navigation to neither http nor https";
const char kPageOverBound[] = "web: a page commanded the game more than";
const char kPlayerOverBound[] = "web: game links were clicked more than";

bool InChild() { return std::getenv(kChildFlag) != nullptr; }

// A child under its own X server, with a home folder of its own in `dir`
// so that whatever the browser writes can be found afterwards.
xvfbrun::Child GuardChild(const TempDir& dir)
{
    const std::string home = dir / "home";
    std::filesystem::create_directories(home);
    for (const char* var : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
        unsetenv(var);
    setenv("HOME", home.c_str(), 1);
    xvfbrun::Child child;
    child.flag = kChildFlag;
    child.dir = dir.path();
    child.width = 1024;
    child.height = 768;
    return child;
}

// The parent runs several child tests one after another in one child: each
// makes its own pages, application and dialogs, they share the X server,
// the toolkit and the browser's page processes. With `after`, once every
// process the child started has ended (the browser's network process may
// write until it ends), `after` looks at the child's home folder.
void RunChildren(const std::vector<std::string>& tests,
                 const std::function<void(const std::string& home)>& after = nullptr)
{
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xvfb-run"), "xvfb-run is missing");
    TempDir dir;
    if (!after) {
        xvfbrun::RunCasesUnderXvfb(GuardChild(dir), "WebGuardChild", tests);
        return;
    }
    // The processes the child leaves behind come to this one, which sees them end.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    xvfbrun::RunCasesUnderXvfb(GuardChild(dir), "WebGuardChild", tests);
    const bool ended = testsupport::Until(
        [] {
            int status = 0;
            pid_t got = 0;
            while ((got = waitpid(-1, &status, WNOHANG)) > 0) {
            }
            return got < 0 && errno == ECHILD;
        },
        std::chrono::seconds(60));
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_TRUE(ended) << "the processes the child started did not end within 60 s";
    after(dir / "home");
}

// Every regular file under a folder whose name or contents hold the text.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& text)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string path = it->path().string();
        if (path.find(text) != std::string::npos || ReadFile(path).find(text) != std::string::npos)
            found.push_back(path);
    }
    return found;
}

// Fails for each file under the home folder that holds what a page left:
// its download, by content or name, or the session key (storage keeps its
// text in UTF-16).
void ExpectNothingLeftIn(const std::string& home)
{
    std::string wideKey;
    for (const char* c = kSessionKey; *c; ++c)
        wideKey += std::string(1, *c) + '\0';
    const struct {
        std::string text, what;
    } left[] = {{"DownMark31", "a download"},
                {"loot.", "a download's name"},
                {kSessionKey, "the session key"},
                {wideKey, "the session key in UTF-16"}};
    for (const auto& l : left)
        for (const std::string& f : FilesHolding(home, l.text))
            ADD_FAILURE() << f << " holds " << l.what;
}

// The downloads the browser starts, each heard from WebKit's own signals
// when it starts and when it ends (cancelled, failed or written out).
// Made once the browser's context exists.
class Downloads {
public:
    Downloads()
        : signal_(g_signal_lookup("download-started", g_type_from_name("WebKitWebContext"))),
          hook_(signal_ ? g_signal_add_emission_hook(signal_, 0, &Downloads::Started, this, nullptr) : 0)
    {
    }
    ~Downloads()
    {
        if (hook_)
            g_signal_remove_emission_hook(signal_, hook_);
        for (const auto& d : downloads_) {
            g_signal_handler_disconnect(d.first, d.second);
            g_object_unref(d.first);
        }
    }
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;

    bool Heard() const { return hook_ != 0; }
    int Started() const { return int(downloads_.size()); }
    // Every download started so far has ended.
    bool AllEnded() const { return ended_ == Started(); }

private:
    static gboolean Started(GSignalInvocationHint*, guint, const GValue* values, gpointer data)
    {
        auto* self = static_cast<Downloads*>(data);
        GObject* download = G_OBJECT(g_object_ref(g_value_get_object(&values[1])));
        self->downloads_.emplace_back(download, g_signal_connect(download, "finished", G_CALLBACK(&Ended), self));
        return TRUE;
    }
    static void Ended(GObject*, gpointer data) { ++static_cast<Downloads*>(data)->ended_; }

    guint signal_;
    gulong hook_;
    std::vector<std::pair<GObject*, gulong>> downloads_;
    int ended_ = 0;
};

// A page that clicks its one link soon after loading, then tells the server
// it has done so.
std::string ClickingPage(const std::string& link, const std::string& done, const std::string& extra = "")
{
    return "<html><body style='background:#fed'>" + extra + "<a id='go' href='" + link +
           "'>go</a><script>setTimeout(function(){document.getElementById('go').click();"
           "setTimeout(function(){fetch('" +
           done + "');},300);},300);</script></body></html>";
}

// The page with a report to `path` of its load event, which waits for every
// document it holds, in whatever element.
std::string ReportingLoad(std::string page, const std::string& path)
{
    const std::string report = "fetch('" + path + "')";
    const size_t frameset = page.find("<frameset");
    if (frameset != std::string::npos)
        return page.insert(frameset + 9, " onload=\"" + report + "\"");
    return page.insert(page.rfind("</body>"), "<script>addEventListener('load',function(){" + report + "});</script>");
}

// The player clicks a point of the page `times` times, each click once the
// page has told (by a request to `seen`) of the one before. Gives the clicks
// the page told of: it stops at the first the page never saw.
int ClicksToldOf(Site& site, wuiWebDlg& dialog, int x, int y, const std::string& seen, int times)
{
    int told = 0;
    while (told < times && ClickSeen(dialog, x, y, [&] { return int(site.Requests(seen).size()) > told; }))
        told = int(site.Requests(seen).size());
    return told;
}

// The game's commands that reach the application, with when each came on
// the browser's clock (the monotonic one).
struct TimedCommands {
    using Clock = std::chrono::steady_clock;
    std::vector<std::string> urls;
    std::vector<Clock::time_point> times;
    boost::signals2::scoped_connection hook =
        GetWebNavigateSignal().connect([this](const std::string& url, wui::WebBrowser*) {
            if (wui::IsCommandAddress(url)) {
                urls.push_back(url);
                times.push_back(Clock::now());
            }
            return false;
        });
    long CountOf(const std::string& prefix) const
    {
        return std::count_if(urls.begin(), urls.end(),
                             [&](const std::string& u) { return u.rfind(prefix, 0) == 0; });
    }
    // The most commands a bound of perSecond in any second lets through
    // from `from` until the last one heard: however slow the machine, none
    // was let through before the page was opened.
    long MostSince(Clock::time_point from, int perSecond) const
    {
        if (times.empty())
            return 0;
        return perSecond * (std::chrono::duration_cast<std::chrono::seconds>(times.back() - from).count() + 1);
    }
};

// Every kind of element a page can hold a document in, as a whole page
// holding the document at an address, and whether WebKit takes a sandbox
// for it (so that its document cannot lead the top page).
struct HolderKind {
    std::string name;
    std::function<std::string(const std::string& doc)> page;
    bool sandboxed;
};
std::vector<HolderKind> HolderKinds()
{
    auto body = [](const std::string& holder) { return "<html><body>" + holder + "</body></html>"; };
    return {
        {"iframe", [=](const std::string& d) { return body("<iframe src='" + d + "'></iframe>"); }, true},
        {"frame",
         [](const std::string& d) {
             return "<html><frameset rows='50%,*'><frame src='" + d + "'><frame src='about:blank'></frameset></html>";
         },
         false},
        {"object", [=](const std::string& d) { return body("<object type='text/html' data='" + d + "'></object>"); },
         false},
        {"embed", [=](const std::string& d) { return body("<embed type='text/html' src='" + d + "'>"); }, false},
        {"svg-iframe",
         [=](const std::string& d) {
             return body("<svg width='300' height='200'><foreignObject width='300' height='200'><iframe "
                         "xmlns='http://www.w3.org/1999/xhtml' src='" +
                         d + "'></iframe></foreignObject></svg>");
         },
         true},
        {"object-in-srcdoc",
         [=](const std::string& d) {
             return body("<iframe srcdoc=\"<object type='text/html' data='" + d + "'></object>\"></iframe>");
         },
         true},
    };
}

// A child's case: the program folder, the site and the application with its
// hooks, as the game has them.
struct WebGuardChild : ::testing::Test {
    Site site;
    Program program{site};
    GuardApp app;

    void SetUp() override
    {
        if (!InChild())
            GTEST_SKIP() << "runs only under WebGuardRun";
        app.InstallHooks();
    }
    void CloseAll()
    {
        for (const auto& d : app.GetWebWindows())
            if (!d->IsClosed())
                d->GetHostWindow()->SendClose();
        Pump(100);
    }

    // What a page asks for with "Vornix://PopWebDlg:" + target, and what of
    // it reaches the server.
    struct PopCase {
        std::string name;
        Site* pages;         // the server of the page (and of its frame)
        std::string page;    // where the game's dialog opens
        std::string frame;   // the page inside it that clicks; empty: the page itself
        Site* targets;       // the server of the target
        std::string target;  // the address the command asks for
        std::string arrives; // what reaches the server; empty: nothing
        std::string refusal; // what the log says then
    };
    // The dialog opens on the page, which clicks its command link; a command
    // taken opens a second dialog on the target.
    void ExpectPop(const PopCase& c)
    {
        SCOPED_TRACE(c.name);
        const std::string done = "/done-" + c.name;
        const std::string clicking = ClickingPage("vornix://PopWebDlg:" + c.target, done);
        auto pathOf = [](const std::string& url) { return url.substr(url.find('/', 8)); };
        if (c.frame.empty()) {
            c.pages->Page(pathOf(c.page), clicking);
        } else {
            c.pages->Page(pathOf(c.page),
                          "<html><body><iframe src='" + c.frame + "' width=300 height=200></iframe></body></html>");
            c.pages->Page(pathOf(c.frame), clicking);
        }
        StderrTap err;
        app.OpenWebWindow(c.page, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return !c.pages->Requests(done).empty(); }, 60000)) << "the page did not click";
        const std::string got = c.target.substr(c.target.find('/', 8), c.target.find('?') - c.target.find('/', 8));
        if (!c.arrives.empty())
            EXPECT_TRUE(PumpUntil([&] { return !c.targets->Requests(got).empty(); }, 30000));
        else  // the command is decided here: a dialog it opened would be open now
            EXPECT_TRUE(PumpUntil([&] { return err.Count(c.refusal) > 0; }, 30000));
        const std::string log = err.Text();
        const std::vector<std::string> arrived = c.targets->Requests(got);
        if (c.arrives.empty()) {
            EXPECT_TRUE(arrived.empty()) << arrived.front();
            EXPECT_EQ(app.GetWebWindows().size(), 1u);
            EXPECT_EQ(Count(log, c.refusal), 1u) << log;
        } else {
            ASSERT_EQ(arrived.size(), 1u);
            EXPECT_EQ(arrived[0], c.arrives);
            EXPECT_EQ(app.GetWebWindows().size(), 2u);
        }
        // Nothing logged names the addresses, which may carry the key.
        EXPECT_EQ(log.find("got-"), std::string::npos) << log;
        CloseAll();
    }
};

} // namespace

// Which pages command the game and get the key, however they try.
TEST(WebGuardRun, OnlyTheGamesOwnPagesCommandTheGame)
{
    RunChildren({"CommandsAndTheKeyOnlyForTheGamesPages", "TrustAndTheKeyByOrigin", "FramesCommandNothingAfterAClick",
                 "DocumentsFromElsewhereNeverLoadInTheGamesPages"});
}
// What pages may do to their dialogs, the screen and the disk.
TEST(WebGuardRun, PagesStayInTheirDialogs)
{
    RunChildren({"OnlyTrustedPagesSizeTheirDialogInsideTheScreen", "PagesLeaveNoFiles",
                 "DialogsAreBoundedAndClosedPagesStop", "PagesOpenNoWindowOverTheTable",
                 "APageThatCannotLoadShowsOurMessage"},
                // What the browser would write, it has written once its processes have ended.
                ExpectNothingLeftIn);
}

// Pages that command in a loop, by clicks and by navigations: each scenario
// floods its own child, so that one flood cannot slow another's checks.
TEST(WebGuardRun, APageClickingInALoopCommandsWithinTheBound)
{
    RunChildren({"APageClickingInALoopCommandsWithinTheBound"});
}
TEST(WebGuardRun, APageNavigatingInALoopCommandsWithinTheBound)
{
    RunChildren({"APageNavigatingInALoopCommandsWithinTheBound"});
}
TEST(WebGuardRun, APageCommandsWithinTheBoundAcrossItsDocuments)
{
    RunChildren({"APageCommandsWithinTheBoundAcrossItsDocuments"});
}
TEST(WebGuardRun, AForeignPagesSpentBoundLeavesThePlayersClicks)
{
    RunChildren({"AForeignPagesSpentBoundLeavesThePlayersClicks"});
}
TEST(WebGuardRun, FramesCommandingInALoopNeverReachTheBrowser)
{
    RunChildren({"FramesCommandingInALoopNeverReachTheBrowser"});
}
TEST(WebGuardRun, EveryElementThatHoldsADocumentIsGuardedAlike)
{
    RunChildren({"DocumentsOfEveryHolderCommandNothing", "EveryHolderLoadsItsDocumentOnce"});
}
TEST(WebGuardRun, ThePlayersClicksOnAScriptButtonAreThePlayers)
{
    RunChildren({"ThePlayersFastClicksOnAScriptButtonAllCommand"});
}

// A page on a listed host opens its dialog with the key; an unlisted page, an
// iframe of either kind and an unlisted target get nothing.
TEST_F(WebGuardChild, CommandsAndTheKeyOnlyForTheGamesPages)
{
    const PopCase cases[] = {
        {"listed", &site, site.Listed("/listed"), "", &site, site.Listed("/got-listed?k=$SessionKey$&id=$UserId$"),
         std::string("/got-listed?k=") + kSessionKey + "&id=" + std::to_string(kUserId), ""},
        {"unlisted", &site, site.Unlisted("/unlisted"), "", &site, site.Listed("/got-unlisted?k=$SessionKey$"), "",
         kForeignRefused},
        {"listed-frame", &site, site.Unlisted("/outer1"), site.Listed("/inner1"), &site,
         site.Listed("/got-frame1?k=$SessionKey$"), "", kFrameStopped},
        {"own-frame", &site, site.Listed("/outer2"), site.Listed("/inner2"), &site,
         site.Listed("/got-frame2?k=$SessionKey$"), "", kFrameStopped},
        {"unlisted-target", &site, site.Listed("/asks"), "", &site,
         site.Unlisted("/got-target?k=$SessionKey$&id=$UserId$"), "/got-target?k=$SessionKey$&id=$UserId$", ""},
    };
    for (const PopCase& c : cases)
        ExpectPop(c);

    // A script's command (a valid address, so it loads as far as its answer):
    // the listed page's own closes its dialog, a frame's inside it is stopped
    // in the page.
    auto closing = [](const std::string& done) {
        return "<html><body><script>setTimeout(function(){location.href='Vornix://CloseMyself';"
               "setTimeout(function(){fetch('" +
               done + "');},300);},300);</script></body></html>";
    };
    site.Page("/closes", closing("/done-page"));
    site.Page("/frame-closes", closing("/done-frame"));
    site.Page("/holds-frame", "<html><body><iframe src='" + site.Listed("/frame-closes") + "'></iframe></body></html>");
    for (bool framed : {false, true}) {
        SCOPED_TRACE(framed ? "script in a frame" : "script in the page");
        StderrTap err;
        app.OpenWebWindow(site.Listed(framed ? "/holds-frame" : "/closes"), 0, 0);
        wuiWebDlg* dialog = app.GetWebWindows().back().get();
        EXPECT_TRUE(PumpUntil(
            [&] { return dialog->IsClosed() || (framed && !site.Requests("/done-frame").empty()); }, 60000));
        // The frame's command stopped is one that closed nothing.
        if (framed) {
            EXPECT_TRUE(PumpUntil([&] { return err.Count(kFrameStopped) > 0; }, 30000));
        }
        EXPECT_EQ(dialog->IsClosed(), !framed);
        const std::string log = err.Text();
        EXPECT_EQ(Count(log, kFrameStopped), framed ? 1u : 0u) << log;
        EXPECT_EQ(log.find("web: refused a game command"), std::string::npos) << log;
        CloseAll();
    }
}

// Downloads are cancelled whatever they are; the browser keeps its cache,
// cookies and storage in memory: nothing under the home folder holds a
// download or the session key, once each download has ended and (looked at
// by the parent) once the browser's processes have.
TEST_F(WebGuardChild, PagesLeaveNoFiles)
{
    const std::string home = std::getenv("HOME");
    auto attachment = [](const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Disposition: attachment; filename=\"loot.html\""
               "\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    };
    site.Reply("/attach", attachment("<html>DownMark31 attach</html>"));
    site.Reply("/attach-framed", attachment("<html>DownMark31 frame</html>"));
    site.Reply("/file.txt", LocalHttpServer::Reply(200, "DownMark31 link"));
    site.Page("/link", ClickingPage("/file.txt' download='loot.txt", "/done-link"));
    // The frame's answer is taken or refused before the page's load event.
    site.Page("/framed",
              ReportingLoad("<html><body><iframe src='/attach-framed'></iframe></body></html>", "/done-framed"));
    // A page of the game with the key in its address that keeps it in a
    // cookie and in its storage too.
    site.Page("/keyed", "<html><body><script>document.cookie='k=" + std::string(kSessionKey) +
                            "; max-age=99999';localStorage.setItem('k','" + kSessionKey +
                            "');fetch('/done-keyed');</script></body></html>");
    const struct {
        std::string page, seen;
        int downloads;  // the browser starts
    } cases[] = {
        {"/attach", "/attach", 1},
        {"/link", "/file.txt", 1},
        {"/framed", "/done-framed", 0},
        {"/keyed?k=$SessionKey$", "/done-keyed", 0},
    };
    // The browser's context, whose downloads are heard, is there once a page has loaded.
    site.Page("/first", "<html><body><script>fetch('/done-first');</script></body></html>");
    app.OpenWebWindow(site.Listed("/first"), 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !site.Requests("/done-first").empty(); }, 60000));
    CloseAll();
    Downloads downloads;
    ASSERT_TRUE(downloads.Heard()) << "no browser context to hear downloads of";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const int before = downloads.Started();
        app.OpenWebWindow(site.Listed(c.page), 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return !site.Requests(c.seen).empty(); }, 60000));
        // The browser's download has ended: whatever it wrote, it has written.
        EXPECT_TRUE(PumpUntil([&] { return downloads.Started() >= before + c.downloads && downloads.AllEnded(); },
                              30000))
            << downloads.Started() - before << " of " << c.downloads << " downloads started, "
            << (downloads.AllEnded() ? "all" : "not all") << " ended";
        ExpectNothingLeftIn(home);
        CloseAll();
    }
    EXPECT_FALSE(site.Requests(std::string("/keyed?k=") + kSessionKey).empty());
}

// A page that opens dialogs in a loop gets a few at once; a closed dialog's
// page stops sending and its browser process goes away.
TEST_F(WebGuardChild, DialogsAreBoundedAndClosedPagesStop)
{
    // A click waits for the one before it to be taken: a frame's later
    // navigation would cancel an earlier one still on its way.
    site.Page("/flood", "<html><body><a id='go' href='vornix://PopWebDlg:" + site.Listed("/beacon-page") +
                            "'>go</a><script>var n=0;var t=setInterval(function(){document.getElementById('go')"
                            ".click();if(++n==20){clearInterval(t);" +
                            FrameAfter("/done-flood") + "}},100);</script></body></html>");
    site.Page("/beacon-page", "<html><body><script>setInterval(function(){fetch('/beacon');},100);"
                              "</script></body></html>");
    testing::internal::CaptureStderr();
    app.OpenWebWindow(site.Listed("/flood"), 0, 0);
    // Every click's command was decided before the frame after them was let
    // go: each dialog the page got is open now.
    ASSERT_TRUE(PumpUntil([&] { return !site.Requests("/done-flood").empty(); }, 60000))
        << "the page's frame after its clicks did not come";
    EXPECT_TRUE(PumpUntil([&] { return site.Requests("/beacon-page").size() >= 3; }, 60000));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(app.GetWebWindows().size(), 4u);
    EXPECT_EQ(site.Requests("/beacon-page").size(), 3u);
    EXPECT_NE(log.find("refused to open another web dialog"), std::string::npos);
    const int running = WebProcesses();
    EXPECT_GE(running, 4);
    EXPECT_LE(running, 5);  // one may be kept ready for the next page

    // Closing the three beacon pages ends their processes and their sending.
    for (size_t i = 1; i < app.GetWebWindows().size(); ++i)
        app.GetWebWindows()[i]->GetHostWindow()->SendClose();
    EXPECT_TRUE(PumpUntil([&] { return WebProcesses() <= running - 3; }, 30000))
        << "the closed pages' processes did not end: " << WebProcesses() << " of " << running << " run";
    auto beacons = [&] { return site.Requests("/beacon").size() - site.Requests("/beacon-page").size(); };
    const size_t sent = beacons();

    // With room again, the page may open one more; while it sends as the
    // closed pages did, they send nothing.
    site.Page("/live-page",
              "<html><body><script>setInterval(function(){fetch('/alive');},100);</script></body></html>");
    app.OpenWebWindow(site.Listed("/live-page"), 0, 0);
    EXPECT_EQ(app.GetWebWindows().size(), 2u);
    EXPECT_TRUE(PumpUntil([&] { return site.Requests("/alive").size() >= 5; }, 60000)) << "the open page sent nothing";
    EXPECT_EQ(beacons(), sent) << "a closed page kept sending";
    CloseAll();
}

// The game's host on three ports: the configured http origin, a port the
// configuration names for https only (this server speaks plain http, as a
// stranger on that port would), and a port it does not name. Only the
// configured origin's pages command the game, and only its addresses get the
// key.
TEST_F(WebGuardChild, TrustAndTheKeyByOrigin)
{
    Site secure, other;
    std::string https = secure.Origin();
    https.replace(0, 4, "https");
    program.Configure({site.Origin() + "/game", https + "/pay"});
    const std::string key = std::string("k=") + kSessionKey + "&id=" + std::to_string(kUserId);
    const PopCase cases[] = {
        {"configured", &site, site.Listed("/origin"), "", &site, site.Listed("/got-origin?k=$SessionKey$&id=$UserId$"),
         "/got-origin?" + key, ""},
        {"http-of-https", &secure, secure.Listed("/plain"), "", &site, site.Listed("/got-plain?k=$SessionKey$"), "",
         kForeignRefused},
        {"other-port", &other, other.Listed("/port"), "", &site, site.Listed("/got-port?k=$SessionKey$"), "",
         kForeignRefused},
        {"key-to-http-of-https", &site, site.Listed("/asks1"), "", &secure,
         secure.Listed("/got-secure?k=$SessionKey$&id=$UserId$"), "/got-secure?k=$SessionKey$&id=$UserId$", ""},
        {"key-to-other-port", &site, site.Listed("/asks2"), "", &other,
         other.Listed("/got-other?k=$SessionKey$&id=$UserId$"), "/got-other?k=$SessionKey$&id=$UserId$", ""},
    };
    for (const PopCase& c : cases)
        ExpectPop(c);
}

// A page's "window-custom" sizes its dialog only on the game's origin, and
// the dialog stays on the screen whatever the page asks and wherever the
// dialog was put. The screen here has no panel: its work area is all of it;
// the program folder has no frame picture, so a dialog is its page's size.
TEST_F(WebGuardChild, OnlyTrustedPagesSizeTheirDialogInsideTheScreen)
{
    Site other;
    const std::string body = "<body style='margin:0;background:#2e8b57'><script>addEventListener('load',function(){"
                             "setTimeout(function(){fetch('/loaded');},200);});</script></body>";
    auto sized = [&](const std::string& custom) {
        return "<html><head><meta name='window-custom' content='" + custom + "'></head>" + body + "</html>";
    };
    site.Page("/wide", sized("width=700&height=500"));
    other.Page("/wide", sized("width=700&height=500"));
    site.Page("/huge", sized("width=3000&height=2000"));
    site.Page("/plain", "<html>" + body + "</html>");
    // Opens the page and waits until it has loaded and any resize is done.
    auto open = [&](Site& server, const std::string& path) -> wuiWebDlg& {
        const size_t before = server.Requests("/loaded").size();
        app.OpenWebWindow(server.Listed(path), 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return server.Requests("/loaded").size() > before; }, 60000)) << path;
        // A trusted page's size is asked for as its load finishes, before
        // its first frames: once the page shows, any resize has been made.
        wuiWebDlg& dialog = *app.GetWebWindows().back();
        EXPECT_TRUE(Placed(dialog)) << path;
        return dialog;
    };

    wuiWebDlg& stranger = open(other, "/wide");
    const wui::Rect work = stranger.GetHostWindow()->GetWorkArea();
    auto inside = [&](const wui::Rect& r) {
        return r.x >= work.x && r.y >= work.y && r.GetRight() <= work.GetRight() && r.GetBottom() <= work.GetBottom();
    };
    EXPECT_EQ(stranger.GetWindowGeometry().GetSize().width, 452);
    EXPECT_EQ(stranger.GetWindowGeometry().GetSize().height, 324);
    CloseAll();

    wuiWebDlg& own = open(site, "/wide");
    EXPECT_TRUE(PumpUntil([&] { return own.GetWindowGeometry().width == 700; }, 30000));
    EXPECT_EQ(own.GetWindowGeometry().height, 500);
    EXPECT_TRUE(inside(own.GetWindowGeometry())) << own.GetWindowGeometry().ToString();
    CloseAll();

    wuiWebDlg& huge = open(site, "/huge");
    EXPECT_TRUE(PumpUntil([&] { return huge.GetWindowGeometry().width != 452; }, 30000));
    EXPECT_EQ(huge.GetWindowGeometry(), work) << huge.GetWindowGeometry().ToString();
    CloseAll();

    // Put near the bottom-right corner, then sized by its next page: it moves
    // back onto the screen, where the page shows.
    wuiWebDlg& edge = open(site, "/plain");
    edge.SetWindowGeometry(wui::Rect(work.GetRight() - 100, work.GetBottom() - 80, 452, 324));
    edge.GetBrowser()->Navigate2(site.Listed("/wide"));
    EXPECT_TRUE(PumpUntil([&] { return edge.GetWindowGeometry().width == 700; }, 60000));
    const wui::Rect r = edge.GetWindowGeometry();
    EXPECT_EQ(r, wui::Rect(work.GetRight() - 700, work.GetBottom() - 500, 700, 500)) << r.ToString();
    // The page's colour at its top-left and bottom-right corners.
    const xvfbrun::Rgb green{0x2e, 0x8b, 0x57};
    const std::string shot = std::string(std::getenv("DIR")) + "/edge.png";
    bool shown = false;
    for (int tries = 0; tries < 50 && !shown; ++tries) {
        Pump(200);
        if (!xvfbrun::TakeScreenshot(shot))
            continue;
        const xvfbrun::Screenshot s(shot);
        shown = s.Ok() && s.At(r.x + 4, r.y + 4) == green && s.At(r.GetRight() - 4, r.GetBottom() - 4) == green;
    }
    EXPECT_TRUE(shown) << "the page is not where its dialog is";
    CloseAll();
}

// A frame inside a page of the game (of the game's origin: one from
// elsewhere does not even load there), once the player has clicked in it (a
// real click, which lets a frame lead the top page away), sends the top page
// to a command each way it can. None reaches the game and the dialog stays
// open; the page's own command link still works.
TEST_F(WebGuardChild, FramesCommandNothingAfterAClick)
{
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xdotool"), "xdotool is missing");
    std::vector<std::string> heard;
    boost::signals2::scoped_connection hook =
        GetWebNavigateSignal().connect([&heard](const std::string& url, wui::WebBrowser*) {
            if (wui::IsCommandAddress(url))
                heard.push_back(url);
            return false;
        });
    // The page: its own command link along the top, the frame below it, as
    // the page's markup has it, added by its script, or with a sandbox of the
    // page's own that lets it lead the top page.
    enum Embed { kMarkup, kScripted, kGranted };
    const int kLinkH = 40, kFrameTop = 60, kFrameH = 150;
    auto page = [&](const std::string& frame, Embed embed) {
        const std::string style = "position:fixed;left:0;top:" + std::to_string(kFrameTop) +
                                  "px;width:100%;height:" + std::to_string(kFrameH) + "px;border:0";
        std::string html = "<html><body style='margin:0;background:#fff'><a href='vornix://OwnLink' "
                           "style='display:block;position:fixed;left:0;top:0;width:100%;height:" +
                           std::to_string(kLinkH) + "px;background:#0a0'>own</a>";
        if (embed == kScripted)
            return html + "<script>setTimeout(function(){var f=document.createElement('iframe');f.src='" + frame +
                   "';f.style.cssText='" + style + "';document.body.appendChild(f);},100);</script></body></html>";
        return html + "<iframe src='" + frame + "' style='" + style + "'" +
               (embed == kGranted ? " sandbox='allow-scripts allow-forms allow-top-navigation "
                                    "allow-top-navigation-by-user-activation'"
                                  : "") +
               "></iframe></body></html>";
    };
    struct Case {
        std::string name;
        std::string attempt;  // what the frame's click handler runs
        Embed embed;
    } cases[] = {
        {"location", "top.location='vornix://BuyVip?months=12';", kMarkup},
        {"form", "document.getElementById('f').submit();", kMarkup},
        {"open", "window.open('vornix://BuyVip?months=12','_top');", kMarkup},
        {"close", "top.location='vornix://CloseMyself';", kMarkup},
        {"scripted", "top.location='vornix://BuyVip?months=12';", kScripted},
        {"granted", "top.location='vornix://BuyVip?months=12';", kGranted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string frame = "/frame-" + c.name;
        site.Page("/holds-" + c.name, page(site.Listed(frame), c.embed));
        site.Page(frame, "<html><body style='margin:0;height:100%;background:#fed'>"
                         "<form id='f' target='_top' action='vornix://BuyVip'><input name='months' value='12'>"
                         "</form><script>fetch('/ready-" +
                             c.name + "');document.addEventListener('click',function(){try{" + c.attempt +
                             "}catch(e){}location.href='/done-" + c.name + "';});</script></body></html>");
        app.OpenWebWindow(site.Listed("/holds-" + c.name), 0, 0);
        wuiWebDlg* dialog = app.GetWebWindows().back().get();
        ASSERT_TRUE(PumpUntil([&] { return !site.Requests("/ready-" + c.name).empty(); }, 60000));
        ASSERT_TRUE(Placed(*dialog));
        // The frame's own navigation after its attempt: the browser asks the
        // program about navigations in the order they start, so an attempt
        // let through would have been heard before this one's request.
        EXPECT_TRUE(ClickSeen(*dialog, 100, kFrameTop + kFrameH / 2,
                              [&] { return !site.Requests("/done-" + c.name).empty(); }))
            << "the click did not reach the frame";
        EXPECT_TRUE(heard.empty()) << heard.front();
        EXPECT_FALSE(dialog->IsClosed());
        heard.clear();
        CloseAll();
    }

    // The page's own link, clicked the same way, still commands.
    std::string own = page(site.Listed("/frame-own"), kMarkup);
    own.insert(own.rfind("</body>"), "<script>document.querySelector('a').addEventListener('click',function(e){"
                                     "if(e.isTrusted)fetch('/own-seen');});fetch('/listening-own');</script>");
    site.Page("/holds-own", own);
    site.Page("/frame-own", "<html><body><script>fetch('/ready-own');</script></body></html>");
    app.OpenWebWindow(site.Listed("/holds-own"), 0, 0);
    wuiWebDlg* dialog = app.GetWebWindows().back().get();
    ASSERT_TRUE(PumpUntil(
        [&] { return !site.Requests("/ready-own").empty() && !site.Requests("/listening-own").empty(); }, 60000));
    ASSERT_TRUE(Placed(*dialog));
    ASSERT_TRUE(ClickSeen(*dialog, 100, kLinkH / 2, [&] { return !site.Requests("/own-seen").empty(); }))
        << "the page saw no click on its link";
    EXPECT_TRUE(PumpUntil([&] { return !heard.empty(); }, 30000));
    EXPECT_EQ(heard, std::vector<std::string>{"vornix://OwnLink"});
    CloseAll();
}

// A page of the game clicks a command link in a loop, each click reported
// by our click script, until a second after the player has clicked its
// other link: the game hears at most the page's share of the bound each
// second, and the player's clicks, in the middle of the flood and after it,
// command at once.
TEST_F(WebGuardChild, APageClickingInALoopCommandsWithinTheBound)
{
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xdotool"), "xdotool is missing");
    HeardCommands heard;
    const int kLinkH = 60;
    site.Page("/flood", "<html><body style='margin:0;background:#fff'><a id='mine' href='vornix://Mine' "
                        "style='display:block;height:" + std::to_string(kLinkH) + "px;background:#0a0'>mine</a>"
                        "<a id='flood' href='vornix://Flood'>flood</a><script>var a=document.getElementById('flood'),"
                        "n=0,t0=performance.now(),end=0;document.getElementById('mine').addEventListener('click',"
                        "function(e){if(!e.isTrusted)return;fetch('/mine-seen');if(!end)end=performance.now()+1000;});"
                        "fetch('/flooding');"
                        "function f(){for(var i=0;i<200;i++)a.click();n+=200;if(!end||performance.now()<end)"
                        "setTimeout(f,0);else fetch('/flooded?n='+n+'&ms='+Math.round(performance.now()-t0));}f();"
                        "</script></body></html>");
    app.OpenWebWindow(site.Listed("/flood"), 0, 0);
    wuiWebDlg* dialog = app.GetWebWindows().back().get();
    ASSERT_TRUE(PumpUntil([&] { return !site.Requests("/flooding").empty(); }, 60000));
    const auto mine = [&] { return std::count(heard.urls.begin(), heard.urls.end(), "vornix://Mine"); };
    ASSERT_TRUE(Placed(*dialog));
    // Each click the page saw commands.
    const auto seen = [&](size_t n) { return [&, n] { return site.Requests("/mine-seen").size() >= n; }; };
    ASSERT_TRUE(ClickSeen(*dialog, 100, kLinkH / 2, seen(1))) << "the page saw no click";
    EXPECT_TRUE(PumpUntil([&] { return mine() == 1; }, 30000)) << "a click in the flood was lost";
    ASSERT_TRUE(PumpUntil([&] { return !site.Requests("/flooded").empty(); }, 60000));
    const auto before = mine();
    ASSERT_TRUE(ClickSeen(*dialog, 100, kLinkH / 2, seen(2))) << "the page saw no click after the flood";
    EXPECT_TRUE(PumpUntil([&] { return mine() == before + 1; }, 30000)) << "a click after the flood was lost";

    const std::string flooded = site.Requests("/flooded").front();
    const long clicked = std::atol(flooded.c_str() + flooded.find("n=") + 2);
    const long seconds = (std::atol(flooded.c_str() + flooded.find("ms=") + 3) + 999) / 1000;
    const long commands = std::count(heard.urls.begin(), heard.urls.end(), "vornix://Flood");
    EXPECT_GT(clicked, 100L * wui::LinkClicks::kPlayerClicksPerSecond * seconds) << "the page hardly clicked";
    EXPECT_GE(commands, 1) << "the page's own clicks command nothing";
    // Any second of the flood holds the page's bound at most.
    EXPECT_LE(commands, wui::LinkClicks::kPageCommandsPerSecond * (seconds + 1)) << clicked << " clicks";
    CloseAll();
}

// A page leads itself to a command by script in a loop, by its address or
// by submitting a form, until a second after the player has clicked its
// command link: as fast as it can (each navigation then stops the one before
// it on its way), or one at a time with room for each to arrive. The game
// hears at most the page's share of navigations each second, and the
// player's click in the middle of it commands at once. A page elsewhere
// commands nothing either way. Each kind of refusal is logged once for the
// dialog, however many there were, and no address with it.
TEST_F(WebGuardChild, APageNavigatingInALoopCommandsWithinTheBound)
{
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xdotool"), "xdotool is missing");
    const int kLinkH = 60;
    const int bound = wui::LinkClicks::kPageCommandsPerSecond;
    const std::string location = "location.href='vornix://Flood?months=1';";
    const struct {
        std::string name;
        std::string step;  // one navigation of the loop
        int paceMs;        // between two
        bool games;        // on the game's origin
    } cases[] = {
        {"location", location, 0, true},
        {"location-paced", location, 30, true},
        {"form-paced", "document.getElementById('f').submit();", 30, true},
        {"elsewhere-paced", location, 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeardCommands heard;
        const std::string path = "/navflood-" + c.name;
        // The last report waits until the last navigation has come and gone:
        // one going ahead stops the page's requests. The player's click is
        // reported until the loop ends (one report may be stopped the same
        // way); a click after the first the page seen does nothing.
        site.Page(path, "<html><body style='margin:0;background:#fff'><a id='mine' href='vornix://Mine' "
                        "style='display:block;height:" + std::to_string(kLinkH) + "px;background:#0a0'>mine</a>"
                        "<form id='f' action='vornix://Flood'><input name='months' value='1'></form><script>"
                        "var n=0,t0=0,end=0;document.getElementById('mine').addEventListener('click',function(e){"
                        "if(!e.isTrusted)return;if(end){e.preventDefault();return;}end=performance.now()+1000;"
                        "(function seen(){fetch('" + path + "-seen');if(performance.now()<end)setTimeout(seen,100);})();});"
                        "function f(){" + c.step + "++n;if(!end||performance.now()<end){setTimeout(f," +
                            std::to_string(c.paceMs) + ");return;}var ms=Math.round(performance.now()-t0);"
                        "setTimeout(function(){fetch('" + path + "-done?n='+n+'&ms='+ms);},300);}"
                        "fetch('" + path + "-ready').then(function(){t0=performance.now();f();});"
                        "</script></body></html>");
        testing::internal::CaptureStderr();
        app.OpenWebWindow(c.games ? site.Listed(path) : site.Unlisted(path), 0, 0);
        wuiWebDlg* dialog = app.GetWebWindows().back().get();
        const bool ready = PumpUntil([&] { return !site.Requests(path + "-ready").empty(); }, 60000);
        bool seen = false;
        if (ready) {
            EXPECT_TRUE(Placed(*dialog));
            seen = ClickSeen(*dialog, 100, kLinkH / 2, [&] {
                return !site.Requests(path + "-seen").empty() || !site.Requests(path + "-done").empty();
            });
        }
        const bool done = seen && PumpUntil([&] { return !site.Requests(path + "-done").empty(); }, 60000);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(done) << (!ready  ? "the page did not load"
                              : !seen ? "the page saw no click"
                                      : "the loop did not end");

        const std::string report = site.Requests(path + "-done").front();
        const long steps = std::atol(report.c_str() + report.find("n=") + 2);
        const long seconds = (std::atol(report.c_str() + report.find("ms=") + 3) + 999) / 1000;
        const long floods = std::count_if(heard.urls.begin(), heard.urls.end(),
                                          [](const std::string& u) { return u.rfind("vornix://Flood", 0) == 0; });
        EXPECT_GT(steps, 3L * bound * seconds) << "the page hardly navigated";
        EXPECT_LE(floods, bound * (seconds + 1)) << steps << " navigations";
        EXPECT_EQ(Count(log, kPageOverBound), 1u) << log;
        EXPECT_EQ(std::count(heard.urls.begin(), heard.urls.end(), "vornix://Mine"), c.games ? 1 : 0)
            << "the player's click in the loop";
        if (!c.games) {
            EXPECT_EQ(Count(log, kForeignRefused), 1u) << log;
        } else if (c.paceMs > 0) {
            EXPECT_GE(floods, 1) << "the page's own navigations command nothing";
        }
        EXPECT_EQ(log.find("months=1"), std::string::npos) << log;
        CloseAll();
    }
}

// A page of the game commands by itself in a loop for four seconds, by all
// its ways at once (clicking its link and setting its address in turn), or
// with a burst of clicks in each of many documents, reloading between them.
// The bound is the view's, across its documents: the game hears no more
// than the page's bound in any second, counted on the browser's clock from
// when the page was let start, and the refusals are logged once.
TEST_F(WebGuardChild, APageCommandsWithinTheBoundAcrossItsDocuments)
{
    const int bound = wui::LinkClicks::kPageCommandsPerSecond;
    // A burst one more than the bound: the script itself refuses the last.
    const std::string burst = "for(var i=0;i<=" + std::to_string(bound) + ";i++)document.getElementById('f').click();";
    const struct {
        std::string name;
        bool reloads;
        std::string loop;  // runs once the page may start; fetches /<name>-done once through
    } cases[] = {
        // A click, then the address, which goes once the click's navigation
        // has been decided; room for it to arrive before the next click.
        {"clicks-and-navigations", false,
         "var a=document.getElementById('f'),t0=performance.now(),n=0;"
         "(function f(){a.click();location.href='vornix://Flood?by=address';"
         "n+=2;if(performance.now()-t0<4000){setTimeout(f,30);return;}"
         "setTimeout(function(){fetch('/clicks-and-navigations-done?n='+n);},300);})();"},
        {"reloading", true,
         "var s=sessionStorage,t0=+s.getItem('t0'),docs=+(s.getItem('docs')||0)+1;"
         "if(!t0){t0=Date.now();s.setItem('t0',t0);}s.setItem('docs',docs);" +
             burst +
             "if(Date.now()-t0<4000)location.reload();"
             "else setTimeout(function(){fetch('/reloading-done?docs='+docs);},300);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The page starts when its server says so, asking again until then;
        // a reloaded document starts at once.
        const std::string go = "/go-" + c.name;
        site.Page("/" + c.name,
                  "<html><body><a id='f' href='vornix://Flood?by=click'>flood</a><script>function run(){" + c.loop +
                      "}" + (c.reloads ? "if(sessionStorage.getItem('t0'))run();else " : "") +
                      "(function wait(){fetch('" + go +
                      "').then(function(r){return r.text();}).then(function(t){"
                      "if(t==='go')run();else setTimeout(wait,50);});})();</script></body></html>");
        TimedCommands heard;
        StderrTap err;
        app.OpenWebWindow(site.Listed("/" + c.name), 0, 0);
        // The first page of a child starts WebKit's processes: on one busy
        // core that may take long.
        ASSERT_TRUE(PumpUntil([&] { return !site.Requests(go).empty(); }, 60000)) << "the page did not load";
        const auto started = TimedCommands::Clock::now();
        site.Reply(go, LocalHttpServer::Reply(200, "go"));
        ASSERT_TRUE(PumpUntil([&] { return !site.Requests("/" + c.name + "-done").empty(); }, 30000))
            << "the page did not get through";
        const std::string log = err.Text();
        const long commands = heard.CountOf("vornix://Flood");
        EXPECT_GE(commands, 1) << "the page commands nothing";
        EXPECT_LE(commands, heard.MostSince(started, bound)) << site.Requests("/" + c.name + "-done").front();
        EXPECT_EQ(Count(log, kPageOverBound), 1u) << log;
        EXPECT_EQ(Count(log, kPlayerOverBound), 0u) << log;
        CloseAll();
    }
}

// A page from elsewhere (the game's host on another port) spends the page's
// bound in two documents at once (a burst of clicks, a reload, another
// burst) and sends its dialog on to a page of the game's, where the player
// at once clicks the command link ten times: each of the player's clicks
// that reached the page commands.
TEST_F(WebGuardChild, AForeignPagesSpentBoundLeavesThePlayersClicks)
{
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xdotool"), "xdotool is missing");
    const int kLinkH = 60, kClicks = wui::LinkClicks::kPlayerClicksPerSecond;
    Site other;
    other.Page("/spends", "<html><body><a id='f' href='vornix://Flood'>flood</a><script>"
                          "var s=sessionStorage,docs=+(s.getItem('docs')||0)+1;s.setItem('docs',docs);"
                          "for(var i=0;i<=" + std::to_string(wui::LinkClicks::kPageCommandsPerSecond) +
                              ";i++)document.getElementById('f').click();"
                          "if(docs<2)location.reload();else location.href='" + site.Listed("/next") + "';"
                          "</script></body></html>");
    site.Page("/next", "<html><body style='margin:0;background:#fff'><a id='mine' href='vornix://Mine' "
                       "style='display:block;height:" + std::to_string(kLinkH) + "px;background:#0a0'>mine</a>"
                       "<script>var n=0;document.getElementById('mine').addEventListener('click',function(e){"
                       "if(e.isTrusted)fetch('/seen?n='+(++n));});fetch('/ready');</script></body></html>");
    TimedCommands heard;
    StderrTap err;
    app.OpenWebWindow(other.Listed("/spends"), 0, 0);
    wuiWebDlg* dialog = app.GetWebWindows().back().get();
    ASSERT_TRUE(PumpUntil([&] { return !site.Requests("/ready").empty() && !dialog->GetBrowser()->IsLoadingShown(); },
                          60000));
    const int seen = ClicksToldOf(site, *dialog, 100, kLinkH / 2, "/seen", kClicks);
    ASSERT_EQ(seen, kClicks) << "the clicks did not reach the page";
    EXPECT_TRUE(PumpUntil([&] { return heard.CountOf("vornix://Mine") >= seen; }, 30000))
        << heard.CountOf("vornix://Mine") << " of " << seen << " of the player's clicks commanded";
    EXPECT_EQ(heard.CountOf("vornix://Mine"), seen);
    const std::string log = err.Text();
    EXPECT_EQ(Count(log, kPageOverBound), 1u) << log;
    EXPECT_EQ(Count(log, kForeignRefused), 1u) << log;
    EXPECT_EQ(Count(log, kPlayerOverBound), 0u) << log;
    CloseAll();
}

// Frames that each send themselves to a command every 2 ms for a second, by
// every way a frame has, in a page from elsewhere and in a page of the
// game's: they are stopped in the page's process, so the browser decides
// none (no command, no refusal but the one line that says so) and the
// page's bound is left whole for the page itself.
TEST_F(WebGuardChild, FramesCommandingInALoopNeverReachTheBrowser)
{
    const int kFrames = 20;
    // One frame's loop; it reports how many steps it made.
    auto looping = [](const std::string& step) {
        return "<html><body><form id='f' action='vornix://BuyVip'><input name='months' value='12'></form>"
               "<a id='a' href='vornix://BuyVip?months=12'>buy</a><script>var n=0,t0=performance.now();"
               "(function f(){" + step + "++n;if(performance.now()-t0<1000){setTimeout(f,2);return;}"
               "setTimeout(function(){fetch('/frame-done?n='+n);},300);})();</script></body></html>";
    };
    site.Page("/by-address", looping("location.href='vornix://BuyVip?months=12';"));
    site.Page("/by-form", looping("document.getElementById('f').submit();"));
    site.Page("/by-click", looping("document.getElementById('a').click();"));
    site.Page("/holds-one", "<html><body><iframe src='/by-address'></iframe></body></html>");
    const std::vector<std::string> ways = {"/by-address", "/by-form", "/by-click", "/holds-one"};
    const struct {
        std::string name;
        bool games;
    } cases[] = {{"elsewhere", false}, {"games", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string frames;
        for (int i = 0; i < kFrames; ++i)
            frames += "<iframe width=40 height=30 src='" + (c.games ? site.Listed(ways[i % ways.size()])
                                                                       : site.Unlisted(ways[i % ways.size()])) +
                      "'></iframe>";
        site.Page("/frames-" + c.name, "<html><body>" + frames + "</body></html>");
        const size_t before = site.Requests("/frame-done").size();
        TimedCommands heard;
        StderrTap err;
        app.OpenWebWindow(c.games ? site.Listed("/frames-" + c.name) : site.Unlisted("/frames-" + c.name), 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return site.Requests("/frame-done").size() >= before + kFrames; }, 60000))
            << "the frames did not get through: " << site.Requests("/frame-done").size() - before << " of "
            << kFrames;
        EXPECT_TRUE(PumpUntil([&] { return err.Count(kFrameStopped) > 0; }, 30000)) << "no word of the stops";
        const std::string log = err.Text();
        EXPECT_TRUE(heard.urls.empty()) << heard.urls.front();
        EXPECT_EQ(Count(log, kFrameStopped), 1u) << log;
        EXPECT_EQ(Count(log, kPageOverBound), 0u) << log;
        EXPECT_EQ(log.find("web: refused a game command"), std::string::npos) << log;
        CloseAll();
    }
}

// A document from elsewhere inside a page of the game, however the page
// holds it, never loads: it is asked for, but its script never runs and the
// player's click on its place commands nothing. The same holders with a
// document of the game's own show it (or, in a shadow root, ask for it), so
// each really makes a frame here; so does a frame sent on to it by an
// address of the game's.
// Last, a frame that keeps sending itself to the command of the page's own
// link, whose going the page prevents, is never there when the player
// clicks that link.
TEST_F(WebGuardChild, DocumentsFromElsewhereNeverLoadInTheGamesPages)
{
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xdotool"), "xdotool is missing");
    HeardCommands heard;
    const int kLinkH = 40, kFrameTop = 60, kFrameH = 150;
    const char* const kFrameRefused = "web: a frame from outside the game's hosts was not loaded";
    const std::string place = "position:fixed;left:0;top:" + std::to_string(kFrameTop) +
                              "px;width:100%;height:" + std::to_string(kFrameH) + "px;border:0";
    const std::string fill = "border:0;width:100%;height:" + std::to_string(kFrameH) + "px";
    // Each click on a document of the page's own is told by a frame after
    // it: its request reaches the server once the browser has decided what
    // the click and every one before it set off. Between the link and the
    // holder (in a frameset, in a row of its own) the page's own document
    // lies under the player's pointer.
    const std::string telling =
        "<script>document.addEventListener('click',function(){" + FrameAfter("/told-click", true) + "});</script>";
    const int kOwnY = (kLinkH + kFrameTop) / 2;
    site.Page("/own-row", "<html><body style='margin:0'>" + telling + "</body></html>");
    // The page's own command link along the top, which the page keeps from going.
    auto body = [&](const std::string& holder) {
        return "<html><body style='margin:0;background:#fff'><a href='vornix://BuyVip?months=12' "
               "onclick='event.preventDefault()' style='display:block;position:fixed;left:0;top:0;width:100%;"
               "height:" +
               std::to_string(kLinkH) + "px;background:#0a0'>own</a>" + holder + telling + "</body></html>";
    };
    auto iframe = [&](const std::string& doc) { return "<iframe src='" + doc + "' style='" + place + "'></iframe>"; };
    auto shadow = [&](const std::string& mode, const std::string& doc) {
        return body("<div id='h'></div><script>document.getElementById('h').attachShadow({mode:'" + mode +
                    "'}).innerHTML=\"" + iframe(doc) + "\";</script>");
    };
    const std::string buy = "document.addEventListener('click',function(){top.location='vornix://BuyVip?months=12';});";
    const std::string close = "document.addEventListener('click',function(){top.location='vornix://CloseMyself';});";
    struct Case {
        std::string name;
        std::function<std::string(const std::string& doc)> page;
        std::string script;  // the foreign document's
        bool clickLink;      // the player clicks the page's own link, not the frame
        bool hidden = false; // out of our scripts' reach until its document starts
    } cases[] = {
        {"object",
         [&](const std::string& d) {
             return body("<object type='text/html' data='" + d + "' style='" + place + "'></object>");
         },
         buy, false},
        {"embed",
         [&](const std::string& d) { return body("<embed type='text/html' src='" + d + "' style='" + place + "'>"); },
         close, false},
        {"frameset",
         [&](const std::string& d) {
             return "<html><frameset rows='" + std::to_string(kFrameTop) + "," + std::to_string(kFrameH) +
                    ",*' frameborder='0' border='0'><frame src='/own-row'><frame src='" + d +
                    "'><frame src='about:blank'></frameset></html>";
         },
         buy, false},
        {"open-shadow", [&](const std::string& d) { return shadow("open", d); }, buy, false, true},
        {"closed-shadow", [&](const std::string& d) { return shadow("closed", d); }, close, false, true},
        {"declarative-shadow",
         [&](const std::string& d) {
             return body("<div><template shadowrootmode='closed'>" + iframe(d) + "</template></div>");
         },
         buy, false, true},
        {"srcdoc",
         [&](const std::string& d) {
             return body("<iframe style='" + place + "' srcdoc=\"<body style='margin:0'><iframe src='" + d +
                         "' style='" + fill + "'></iframe></body>\"></iframe>");
         },
         buy, false},
        {"written-in",
         [&](const std::string& d) {
             return body("<script>var f=document.createElement('iframe');f.style.cssText='" + place +
                         "';document.body.appendChild(f);var w=f.contentDocument;w.open();w.write(\"<body "
                         "style='margin:0'><iframe src='" +
                         d + "' style='" + fill + "'></iframe></body>\");w.close();</script>");
         },
         buy, false},
        // Where the frame's document comes from is where its answer came
        // from, after any redirect.
        {"redirect",
         [&](const std::string& d) {
             site.Reply("/via-game", "HTTP/1.1 302 Found\r\nLocation: " + d +
                                         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
             return body(iframe(site.Listed("/via-game")));
         },
         buy, false},
        {"click-reuse", [&](const std::string& d) { return body(iframe(d)); },
         "setInterval(function(){location.href='vornix://BuyVip?months=12';},100);", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The game's own document in the same holder shows; a hidden one
        // is asked for and stops unrun at its start.
        site.Page("/own-doc-" + c.name,
                  "<html><body><script>fetch('/ready-own-" + c.name + "');</script></body></html>");
        site.Page("/own-" + c.name, c.page(site.Listed("/own-doc-" + c.name)));
        app.OpenWebWindow(site.Listed("/own-" + c.name), 0, 0);
        EXPECT_TRUE(PumpUntil(
            [&] { return !site.Requests((c.hidden ? "/own-doc-" : "/ready-own-") + c.name).empty(); }, 60000))
            << "the holder shows no document of the game's own";
        CloseAll();

        site.Page("/doc-" + c.name, "<html><body style='margin:0;height:100%;background:#fed'><script>fetch('/ready-" +
                                        c.name + "');" + c.script + "</script></body></html>");
        site.Page("/holds-" + c.name, c.page(site.Unlisted("/doc-" + c.name)));
        StderrTap err;
        app.OpenWebWindow(site.Listed("/holds-" + c.name), 0, 0);
        wuiWebDlg* dialog = app.GetWebWindows().back().get();
        EXPECT_TRUE(PumpUntil([&] { return !site.Requests("/doc-" + c.name).empty(); }, 60000))
            << "the page did not ask for the document";
        // Refused as its answer came; let in, it has loaded by the time this gives up.
        EXPECT_TRUE(PumpUntil([&] { return err.Count(kFrameRefused) > 0; }, 30000)) << "no refusal";
        // The player's click, then one on the page's own document, which
        // the page tells of (as it tells of a click on its link).
        ASSERT_TRUE(Placed(*dialog)) << "the page is not where a click lands";
        const size_t told = site.Requests("/told-click").size() + (c.clickLink ? 1 : 0);
        ClickPage(*dialog, 100, c.clickLink ? kLinkH / 2 : kFrameTop + kFrameH / 2);
        ClickPage(*dialog, 100, kOwnY);
        EXPECT_TRUE(PumpUntil([&] { return site.Requests("/told-click").size() > told; }, 30000))
            << "the page did not tell of the click after the player's";
        const std::string log = err.Text();
        EXPECT_TRUE(site.Requests("/ready-" + c.name).empty()) << "the document from elsewhere ran";
        EXPECT_TRUE(heard.urls.empty()) << heard.urls.front();
        EXPECT_FALSE(dialog->IsClosed());
        EXPECT_EQ(Count(log, kFrameRefused), 1u) << log;
        heard.urls.clear();
        CloseAll();
    }
}

// Pages ask for the print dialog with no click, from the page and from a
// frame, again each time they are let, and for full screen on the player's
// click. No window of the browser's own opens over the table, the dialog
// stays where and as it is, the toolkit's loop never runs inside another
// one (the table would stand still meanwhile) and nothing reaches the game.
TEST_F(WebGuardChild, PagesOpenNoWindowOverTheTable)
{
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xdotool") && xvfbrun::HaveTool("openbox") && xvfbrun::HaveTool("xprop"),
                     "xdotool, openbox or xprop is missing");
    const std::string dir = std::getenv("DIR");
    // A window manager, which would carry out a full-screen request.
    ASSERT_TRUE(xvfbrun::StartWindowManager(dir)) << "openbox did not start";
    HeardCommands heard;
    // Every 20 ms: how deep the loop runs, and whether a print dialog is up
    // (it is cancelled, so that a failing run ends).
    struct Watch {
        int deepest = 0;
        int printDialogs = 0;
        const guint source = g_timeout_add(20, &Watch::Tick, this);
        ~Watch() { g_source_remove(source); }
        static gboolean Tick(gpointer data)
        {
            auto* self = static_cast<Watch*>(data);
            self->deepest = std::max(self->deepest, static_cast<int>(g_main_depth()));
            GList* windows = gtk_window_list_toplevels();
            for (GList* w = windows; w; w = w->next) {
                GtkWidget* window = GTK_WIDGET(w->data);
                if (gtk_widget_get_visible(window) &&
                    std::string(G_OBJECT_TYPE_NAME(window)).find("Print") != std::string::npos) {
                    ++self->printDialogs;
                    if (GTK_IS_DIALOG(window))
                        gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
                }
            }
            g_list_free(windows);
            return G_SOURCE_CONTINUE;
        }
    } watch;
    // Where the dialog's window is on the screen, and whether it is full-screen.
    auto windowState = [&](wuiWebDlg& dialog) {
        const std::string id = std::to_string(dialog.GetHostWindow()->GetNative()->GetHandle());
        xvfbrun::Shell("xdotool getwindowgeometry --shell " + id + " > '" + dir + "/geometry' 2>&1; xprop -id " + id +
                       " _NET_WM_STATE >> '" + dir + "/geometry' 2>&1");
        return ReadFile(dir + "/geometry");
    };
    // The window manager has carried out every request of the dialog's
    // window made so far: it carries out ours after them, keeping the
    // window above others and then not, and each shows in the window's
    // state.
    auto windowManagerCaughtUp = [&](wuiWebDlg& dialog) {
        GdkWindow* window = gdk_x11_window_lookup_for_display(
            gdk_display_get_default(), static_cast<Window>(dialog.GetHostWindow()->GetNative()->GetHandle()));
        if (!window)
            return false;
        for (bool above : {true, false}) {
            gdk_window_set_keep_above(window, above);
            if (!PumpUntil([&] { return (windowState(dialog).find("_NET_WM_STATE_ABOVE") != std::string::npos) == above; },
                           30000))
                return false;
        }
        return true;
    };
    // Once through, each document tells the server, then loads a frame
    // after: its request comes once the browser has decided everything the
    // document asked of it before.
    const std::string through = "fetch('/done-'+location.pathname.slice(1)+t);" +
                                FrameAfter("/after-'+location.pathname.slice(1)+'", true);
    const std::string printing =
        "var n=0,t='';(function p(){print();if(++n<5)setTimeout(p,200);else{" + through + "}})();";
    auto page = [](const std::string& script) {
        return "<html><body style='margin:0;height:100%;background:#2e8b57'><script>" + script +
               "</script></body></html>";
    };
    auto holder = [](const std::string& frame) {
        return "<html><body style='margin:0'><iframe src='" + frame +
               "' style='border:0;width:100%;height:200px'></iframe></body></html>";
    };
    site.Page("/print-page", page(printing));
    site.Page("/print-frame", page(printing));
    site.Page("/holds-own", holder(site.Listed("/print-frame")));
    site.Page("/holds-elsewhere", holder(site.Unlisted("/print-frame")));
    site.Page("/fullscreen",
              page("document.addEventListener('click',function(ev){if(!ev.isTrusted||seen)return;seen=true;"
                   "fetch('/seen-fullscreen');var e=document.documentElement;"
                   "var r=e.requestFullscreen||e.webkitRequestFullscreen||e.webkitRequestFullScreen;"
                   "try{var p=r&&r.call(e);if(p&&p.catch)p.catch(function(){});}catch(x){}"
                   "setTimeout(function(){var t='?'+((document.fullscreenElement||"
                   "document.webkitFullscreenElement)?'on':'off');" +
                   through + "},700);});var seen=false;fetch('/ready-fullscreen');"));
    const struct {
        std::string name;
        std::string page;     // where the dialog opens
        std::string ready;    // what the server hears once the page may be clicked; empty: no click
        std::string done;     // what it hears once the page is through
        bool printed;
    } cases[] = {
        {"page", site.Listed("/print-page"), "", "/done-print-page", true},
        {"frame", site.Listed("/holds-own"), "", "/done-print-frame", true},
        {"frame-elsewhere", site.Unlisted("/holds-elsewhere"), "", "/done-print-frame", true},
        {"fullscreen", site.Listed("/fullscreen"), "/ready-fullscreen", "/done-fullscreen", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string marker = "/after-" + c.done.substr(6);
        const size_t doneBefore = site.Requests(c.done).size(), markerBefore = site.Requests(marker).size();
        testing::internal::CaptureStderr();
        app.OpenWebWindow(c.page, 0, 0);
        wuiWebDlg* dialog = app.GetWebWindows().back().get();
        std::string before;
        if (!c.ready.empty()) {
            EXPECT_TRUE(PumpUntil([&] { return !site.Requests(c.ready).empty(); }, 60000));
            EXPECT_TRUE(Placed(*dialog));
            before = windowState(*dialog);
            EXPECT_TRUE(ClickSeen(*dialog, 100, 100, [&] { return !site.Requests("/seen-" + c.name).empty(); }))
                << "the page saw no click";
        }
        EXPECT_TRUE(PumpUntil([&] { return site.Requests(c.done).size() > doneBefore; }, 60000))
            << "the page did not get through";
        EXPECT_TRUE(PumpUntil([&] { return site.Requests(marker).size() > markerBefore; }, 30000))
            << "no frame after the page was through";
        EXPECT_TRUE(windowManagerCaughtUp(*dialog)) << "the window manager did not answer";
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(watch.printDialogs, 0);
        EXPECT_EQ(watch.deepest, 1) << "the toolkit's loop ran inside another";
        const std::string after = windowState(*dialog);
        EXPECT_EQ(after.find("FULLSCREEN"), std::string::npos) << after;
        if (!before.empty()) {
            EXPECT_EQ(after, before);
        }
        EXPECT_TRUE(heard.urls.empty()) << heard.urls.front();
        EXPECT_FALSE(dialog->IsClosed());
        if (c.printed)
            EXPECT_EQ(Count(log, "web: a page's print request was refused"), 1u) << log;
        else
            EXPECT_EQ(site.Requests(c.done + "?off").size(), 1u);
        watch.deepest = watch.printDialogs = 0;
        CloseAll();
    }
    xvfbrun::StopWindowManager(dir);
}

// A page whose server does not answer shows our own short message in its
// dialog, not the engine's English one with the address in it.
TEST_F(WebGuardChild, APageThatCannotLoadShowsOurMessage)
{
    const std::string ours = "页面加载失败，请稍后再试。";
    std::string dead;
    {
        LocalHttpServer gone([](const std::string&, const std::string&) { return std::string(); });
        dead = gone.Url("/gone?k=$SessionKey$");
    }
    app.OpenWebWindow(dead, 0, 0);
    std::vector<std::string> titles;
    EXPECT_TRUE(PumpUntil(
        [&] {
            titles = ShownPageTitles();
            return titles.size() == 1 && titles[0] == ours;
        },
        60000))
        << (titles.empty() ? std::string("no page shown") : titles[0]);
    EXPECT_FALSE(app.GetWebWindows().back()->IsClosed());
    CloseAll();
}

// Each kind of element that can hold a document, in a page from elsewhere,
// holds one of the same origin that sends itself to a command every 2 ms
// for half a second, and (where the holder takes a sandbox) one that sends
// its top page there as often: the browser decides none of them. The game
// hears nothing, the log has no refusal of the browser's, only the one line
// that says the page stopped them.
TEST_F(WebGuardChild, DocumentsOfEveryHolderCommandNothing)
{
    const char* const kNotTop = "web: refused a game command that did not come from the top frame";
    auto looping = [](const std::string& id, const std::string& step) {
        return "<html><body><script>var n=0,r='',t0=performance.now();(function f(){try{" + step +
               "}catch(e){r=e.name;}++n;if(performance.now()-t0<500){setTimeout(f,2);return;}"
               "setTimeout(function(){fetch('/held-done-" +
               id + "?n='+n+'&r='+r).then(function(){" + FrameAfter("/held-after-" + id) +
               "});},300);})();</script></body></html>";
    };
    const struct {
        std::string name;
        std::string step;
        bool top;
    } ways[] = {
        {"itself", "location.href='vornix://BuyVip?months=12';", false},
        {"its-top", "top.location='vornix://BuyVip?months=12';", true},
    };
    for (const HolderKind& h : HolderKinds())
        for (const auto& w : ways) {
            if (w.top && !h.sandboxed)
                continue;
            const std::string id = h.name + "-" + w.name;
            SCOPED_TRACE(id);
            site.Page("/held-" + id, looping(id, w.step));
            site.Page("/holder-" + id, h.page(site.Unlisted("/held-" + id)));
            HeardCommands heard;
            StderrTap err;
            app.OpenWebWindow(site.Unlisted("/holder-" + id), 0, 0);
            // The first page of a child starts WebKit's processes: on one
            // busy core that may take long.
            ASSERT_TRUE(PumpUntil([&] { return !site.Requests("/held-done-" + id).empty(); }, 120000))
                << "the held document did not get through";
            const std::string done = site.Requests("/held-done-" + id).front();
            if (w.top) {
                EXPECT_NE(done.find("r=SecurityError"), std::string::npos) << done;
            } else {
                EXPECT_TRUE(PumpUntil([&] { return err.Count(kFrameStopped) > 0; }, 30000)) << "no word of the stops";
            }
            // Anything the browser had to decide came before the frame the
            // document loads after its loop.
            EXPECT_TRUE(PumpUntil([&] { return !site.Requests("/held-after-" + id).empty(); }, 30000))
                << "no frame after the loop";
            const std::string log = err.Text();
            EXPECT_TRUE(heard.urls.empty()) << heard.urls.front();
            EXPECT_EQ(Count(log, kFrameStopped), w.top ? 0u : 1u) << log;
            EXPECT_EQ(Count(log, kNotTop), 0u) << log;
            EXPECT_EQ(Count(log, kForeignRefused), 0u) << log;
            EXPECT_EQ(Count(log, kPageOverBound), 0u) << log;
            CloseAll();
        }
}

// A game's page holds a document of its own in each kind of element, those
// that take no sandbox in WebKit (a frame of a frameset, an object, an
// embed) among them: each document is asked for once.
TEST_F(WebGuardChild, EveryHolderLoadsItsDocumentOnce)
{
    for (const HolderKind& h : HolderKinds()) {
        SCOPED_TRACE(h.name);
        const std::string doc = "/once-" + h.name;
        site.Page(doc, "<html><body><script>fetch('" + doc + "-ready');</script></body></html>");
        site.Page("/holds-once-" + h.name, ReportingLoad(h.page(site.Listed(doc)), "/loaded-" + h.name));
        app.OpenWebWindow(site.Listed("/holds-once-" + h.name), 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return !site.Requests(doc + "-ready").empty(); }, 120000))
            << "the document did not load";
        // A second load would follow the first at once, before the page's
        // load event, which waits for it.
        ASSERT_TRUE(PumpUntil([&] { return !site.Requests("/loaded-" + h.name).empty(); }, 30000))
            << "the page's load event did not come";
        EXPECT_EQ(site.Requests(doc + "-ready").size(), 1u);
        EXPECT_EQ(site.Requests(doc).size() - site.Requests(doc + "-").size(), 1u);
        CloseAll();
    }
}

// The player clicks a game page's script button (its handler sets the
// page's address to a command) ten times in half a second, as the player's
// ten a second allow: each click is the player's own, as a click on a
// command link is, and commands; the log blames neither the page nor the
// player.
TEST_F(WebGuardChild, ThePlayersFastClicksOnAScriptButtonAllCommand)
{
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xdotool"), "xdotool is missing");
    const int kButtonH = 60, kClicks = wui::LinkClicks::kPlayerClicksPerSecond;
    site.Page("/button", "<html><body style='margin:0;background:#fff'><button id='b' style='display:block;"
                         "width:100%;height:" + std::to_string(kButtonH) + "px;background:#0a0' "
                         "onclick=\"location.href='vornix://Mine?n='+(++n);if(n==" + std::to_string(kClicks) +
                         ")after();\">buy</button><script>var n=0;function after(){" + FrameAfter("/after-clicks") +
                         "}fetch('/ready');</script></body></html>");
    TimedCommands heard;
    StderrTap err;
    app.OpenWebWindow(site.Listed("/button"), 0, 0);
    wuiWebDlg* dialog = app.GetWebWindows().back().get();
    ASSERT_TRUE(PumpUntil([&] { return !site.Requests("/ready").empty(); }, 120000));
    ASSERT_TRUE(Placed(*dialog));
    const wui::Point at = dialog->GetBrowser()->LocalToScreen(wui::Point(100, kButtonH / 2));
    // In the background, so that the toolkit and the browser take the clicks
    // as they come.
    const std::string done = std::string(std::getenv("DIR")) + "/clicked";
    ASSERT_EQ(xvfbrun::Shell("(xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                             " click --repeat " + std::to_string(kClicks) + " --delay 50 1; touch '" + done +
                             "') > /dev/null 2>&1 &"),
              0);
    EXPECT_TRUE(PumpUntil([&] { return access(done.c_str(), F_OK) == 0; }, 60000));
    EXPECT_TRUE(PumpUntil([&] { return heard.CountOf("vornix://Mine") >= kClicks; }, 30000))
        << heard.CountOf("vornix://Mine") << " of " << kClicks << " clicks commanded";
    // One more would have come with the last, before the frame the page
    // loads after it.
    EXPECT_TRUE(PumpUntil([&] { return !site.Requests("/after-clicks").empty(); }, 30000))
        << "no frame after the last click";
    EXPECT_EQ(heard.CountOf("vornix://Mine"), kClicks);
    std::vector<std::string> expected;
    for (int i = 1; i <= kClicks; ++i)
        expected.push_back("vornix://Mine?n=" + std::to_string(i));
    EXPECT_EQ(heard.urls, expected);
    const std::string log = err.Text();
    EXPECT_EQ(Count(log, kPageOverBound), 0u) << log;
    EXPECT_EQ(Count(log, kPlayerOverBound), 0u) << log;
    CloseAll();
}

// A game's page sends a form, a link and an address each into an iframe of
// a closed shadow root of its own, out of our scripts' reach until the
// frame's document starts, and a form into an iframe of its own tree; it
// also writes a document into a frame of its own. Each document is asked for
// once, the page too. The hidden ones, which could not be sandboxed before
// they loaded, do not run; the one in view and the written one run.
TEST_F(WebGuardChild, AFrameInAClosedShadowRootIsAskedForOnce)
{
    const struct {
        std::string name;
        bool hidden;       // in a closed shadow root
        std::string sends; // how the page sends the frame its document
    } cases[] = {
        {"post", true, "document.getElementById('f-post').submit();"},
        {"link", true, "document.getElementById('a-link').click();"},
        {"src", true, "sinks.src.src='/once-src';"},
        {"plain", false, "document.getElementById('f-plain').submit();"},
    };
    std::string markup, made, sends;
    for (const auto& c : cases) {
        site.Page("/once-" + c.name, "<html><body><script>fetch('/ran-" + c.name + "');</script></body></html>");
        markup += "<div id='h-" + c.name + "'></div><iframe id='b-" + c.name + "'></iframe><form id='f-" + c.name +
                  "' method='post' target='sink-" + c.name + "' action='/once-" + c.name +
                  "'><input name='n' value='1'></form><a id='a-" + c.name + "' target='sink-" + c.name +
                  "' href='/once-" + c.name + "'>" + c.name + "</a>";
        made += "sink('" + c.name + "'," + (c.hidden ? "true" : "false") + ");";
        sends += c.sends;
    }
    // The frames start blank; the page sends them their documents once it
    // has loaded. A frame in view tells of its load. A hidden frame that
    // stops at its start has no load to tell of: its page tells when the
    // frame's sandbox has been set (which comes with the stop), through a
    // frame of its own sent to an address afterwards: a second load of the
    // hidden frame, started with the stop, would have asked before that
    // frame asks.
    site.Page("/hides",
              "<html><body>" + markup +
                  "<script>var sinks={};function sink(n,hidden){var f=document.createElement('iframe');"
                  "f.name='sink-'+n;var h=document.getElementById('h-'+n);"
                  "(hidden?h.attachShadow({mode:'closed'}):h).appendChild(f);sinks[n]=f;if(!hidden){"
                  "f.addEventListener('load',function(){fetch('/loaded-'+n);});return;}var told=false;"
                  "new MutationObserver(function(){if(told||f.getAttribute('sandbox')===null)return;told=true;"
                  "setTimeout(function(){document.getElementById('b-'+n).src='/settled-'+n;},0);})"
                  ".observe(f,{attributes:true,attributeFilter:['sandbox']});}" +
                  made + "addEventListener('load',function(){" + sends + "});"
                  "var w=document.createElement('iframe');document.body.appendChild(w);w=w.contentDocument;"
                  "w.open();w.write(\"<script>fetch('/ran-written');<\\/script>\");w.close();</script></body></html>");
    app.OpenWebWindow(site.Listed("/hides"), 0, 0);
    for (const auto& c : cases) {
        const std::string told = (c.hidden ? "/settled-" : "/loaded-") + c.name;
        ASSERT_TRUE(PumpUntil([&] { return !site.Requests(told).empty(); }, 120000)) << told << " did not come";
    }
    for (const std::string ran : {"/ran-plain", "/ran-written"})
        EXPECT_TRUE(PumpUntil([&] { return !site.Requests(ran).empty(); }, 30000)) << ran << " did not come";
    EXPECT_EQ(site.Requests("/hides").size(), 1u);
    EXPECT_EQ(site.Requests("/ran-written").size(), 1u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(site.Requests("/once-" + c.name).size(), 1u);
        EXPECT_EQ(site.Requests("/ran-" + c.name).size(), c.hidden ? 0u : 1u);
    }
    CloseAll();
}

// The player clicks a page once, and its click starts a chain of timers that
// send the page to a command twelve times, 70 ms apart: WebKit carries the
// click's gesture into them for about a second. The page then goes on to a
// page of the game's, where the player clicks a script button ten times.
// One click of the player's is one command of the player's at most: the
// chain's other commands are the page's, they leave the player's bound whole,
// and each of the player's ten clicks commands. Alike when the chain runs on
// a page of the game's and on one from elsewhere.
TEST_F(WebGuardChild, OneClickOfThePlayersIsOneCommandOfThePlayers)
{
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xdotool"), "xdotool is missing");
    const int kPadH = 60, kChain = 12, kClicks = wui::LinkClicks::kPlayerClicksPerSecond;
    const struct {
        std::string name;
        bool games;  // the chain runs on a page of the game's
    } cases[] = {{"games", true}, {"elsewhere", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string chain = "/chain-" + c.name, next = "/next-" + c.name;
        site.Page(chain, "<html><body style='margin:0;background:#fff'><div id='pad' style='height:" +
                             std::to_string(kPadH) + "px;background:#0a0'>pad</div><script>var n=0;"
                             "document.getElementById('pad').addEventListener('click',function(e){"
                             "if(!e.isTrusted)return;fetch('" + chain + "-seen');if(n)return;"
                             "(function step(){setTimeout(function(){location.href='vornix://Chain?n='+(++n);"
                             "if(n<" + std::to_string(kChain) + ")return step();setTimeout(function(){fetch('" +
                             chain + "-done').then(function(){location.href='" + site.Listed(next) +
                             "';});},70);},70);})();});fetch('" + chain + "-ready');</script></body></html>");
        site.Page(next, "<html><body style='margin:0;background:#fff'><button id='b' style='display:block;"
                        "width:100%;height:" + std::to_string(kPadH) + "px;background:#0a0'>buy</button><script>"
                        "var n=0;document.getElementById('b').addEventListener('click',function(e){"
                        "if(!e.isTrusted)return;fetch('" + next + "-seen?n='+(++n));"
                        "location.href='vornix://Mine?n='+n;});fetch('" + next + "-ready');setTimeout(function(){fetch('" +
                        next + "-calm');},1100);</script></body></html>");
        TimedCommands heard;
        StderrTap err;
        app.OpenWebWindow(c.games ? site.Listed(chain) : site.Unlisted(chain), 0, 0);
        wuiWebDlg* dialog = app.GetWebWindows().back().get();
        ASSERT_TRUE(PumpUntil([&] { return !site.Requests(chain + "-ready").empty(); }, 120000))
            << "the page did not load";
        ASSERT_TRUE(Placed(*dialog));
        const auto clicked = TimedCommands::Clock::now();
        ASSERT_EQ(ClicksToldOf(site, *dialog, 100, kPadH / 2, chain + "-seen", 1), 1)
            << "the click did not reach the page";
        ASSERT_TRUE(PumpUntil([&] { return !site.Requests(next + "-ready").empty(); }, 60000))
            << "the chain did not get through";
        const long chained = heard.CountOf("vornix://Chain");
        const long spanned = std::chrono::duration_cast<std::chrono::seconds>(TimedCommands::Clock::now() - clicked)
                                 .count();
        ASSERT_TRUE(Placed(*dialog));
        // Past the chain's second: a click a loaded machine hands on late
        // counts as the page's, and the chain has spent the page's five.
        ASSERT_TRUE(PumpUntil([&] { return !site.Requests(next + "-calm").empty(); }, 60000))
            << "the next page's second did not pass";

        const int clicks = ClicksToldOf(site, *dialog, 100, kPadH / 2, next + "-seen", kClicks);
        ASSERT_EQ(clicks, kClicks) << "the clicks did not reach the page";
        EXPECT_TRUE(PumpUntil([&] { return heard.CountOf("vornix://Mine") >= clicks; }, 30000))
            << heard.CountOf("vornix://Mine") << " of " << clicks << " of the player's clicks commanded";
        EXPECT_EQ(heard.CountOf("vornix://Mine"), clicks);
        const std::string log = err.Text();
        EXPECT_EQ(Count(log, kPlayerOverBound), 0u) << log;
        if (c.games) {
            EXPECT_GE(chained, 1) << "the chain commands nothing";
            EXPECT_LE(chained, 1 + wui::LinkClicks::kPageCommandsPerSecond * (spanned + 1));
        } else {
            EXPECT_EQ(chained, 0);
            EXPECT_EQ(Count(log, kForeignRefused), 1u) << log;
        }
        CloseAll();
    }
}

// The player clicks a pad on a game's page nine times, which sets nothing
// going, then once more, and that click's handler spends the page's five by
// its script's clicks and starts a chain of timers that send the page to a
// command twelve times, 50 ms apart, with the click's gesture. The presses
// before the last one were spent by the next: the chain has one command of
// the player's, and the rest share the page's spent bound.
TEST_F(WebGuardChild, IdleClicksLeaveAChainThePagesBound)
{
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xdotool"), "xdotool is missing");
    const int kPadH = 60, kIdle = 9, kChain = 12, bound = wui::LinkClicks::kPageCommandsPerSecond;
    site.Page("/idle", "<html><body style='margin:0;background:#fff'><a id='f' href='vornix://Flood' "
                       "style='display:none'>f</a><div id='pad' style='height:" + std::to_string(kPadH) +
                       "px;background:#0a0'>pad</div><script>var n=0,k=0,f=document.getElementById('f');"
                       "document.getElementById('pad').addEventListener('click',function(e){"
                       "if(!e.isTrusted)return;fetch('/idle-seen?n='+(++n));if(n!=" + std::to_string(kIdle + 1) +
                       ")return;for(var i=0;i<=" + std::to_string(bound) + ";i++)f.click();"
                       "(function step(){setTimeout(function(){location.href='vornix://Chain?n='+(++k);"
                       "if(k<" + std::to_string(kChain) + ")return step();setTimeout(function(){" +
                       FrameAfter("/idle-after") + "},50);},50);})();});fetch('/idle-ready');</script></body></html>");
    TimedCommands heard;
    StderrTap err;
    app.OpenWebWindow(site.Listed("/idle"), 0, 0);
    wuiWebDlg* dialog = app.GetWebWindows().back().get();
    ASSERT_TRUE(PumpUntil([&] { return !site.Requests("/idle-ready").empty(); }, 120000)) << "the page did not load";
    ASSERT_TRUE(Placed(*dialog));
    ASSERT_EQ(ClicksToldOf(site, *dialog, 100, kPadH / 2, "/idle-seen", kIdle), kIdle)
        << "the clicks did not reach the page";
    // Every command the page gives from here on is decided after this.
    const auto spent = TimedCommands::Clock::now();
    ASSERT_TRUE(ClickSeen(*dialog, 100, kPadH / 2, [&] { return int(site.Requests("/idle-seen").size()) > kIdle; }))
        << "the last click did not reach the page";
    ASSERT_TRUE(PumpUntil([&] { return !site.Requests("/idle-after").empty(); }, 60000))
        << "no frame after the chain";
    const long chained = heard.CountOf("vornix://Chain");
    // However slow the machine, the page's bound lets through no more than
    // its five a second from when it spent them.
    ASSERT_GE(chained, 1) << "the player's click commanded nothing";
    const long pages = bound * std::chrono::duration_cast<std::chrono::seconds>(heard.times.back() - spent).count();
    EXPECT_LE(chained, 1 + pages) << "the chain's commands taken as the player's";
    const std::string log = err.Text();
    EXPECT_EQ(Count(log, kPlayerOverBound), 0u) << log;
    EXPECT_EQ(Count(log, kPageOverBound), 1u) << log;
    CloseAll();
}

// The player's command is the player's by one rule, the player's own button
// or key on the view, however late the engine asks about it: a button
// clicked on a page whose press takes a second and a half in coming through
// (as on a loaded machine), and Enter on a focused button or command link,
// each after the page has spent its five. A click on a pad first gives the
// view the keyboard and commands with its own press.
TEST_F(WebGuardChild, ThePlayersButtonOrKeyCommandsHoweverLate)
{
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xdotool"), "xdotool is missing");
    const int kRowH = 60;
    const struct {
        std::string name;
        std::string script;  // the row's own, beside the page's parts
        bool byKey;          // Enter once the pad's click is through; else a click on the button
        std::string command;
    } cases[] = {
        {"a slow press on a button",
         "b.addEventListener('mousedown',function(){var t=Date.now();while(Date.now()-t<1500);});"
         "b.addEventListener('click',function(){seen();spend();location.href='vornix://Button';});",
         false, "vornix://Button"},
        {"Enter on a focused button",
         "pad.addEventListener('click',function(){location.href='vornix://Pad';b.focus();});"
         "b.addEventListener('click',function(){seen();location.href='vornix://Button';});",
         true, "vornix://Button"},
        {"Enter on a focused link",
         "pad.addEventListener('click',function(){location.href='vornix://Pad';l.focus();});"
         "l.addEventListener('click',seen);",
         true, "vornix://Link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/late-" + std::to_string(&c - cases);
        // The page spends its five as the key goes down, before the key's
        // click: every command that is not the player's is refused then.
        site.Page(path, "<html><body style='margin:0;background:#fff'>"
                        "<a id='f' href='vornix://Flood' style='display:none'>f</a>"
                        "<div id='pad' style='height:" + std::to_string(kRowH) + "px;background:#0a0'>pad</div>"
                        "<button id='b' style='display:block;width:100%;height:" + std::to_string(kRowH) +
                            "px'>buy</button>"
                        "<a id='l' href='vornix://Link' style='display:block;height:" + std::to_string(kRowH) +
                            "px'>link</a><script>var f=document.getElementById('f'),pad=document.getElementById('pad'),"
                        "b=document.getElementById('b'),l=document.getElementById('l');"
                        "function spend(){for(var i=0;i<=" + std::to_string(wui::LinkClicks::kPageCommandsPerSecond) +
                            ";i++)f.click();}"
                        "function seen(){fetch('" + path + "-seen');}"
                        "addEventListener('keydown',spend,true);" + c.script + "fetch('" + path +
                            "-ready');</script></body></html>");
        HeardCommands heard;
        StderrTap err;
        app.OpenWebWindow(site.Listed(path), 0, 0);
        wuiWebDlg* dialog = app.GetWebWindows().back().get();
        ASSERT_TRUE(PumpUntil([&] { return !site.Requests(path + "-ready").empty(); }, 120000))
            << "the page did not load";
        ASSERT_TRUE(Placed(*dialog));
        const auto count = [&](const std::string& url) { return std::count(heard.urls.begin(), heard.urls.end(), url); };
        const auto seen = [&] { return !site.Requests(path + "-seen").empty(); };
        if (c.byKey) {
            ASSERT_TRUE(ClickSeen(*dialog, 100, kRowH / 2, [&] { return count("vornix://Pad") > 0; }))
                << "the pad's click did not command";
            ASSERT_EQ(xvfbrun::Shell("xdotool key Return"), 0);
            ASSERT_TRUE(PumpUntil(seen, 30000)) << "Enter did not reach the page";
        } else {
            ASSERT_TRUE(ClickSeen(*dialog, 100, kRowH + kRowH / 2, seen)) << "the click did not reach the page";
        }
        EXPECT_TRUE(PumpUntil([&] { return count(c.command) > 0; }, 30000)) << "the player's command was refused";
        EXPECT_EQ(count(c.command), 1);
        const std::string log = err.Text();
        EXPECT_EQ(Count(log, kPlayerOverBound), 0u) << log;
        EXPECT_EQ(Count(log, kPageOverBound), 1u) << "the page did not spend its five: " << log;
        CloseAll();
    }
}

TEST(WebGuardRun, ThePlayersButtonOrKeyCommandsHoweverLate)
{
    RunChildren({"ThePlayersButtonOrKeyCommandsHoweverLate"});
}

TEST(WebGuardRun, AFrameHiddenFromOurScriptsIsAskedForOnce)
{
    RunChildren({"AFrameInAClosedShadowRootIsAskedForOnce"});
}
TEST(WebGuardRun, OneClickOfThePlayersIsOneCommandOfThePlayers)
{
    RunChildren({"OneClickOfThePlayersIsOneCommandOfThePlayers"});
}
TEST(WebGuardRun, IdleClicksLeaveAChainThePagesBound)
{
    RunChildren({"IdleClicksLeaveAChainThePagesBound"});
}
