// WebKit's sandbox as the program decides it, with real pages under Xvfb:
// where bubblewrap runs; where the environment turns it off; where no
// namespace may be made; and where WebKit's own launch of the tool fails or
// hangs although plainer runs of it work (an empty /sys, and a stand-in for
// the tool that fails or hangs only on WebKit's arguments). Pages show in
// every case and the program lives on. The program decides once per run, so
// each case is a run of its own; the runs of a scenario go side by side
// under one X server.
#include "app/LocalHttpServer.h"
#include "base/AppSettings.h"
#include "program/GameApp.h"
#include "support/FolderListing.h"
#include "support/TempDir.h"
#include "support/TextLines.h"
#include "support/WebPages.h"
#include "support/XvfbRun.h"
#include "wui/HostWindow.h"
#include "wui/KeepAlive.h"
#include "wui/NativeWindow.h"
#include "wui/WebSandbox.h"
#include "wui/wuiWebDlg.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kChildFlag[] = "WEB_SANDBOX_CHILD";
// What a run expects: "on" for pages in the sandbox, else a part of the one
// line that says why it is off.
const char kExpectVariable[] = "WEB_SANDBOX_EXPECT";
const char kOn[] = "on";
// The trial's idle limit in a run whose trial hangs, so that it costs
// little: a trial that works, however slowly, is not cut short by it.
const char kIdleVariable[] = "WEB_SANDBOX_IDLE_MS";
const int kHangingTrialIdleMs = 3000;
// The runs' trials: the bound on a trial that keeps working is not what
// these runs are about, and six clients sharing one slow core are far
// slower than a player's machine.
const wui::SandboxTrialLimits kUnbounded = {wui::SandboxTrialLimits().idleMs, 1800000};
// Where the stand-in tool that hangs writes its id.
const char kHungVariable[] = "WEB_SANDBOX_HUNG";
const char kSandboxOffVariable[] = "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS";
const char kOffLine[] = "web: the sandbox cannot run";
// Where WebKit calls the tool.
const char kTool[] = "/usr/bin/bwrap";
// One of the binds WebKit asks of the tool and a plainer run does not.
const char kWebKitsBind[] = "/sys/block";
const char kRefusal[] = "the stand-in refuses WebKit's arguments";

bool InChild() { return std::getenv(kChildFlag) != nullptr; }

std::string Quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Whether bubblewrap runs here at all, with the smallest argv of namespaces
// and mounts a sandbox needs: the test's own view, not the program's trial.
bool BubblewrapRunsHere()
{
    return xvfbrun::Shell(std::string(kTool) +
                          " --unshare-pid --unshare-net --ro-bind / / --proc /proc --dev /dev -- "
                          "/bin/true > /dev/null 2>&1") == 0;
}

bool UserNamespacesHere() { return xvfbrun::Shell("unshare --user --map-root-user true > /dev/null 2>&1") == 0; }

// A run whose pages ran in the sandbox names the folder its launches' folders
// went to and its id ("launches: <folder> <pid>"), having planted a folder
// of another process's beside them. Once it has ended, none of its own is
// left and the other's stays.
const char kLaunchesLine[] = "launches: ";

void ExpectNoLaunchFoldersLeft(const std::string& name, const std::string& out)
{
    const size_t line = out.find(kLaunchesLine);
    if (line == std::string::npos)
        return;
    const size_t start = line + std::strlen(kLaunchesLine);
    std::istringstream said(out.substr(start, out.find('\n', start) - start));
    std::string folder, pid;
    said >> folder >> pid;
    ASSERT_FALSE(pid.empty()) << name << ": " << out;
    const std::string flatpak = folder + "/.flatpak", others = flatpak + "/webkit-1-" + pid;
    for (const std::string& path : Listing(flatpak))
        EXPECT_NE(path.rfind("webkit-" + pid + "-", 0), 0u) << name << " left " << path;
    EXPECT_EQ(xvfbrun::ReadFile(others + "/bwrapinfo.json"), "{}") << name << ": another's folder is gone";
    std::filesystem::remove_all(others);
}

