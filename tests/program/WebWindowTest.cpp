#include "program/GameApp.h"
#include "base/AppSettings.h"
#include "support/TempDir.h"
#include "wui/FakeNativeBackend.h"
#include "wui/HostWindow.h"
#include "wui/KeepAlive.h"
#include "wui/NativeWindow.h"
#include "wui/WebBrowser.h"
#include "wui/WebNavigate.h"
#include "wui/wuiWebDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A program folder holding our web dialog layout, as the build lays it out,
// and a configuration naming example.invalid for the game's pages.
struct WebFiles {
    TempDir dir;
    WebFiles()
    {
        dir.Write("bin/config.ini", "[config]\ncount=1\nstr0=PageUrl|http://example.invalid/\n");
        const char* root = std::getenv("TC_SOURCE_DIR");
        std::ifstream f(std::string(root ? root : ".") + "/assets/app/program/Resources/wui/webBrowser.xml");
        std::stringstream xml;
        xml << f.rdbuf();
        dir.Write("bin/tableclient", "");
        dir.Write("bin/Resources/wui/webBrowser.xml", xml.str());
        GetGlobalSettings().ParseCommandLine({dir / "bin/tableclient"}, dir / "bin/tableclient");
    }
};

// Toolkit windows here are headless fakes on a 1920 x 1080 screen with a
// 40-pixel panel below; the web guard's, the web doors' and the kept
// descriptors' page children under Xvfb get the real ones.
class FakeToolkit : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (std::getenv("WEB_GUARD_CHILD") || std::getenv("WEB_DOORS_CHILD") || std::getenv("KEPT_FDS_PAGES_CHILD"))
            wui::NativeBackend::Install(wui::CreateGtkBackend());
        else
            wui::FakeNativeBackend::Install();
    }
};
::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new FakeToolkit);

class WebApp : public GameApp {
public:
    using GameApp::InstallHooks;
};

wui::FakeNativeWindow* NativeOf(wuiWebDlg& dlg)
{
    return static_cast<wui::FakeNativeWindow*>(dlg.GetHostWindow()->GetNative());
}

} // namespace

TEST(WebWindow, PopAndCloseCommandsFromAPage)
{
    WebFiles files;
    wui::FakeNativeBackend& fake = *wui::FakeNativeBackend::Current();
    size_t before = fake.Windows().size();
    {
        WebApp app;
        app.InstallHooks();
        // Prefix and command in any letter case; the trailing "/" goes.
        EXPECT_TRUE(GetWebNavigateSignal()("  vornix://popwebdlg:http://example.invalid/page/ ", nullptr));
        ASSERT_EQ(app.GetWebWindows().size(), 1u);
        wuiWebDlg& dlg = *app.GetWebWindows()[0];
        wui::WebBrowser* browser = dlg.GetBrowser();
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->GetAddress(), "http://example.invalid/page");
        EXPECT_TRUE(browser->GetShowLoading());
        wui::FakeNativeWindow* native = NativeOf(dlg);
        EXPECT_TRUE(native->shown);
        EXPECT_TRUE(native->activated);
        EXPECT_EQ(native->GetWindowRect(), wui::Rect((1920 - 400) / 2, (1040 - 300) / 2, 400, 300));

        // An ordinary address is the page's own business.
        browser->Navigate2("http://example.invalid/other");
        EXPECT_EQ(browser->GetAddress(), "http://example.invalid/other");

        browser->Navigate2("Vornix://CloseMyself");
        EXPECT_EQ(browser->GetAddress(), "http://example.invalid/other");
        wui::KeepAlive::Process();  // the posted close arrives
        EXPECT_FALSE(native->shown);
        EXPECT_EQ(fake.Windows().size(), before + 1);
    }
    // The app took its web windows and its hook with it.
    EXPECT_EQ(fake.Windows().size(), before);
    EXPECT_FALSE(GetWebNavigateSignal()("Vornix://PopWebDlg:http://example.invalid/", nullptr));
}

