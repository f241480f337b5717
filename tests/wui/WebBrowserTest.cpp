#include "WuiTestSupport.h"
#include "wui/WebBrowser.h"
#include "wui/WebNavigate.h"
#include "wui/wuiWebDlg.h"


using namespace wui;

TEST(WebNavigate, AnyHandlerAnsweringTrueCancels)
{
    struct Case {
        std::vector<bool> answers;
        bool cancelled;
    } cases[] = {{{}, false}, {{false}, false}, {{true}, true}, {{true, false}, true}, {{false, true}, true}};
    for (const Case& c : cases) {
        std::vector<boost::signals2::scoped_connection> hooks;
        int calls = 0;
        for (bool a : c.answers)
            hooks.emplace_back(GetWebNavigateSignal().connect([a, &calls](const std::string&, WebBrowser*) {
                ++calls;
                return a;
            }));
        EXPECT_EQ(GetWebNavigateSignal()("http://example.invalid/", nullptr), c.cancelled) << c.answers.size();
        EXPECT_EQ(calls, static_cast<int>(c.answers.size()));  // every handler hears of it
    }
}

TEST(WebBrowser, NavigationAsksTheHookFirst)
{
    wuiWebDlg dlg(wuitest::Description(400, 300));
    dlg.BuildContent();
    WebBrowser* b = dlg.GetBrowser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetParent(), &dlg);
    EXPECT_EQ(b->GetGeometry(), Rect(0, 0, 400, 300));
    dlg.SetWindowGeometry(Rect(100, 50, 320, 200), true);
    EXPECT_EQ(b->GetGeometry(), Rect(0, 0, 320, 200));  // follows the window

    std::vector<std::pair<std::string, WebBrowser*>> seen;
    boost::signals2::scoped_connection hook = GetWebNavigateSignal().connect(
        [&seen](const std::string& url, WebBrowser* from) {
            seen.emplace_back(url, from);
            return url.rfind("cmd:", 0) == 0;
        });
    b->Navigate2("http://example.invalid/a");
    EXPECT_EQ(b->GetAddress(), "http://example.invalid/a");
    b->Navigate2("cmd:stop");
    EXPECT_EQ(b->GetAddress(), "http://example.invalid/a");  // cancelled: stays
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].first, "cmd:stop");
    EXPECT_EQ(seen[1].second, b);

    b->SetShowLoading(true);
    EXPECT_TRUE(b->GetShowLoading());
}

TEST(WebDialog, DeletingItClosesItsWindow)
{
    size_t before = wuitest::Fake().Windows().size();
    auto* dlg = new wuiWebDlg(wuitest::Description());
    dlg->BuildContent();
    dlg->BuildContent();  // a second call builds nothing more
    EXPECT_EQ(dlg->GetChildren().size(), 1u);
    EXPECT_EQ(wuitest::Fake().Windows().size(), before + 1);
    delete dlg;
    EXPECT_EQ(wuitest::Fake().Windows().size(), before);
}