// One run of a scenario: a child case (suite and name), the environment it gets (NAME='value'
// words) and a command it goes through (given the rest as its arguments).
struct ScenarioRun {
    std::string name;
    std::string test;
    std::string env;
    std::string through;
};

// The runs side by side under one X server, each with a home folder of its
// own; each must end well.
void RunScenario(const std::vector<ScenarioRun>& runs)
{
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xvfb-run"), "xvfb-run is missing");
    const std::string self = xvfbrun::SelfPath();
    ASSERT_FALSE(self.empty());
    TempDir dir;
    std::string script;
    for (size_t i = 0; i < runs.size(); ++i) {
        const ScenarioRun& r = runs[i];
        const std::string n = dir / std::to_string(i);
        std::filesystem::create_directories(n + ".home");
        script += "(env -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_STATE_HOME " +
                  std::string(kChildFlag) + "=1 HOME=" + Quoted(n + ".home") + " " + r.env + " " + r.through + " " +
                  Quoted(self) + " --gtest_filter=" + r.test + " > " + Quoted(n + ".out") +
                  " 2>&1; echo $? > " + Quoted(n + ".status") + ") &\n";
    }
    const std::string file = dir.Write("scenario.sh", script + "wait\n");
    EXPECT_EQ(xvfbrun::RunScriptUnderXvfb("", 1024, 768, file), 0);
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string n = dir / std::to_string(i);
        const std::string out = xvfbrun::ReadFile(n + ".out");
        EXPECT_EQ(xvfbrun::ReadFile(n + ".status"), "0\n") << runs[i].name << ":\n" << out;
        // Each case ends with its one line on the sandbox: a run that skipped
        // or stopped short has none.
        const size_t said = out.find("sandbox: ");
        EXPECT_NE(said, std::string::npos) << runs[i].name << " did not run to its end:\n" << out;
        if (said != std::string::npos)
            std::cout << runs[i].name << ": " << out.substr(said, out.find('\n', said) - said) << std::endl;
        ExpectNoLaunchFoldersLeft(runs[i].name, out);
    }
}

std::string Expect(const std::string& what) { return std::string(kExpectVariable) + "=" + Quoted(what); }

// A stand-in for the tool: the real one, except where WebKit's own arguments
// are there (on its command line or in the file --args names, which it then
// hands on): `action` runs then.
std::string ToolStandIn(const std::string& real, const std::string& action)
{
    return "#!/bin/bash\n"
           "words=$(printf '%s\\n' \"$@\")\n"
           "prev=\n"
           "for a in \"$@\"; do\n"
           "  if [ \"$prev\" = --args ]; then\n"
           "    kept=$(mktemp) && cat <&\"$a\" > \"$kept\" && words+=$'\\n'$(tr '\\0' '\\n' < \"$kept\")\n"
           "    eval \"exec $a<\\\"\\$kept\\\"\"; rm -f \"$kept\"\n"
           "  fi\n"
           "  prev=$a\n"
           "done\n"
           "if grep -qx " +
           Quoted(kWebKitsBind) + " <<< \"$words\"; then\n  " + action + "\nfi\nexec " + Quoted(real) + " \"$@\"\n";
}

// Through a mount namespace of its own, with the stand-in over the tool.
std::string ThroughStandIn(const TempDir& tools, const std::string& name, const std::string& action)
{
    const std::string real = tools / "tool.real";
    if (access(real.c_str(), F_OK) != 0)
        tools.Write("tool.real", "");
    const std::string standIn = tools.Write(name, ToolStandIn(real, action));
    chmod(standIn.c_str(), 0755);
    return "unshare --user --map-root-user --mount sh -c " +
           Quoted("mount --bind " + std::string(kTool) + " " + Quoted(real) + " && mount --bind " + Quoted(standIn) +
                  " " + kTool + " && exec \"$@\"") +
           " sh";
}