TEST(WebWindow, AZeroSideKeepsTheDialogSize)
{
    WebFiles files;
    WebApp app;
    struct Case {
        int width, height, expectW, expectH;
    } cases[] = {{0, 300, 452, 324}, {400, 0, 452, 324}, {0, 0, 452, 324}, {640, 480, 640, 480}};
    for (const Case& c : cases) {
        app.OpenWebWindow("http://example.invalid/", c.width, c.height);
        wuiWebDlg& dlg = *app.GetWebWindows().back();
        wui::Rect r = NativeOf(dlg)->GetWindowRect();
        EXPECT_EQ(r, wui::Rect((1920 - c.expectW) / 2, (1040 - c.expectH) / 2, c.expectW, c.expectH)) << c.width;
        ASSERT_NE(dlg.GetBrowser(), nullptr);
        EXPECT_EQ(dlg.GetBrowser()->GetAddress(), "http://example.invalid/");
    }
}

TEST(WebWindow, WithoutItsLayoutTheWindowStillOpens)
{
    TempDir dir;
    dir.Write("bin/tableclient", "");
    GetGlobalSettings().ParseCommandLine({dir / "bin/tableclient"}, dir / "bin/tableclient");
    WebApp app;
    app.OpenWebWindow("http://example.invalid/", 0, 0);
    ASSERT_EQ(app.GetWebWindows().size(), 1u);
    EXPECT_EQ(app.GetWebWindows()[0]->GetBrowser(), nullptr);
    EXPECT_TRUE(NativeOf(*app.GetWebWindows()[0])->shown);
}

// Centred on the work area; a size larger than it (a script's OpenUrl may
// ask any) still leaves the whole dialog on the screen.
TEST(WebWindow, CentredOnTheWorkAreaAndNeverBeyondIt)
{
    WebFiles files;
    wui::FakeNativeBackend& fake = *wui::FakeNativeBackend::Current();
    const wui::Rect before = fake.workArea;
    fake.workArea = wui::Rect(100, 40, 1200, 800);
    WebApp app;
    struct Case {
        int width, height;
        wui::Rect window;
    } cases[] = {
        {0, 0, wui::Rect(100 + (1200 - 452) / 2, 40 + (800 - 324) / 2, 452, 324)},
        {3000, 2000, wui::Rect(100, 40, 1200, 800)},
        {3000, 300, wui::Rect(100, 40 + (800 - 300) / 2, 1200, 300)},
        {640, 5000, wui::Rect(100 + (1200 - 640) / 2, 40, 640, 800)},
    };
    for (const Case& c : cases) {
        app.OpenWebWindow("http://example.invalid/", c.width, c.height);
        EXPECT_EQ(NativeOf(*app.GetWebWindows().back())->GetWindowRect(), c.window) << c.width << "x" << c.height;
    }
    fake.workArea = before;
}

// A page that opens dialogs in a loop gets a few at once; the rest are
// refused. A closed dialog's window goes when the next one opens.
TEST(WebWindow, AFewDialogsAtOnce)
{
    WebFiles files;
    wui::FakeNativeBackend& fake = *wui::FakeNativeBackend::Current();
    const size_t before = fake.Windows().size();
    WebApp app;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 10; ++i)
        app.OpenWebWindow("http://example.invalid/" + std::to_string(i), 0, 0);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(app.GetWebWindows().size(), 4u);
    EXPECT_EQ(fake.Windows().size(), before + 4);
    EXPECT_NE(log.find("refused to open another web dialog"), std::string::npos) << log;
    EXPECT_EQ(app.GetWebWindows()[3]->GetBrowser()->GetAddress(), "http://example.invalid/3");

    // Closing one (its close box) ends its page; the next dialog takes its place.
    wuiWebDlg* closed = app.GetWebWindows()[1].get();
    NativeOf(*closed)->Events()->NativeClose();
    EXPECT_TRUE(closed->IsClosed());
    EXPECT_EQ(closed->GetBrowser()->GetEngine(), nullptr);
    app.OpenWebWindow("http://example.invalid/next", 0, 0);
    ASSERT_EQ(app.GetWebWindows().size(), 4u);
    EXPECT_EQ(fake.Windows().size(), before + 4);
    for (const auto& d : app.GetWebWindows())
        EXPECT_NE(d.get(), closed);
    EXPECT_EQ(app.GetWebWindows().back()->GetBrowser()->GetAddress(), "http://example.invalid/next");
}
