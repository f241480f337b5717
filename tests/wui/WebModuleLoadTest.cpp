// The browser is readied before the table shows, a step a call between the
// splash's frames. With a display, the module loads on a thread of its own
// begun after GTK's start while the UI thread goes on opening modules (image
// loaders open theirs through GModule too): neither waits for the other, and
// the readying says it is done only once the load has ended and WebKit has
// started, so that no frame of play meets GModule's lock or WebKit's start.
// A sandbox trial that never answers holds the table only for seconds: the
// first page starts WebKit then. Without a display nothing is readied and no
// WebKit library is mapped.
#include <gtest/gtest.h>

#include <gdk/gdk.h>
#include <gmodule.h>
#include <unistd.h>

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "WuiTestSupport.h"
#include "support/Until.h"
#include "support/XvfbRun.h"
#include "wui/WebEngine.h"
#include "wui/WebSandbox.h"

namespace {

const char kNoDisplayChild[] = "WUI_NO_DISPLAY_CHILD";

bool Mapped(const std::string& library) { return xvfbrun::ReadFile("/proc/self/maps").find(library) != std::string::npos; }

// Whether WebKit has started a process of its own: a child of this one
// named after WebKit (the kernel keeps 15 bytes of it) or bubblewrap, which
// its sandbox runs a page process under.
bool WebKitStartedAProcess()
{
    bool found = false;
    DIR* proc = opendir("/proc");
    while (dirent* e = proc ? readdir(proc) : nullptr) {
        const std::string stat = xvfbrun::ReadFile(std::string("/proc/") + e->d_name + "/stat");
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        // After the name: the state, then the parent's id.
        const long parent = std::atol(stat.c_str() + close + 4);
        const std::string name = stat.substr(open + 1, close - open - 1);
        found = found || (parent == long(getpid()) && (name.rfind("WebKit", 0) == 0 || name == "bwrap"));
    }
    if (proc)
        closedir(proc);
    return found;
}

// A call of the readying at a time, with a module opened on the UI thread
// after each, until it says it is done; false when it never does.
bool ReadyOpeningModules(int& opened)
{
    return testsupport::Until(
        [&] {
            const bool ready = wui::ReadyWebEngineStep();
            if (GModule* m = g_module_open("libm.so.6", G_MODULE_BIND_LOCAL)) {
                g_module_close(m);
                ++opened;
            }
            return ready;
        },
        std::chrono::seconds(120), std::chrono::milliseconds(5));
}

} // namespace

TEST(WebModuleLoad, TheBrowserIsReadiedBeforeTheTableAndOnlyWithADisplay)
{
    if (wuitest::InDisplayChild() || std::getenv(kNoDisplayChild))
        GTEST_SKIP() << "the children run the parts";
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xvfb-run"), "xvfb-run is missing");
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb(wuitest::DisplayChild("WebModuleLoadChild.WithADisplay")), 0);
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb(wuitest::DisplayChild("WebModuleLoadChild.WithATrialThatNeverAnswers")), 0);
    const std::string self = xvfbrun::SelfPath();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(xvfbrun::Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(kNoDisplayChild) + "=1 '" + self +
                             "' --gtest_filter=WebModuleLoadChild.WithoutADisplay"),
              0);
}

TEST(WebModuleLoadChild, WithADisplay)
{
    if (!wuitest::InDisplayChild())
        GTEST_SKIP() << "runs only under the module load test";
    ASSERT_FALSE(Mapped("libwebkit2gtk"));
    int opened = 0;
    ASSERT_TRUE(ReadyOpeningModules(opened)) << "the browser was never ready";
    EXPECT_NE(gdk_display_get_default(), nullptr) << "GTK's start comes first";
    EXPECT_GT(opened, 0);
    // Loaded and started: WebKit's libraries are in, and its first view's
    // load has started its processes.
    EXPECT_TRUE(Mapped("wui-webkit.so"));
    EXPECT_TRUE(Mapped("libwebkit2gtk"));
    EXPECT_TRUE(WebKitStartedAProcess());
    wui::StopReadyingWebEngine();
}

TEST(WebModuleLoadChild, WithATrialThatNeverAnswers)
{
    if (!wuitest::InDisplayChild())
        GTEST_SKIP() << "runs only under the module load test";
    wui::WebSandbox::SetProgramTrial({"/bin/sleep", "1000"}, {600000, 600000});
    int opened = 0;
    ASSERT_TRUE(ReadyOpeningModules(opened)) << "the readying waited for the trial for good";
    EXPECT_EQ(wui::WebSandbox::ForProgram().Ask(), wui::WebSandbox::Answer::Pending);
    EXPECT_TRUE(Mapped("wui-webkit.so"));
    EXPECT_FALSE(WebKitStartedAProcess()) << "WebKit started before the sandbox was decided";
    wui::StopReadyingWebEngine();
    wui::WebSandbox::ForProgram().Stop();
}

TEST(WebModuleLoadChild, WithoutADisplay)
{
    if (!std::getenv(kNoDisplayChild))
        GTEST_SKIP() << "runs only under the module load test";
    ASSERT_EQ(std::getenv("DISPLAY"), nullptr);
    EXPECT_TRUE(wui::ReadyWebEngineStep()) << "nothing to wait for";
    EXPECT_TRUE(wui::ReadyWebEngineStep());
    EXPECT_FALSE(Mapped("wui-webkit.so"));
    EXPECT_FALSE(Mapped("libwebkit2gtk"));
    wui::StopReadyingWebEngine();
}