bool Alive(pid_t pid)
{
    const std::string stat = xvfbrun::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// A run's case: a program folder with our web dialog's layout, a page with
// a title on a server of its own, and the application on the real toolkit.
struct WebSandboxChild : ::testing::Test {
    LocalHttpServer server{[](const std::string&, const std::string&) {
        return LocalHttpServer::Reply(200, "<html><head><title>shown</title></head><body>shown</body></html>");
    }};
    TempDir program;
    std::unique_ptr<GameApp> app;

    void SetUp() override
    {
        if (!InChild())
            GTEST_SKIP() << "runs only under WebSandboxRun";
        wui::NativeBackend::Install(wui::CreateGtkBackend());
        const char* root = std::getenv("TC_SOURCE_DIR");
        program.Write("bin/Resources/wui/webBrowser.xml",
                      xvfbrun::ReadFile(std::string(root ? root : ".") +
                                        "/assets/app/program/Resources/wui/webBrowser.xml"));
        program.Write("bin/config.ini", "[config]\ncount=0\n");
        program.Write("bin/tableclient", "");
        GetGlobalSettings().ParseCommandLine({program / "bin/tableclient"}, program / "bin/tableclient");
        wui::SandboxTrialLimits limits = kUnbounded;
        if (const char* idle = std::getenv(kIdleVariable))
            limits.idleMs = std::atoi(idle);
        wui::WebSandbox::SetProgramTrial(wui::WebSandboxTrial(), limits);
        app = std::make_unique<GameApp>();
    }
    void TearDown() override
    {
        if (!app)
            return;
        for (const auto& d : app->GetWebWindows())
            if (!d->IsClosed())
                d->GetHostWindow()->SendClose();
        webpages::PumpUntil([] { return false; }, 100);
    }

    // Where the run's pages ran in the sandbox, their launches left folders
    // named after it: the test looks after its end that they are gone, and
    // that a folder of another process's planted here stays.
    void TellLaunchFolders()
    {
        const std::string folder = g_get_user_runtime_dir(), pid = std::to_string(getpid());
        const std::vector<std::string> launches = Listing(folder + "/.flatpak");
        EXPECT_TRUE(std::any_of(launches.begin(), launches.end(),
                                [&](const std::string& path) { return path.rfind("webkit-" + pid + "-", 0) == 0; }))
            << "no launch folder of the page's";
        std::filesystem::create_directories(folder + "/.flatpak/webkit-1-" + pid);
        std::ofstream(folder + "/.flatpak/webkit-1-" + pid + "/bwrapinfo.json") << "{}";
        std::cout << kLaunchesLine << folder << " " << pid << std::endl;
    }

    // The page shows; its processes run in a process namespace of their own
    // exactly when the sandbox is on.
    void ExpectPageShown(bool sandboxed)
    {
        const std::vector<std::string> shown = {"shown"};
        // Only so that a run whose page never shows ends: the page waits for
        // the trial, which is not bounded here.
        EXPECT_TRUE(webpages::PumpUntil([&] { return webpages::ShownPageTitles() == shown; }, 1800000))
            << "the page did not show";
        const std::vector<int> pages = webpages::WebProcessIds();
        ASSERT_FALSE(pages.empty());
        for (int pid : pages)
            EXPECT_EQ(webpages::PidNamespace(pid) != webpages::PidNamespace(getpid()), sandboxed)
                << webpages::PidNamespace(pid);
    }
};

} // namespace

// Where bubblewrap runs, pages run in the sandbox; the first page, opened
// before the trial's answer, waits for it in the same X server.
TEST(WebSandboxRun, PagesRunInTheSandboxWhereItCanRun)
{
    RunScenario({{"PagesRunInTheSandboxWhereItCanRun", "WebSandboxChild.PagesShow", Expect(BubblewrapRunsHere() ? kOn : "bwrap"), ""},
                 {"APageWaitsForTheSandboxWithoutHoldingUpTheTable",
                  "WebSandboxChild.APageWaitsForTheSandboxWithoutHoldingUpTheTable",
                  "", ""}});
}

// Wherever the sandbox cannot run as WebKit runs it, or is turned off, pages
// show without it, one line says why, and the program lives on.
TEST(WebSandboxRun, PagesShowWhereTheSandboxCannotRun)
{
    TempDir tools;
    std::vector<ScenarioRun> runs = {
        {"PagesShowWhereTheSandboxIsTurnedOff", "WebSandboxChild.PagesShow",
         std::string(kSandboxOffVariable) + "=1 " + Expect(std::string(kSandboxOffVariable) + " is set"), ""}};
    if (!UserNamespacesHere()) {
        std::cout << "no user namespaces here: the tool's cases do not run" << std::endl;
    } else {
        // As in many containers: a plain user where no more user namespaces
        // may be made.
        runs.push_back({"NoNamespaces", "WebSandboxChild.PagesShow", Expect("bwrap"),
                        "unshare --user --map-root-user sh -c 'echo 1 > /proc/sys/user/max_user_namespaces && "
                        "exec unshare --user --map-user=1000 --map-group=1000 \"$@\"' sh"});
        runs.push_back({"AnEmptySys", "WebSandboxChild.PagesShow", Expect("Can't find source path /sys/block"),
                        "unshare --user --map-root-user --mount sh -c 'mount -t tmpfs none /sys && exec \"$@\"' sh"});
        runs.push_back({"AToolThatFailsOnWebKitsArguments", "WebSandboxChild.PagesShow", Expect(kRefusal),
                        ThroughStandIn(tools, "fails", "echo " + Quoted(kRefusal) + " >&2; exit 1")});
        const std::string hung = tools / "hung.pid";
        runs.push_back({"AToolThatHangsOnWebKitsArguments", "WebSandboxChild.PagesShow",
                        Expect("the trial has done nothing for " + std::to_string(kHangingTrialIdleMs) + " ms") + " " +
                            kIdleVariable + "=" + std::to_string(kHangingTrialIdleMs) + " " + kHungVariable + "=" +
                            Quoted(hung),
                        ThroughStandIn(tools, "hangs", "echo $$ > " + Quoted(hung) + "; exec sleep 600")});
    }
    RunScenario(runs);
}

// The trial ends leaving nothing in the user's folders, where WebKit's run
// files go to the cache folder (no run folder named) and where they go to a
// run folder of the session with a bus, whose proxies WebKit makes there.
TEST(WebSandboxRun, TheTrialLeavesNothingBehind)
{
    const std::string expect = Expect(BubblewrapRunsHere() ? kOn : "bwrap");
    std::vector<ScenarioRun> runs = {{"InTheCacheFolder", "WebSandboxTrialChild.LeavesNothingBehind", expect, ""}};
    if (xvfbrun::HaveTool("dbus-run-session"))
        runs.push_back({"InARunFolderWithABus", "WebSandboxTrialChild.LeavesNothingBehind", expect,
                        "sh -c 'mkdir -m 700 \"$HOME/run\" && XDG_RUNTIME_DIR=\"$HOME/run\" exec dbus-run-session -- "
                        "\"$@\"' sh"});
    else
        std::cout << "no dbus-run-session here: the run with a bus does not run" << std::endl;
    RunScenario(runs);
}

// The program's trial alone, in a home folder of its own: the folder is as
// it was once the answer is in.
TEST(WebSandboxTrialChild, LeavesNothingBehind)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under WebSandboxRun";
    const std::string expect = std::getenv(kExpectVariable) ? std::getenv(kExpectVariable) : kOn;
    const std::string home = std::getenv("HOME");
    const std::vector<std::string> before = Listing(home);
    testing::internal::CaptureStderr();
    wui::WebSandbox sandbox(wui::WebSandboxTrial(), kUnbounded);
    sandbox.Start();
    wui::WebSandbox::Answer answer;
    while ((answer = sandbox.Ask()) == wui::WebSandbox::Answer::Pending)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer == wui::WebSandbox::Answer::On, expect == kOn) << log;
    if (expect != kOn) {
        EXPECT_NE(log.find(expect), std::string::npos) << log;
    }
    // What the session keeps in its run folder for every program of its own
    // is not the trial's: the accessibility bus it starts when asked for it
    // and the settings' change flag every GTK program shares. Nor are the
    // bus proxies' mount points, which every WebKit program of the user
    // mounts on: they stay, with the folders that hold them.
    std::vector<std::string> after = Listing(home), shared;
    for (const std::string& path : after)
        for (const char* name : {"/webkitgtk/bus", "/webkitgtk/at-spi-bus"})
            if (path.size() > std::strlen(name) &&
                path.compare(path.size() - std::strlen(name), std::string::npos, name) == 0)
                for (size_t end = path.size(); end != std::string::npos; end = path.rfind('/', end - 1))
                    shared.push_back(path.substr(0, end));
    after.erase(std::remove_if(after.begin(), after.end(),
                               [&](const std::string& path) {
                                   const bool wasThere = std::find(before.begin(), before.end(), path) != before.end();
                                   return path.rfind("run/at-spi", 0) == 0 || path.rfind("run/dconf", 0) == 0 ||
                                          (!wasThere && std::find(shared.begin(), shared.end(), path) != shared.end());
                               }),
                after.end());
    EXPECT_EQ(after, before);
    std::cout << "sandbox: " << (answer == wui::WebSandbox::Answer::On ? "on" : log) << std::endl;
}

TEST_F(WebSandboxChild, PagesShow)
{
    const std::string expect = std::getenv(kExpectVariable) ? std::getenv(kExpectVariable) : kOn;
    const bool on = expect == kOn;
    testing::internal::CaptureStderr();
    app->OpenWebWindow(server.Url("/shown"), 0, 0);
    ExpectPageShown(on);
    if (on)
        TellLaunchFolders();
    // The trial's tool that hung is gone with it.
    if (const char* hung = std::getenv(kHungVariable)) {
        const pid_t tool = std::atoi(xvfbrun::ReadFile(hung).c_str());
        ASSERT_GT(tool, 0) << "the stand-in did not hang";
        EXPECT_FALSE(Alive(tool));
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testsupport::Count(log, kOffLine), on ? 0u : 1u) << log;
    if (!on) {
        EXPECT_NE(log.find(expect), std::string::npos) << log;
    }
    const size_t off = log.find(kOffLine);
    std::cout << "sandbox: " << (off == std::string::npos ? "on" : log.substr(off, log.find('\n', off) - off))
              << std::endl;
}

// The first page comes before the trial's answer (the trial is held until
// the test lets it go): the table's loop goes on turning and no page process
// starts until the answer is in; then the page shows, in the sandbox where
// bubblewrap runs.
TEST_F(WebSandboxChild, APageWaitsForTheSandboxWithoutHoldingUpTheTable)
{
    const std::string gate = program / "go";
    std::vector<std::string> held = {"/bin/sh", "-c", "while [ ! -e \"$0\" ]; do sleep 0.01; done; exec \"$@\"", gate};
    const std::vector<std::string> trial = wui::WebSandboxTrial();
    held.insert(held.end(), trial.begin(), trial.end());
    wui::WebSandbox::SetProgramTrial(held, kUnbounded);
    app->OpenWebWindow(server.Url("/shown"), 0, 0);
    const int kTurnsHeld = 20;
    for (int turn = 0; turn < kTurnsHeld; ++turn) {
        wui::KeepAlive::Process();
        ASSERT_EQ(wui::WebSandbox::ForProgram().Ask(), wui::WebSandbox::Answer::Pending);
        ASSERT_TRUE(webpages::WebProcessIds().empty());
        ASSERT_TRUE(webpages::ShownPageTitles().empty());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    program.Write("go", "");
    ExpectPageShown(BubblewrapRunsHere());
    std::cout << "sandbox: " << (BubblewrapRunsHere() ? "on" : "off") << std::endl;
}
