#include "WuiTestSupport.h"
#include "wui/Image.h"
#include "wui/Scale9Image.h"
#include "wui/WebBrowser.h"
#include "wui/WebEngine.h"
#include "wui/WebNavigate.h"
#include "wui/wuiWebDlg.h"

using namespace wui;

namespace {

FakeWebEngine* EngineOf(WebBrowser* b) { return static_cast<FakeWebEngine*>(b->GetControl()); }
std::pair<int, int> Wh(const Size& s) { return {s.width, s.height}; }

} // namespace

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

TEST(WebEngine, WindowCustomContent)
{
    struct Case {
        const char* content;
        int w, h;
        uint32_t add, remove;
        bool hScroll, vScroll;
    } cases[] = {
        {"width=800&height=600", 800, 600, 0, 0, false, true},
        {"800,600", 800, 600, 0, 0, false, true},
        {"width=800", 0, 0, 0, 0, false, true},  // no "&": read as the short form
        {"width=500&height=400&vScroll=0&removeStyle=12582912", 500, 400, 0, 12582912, false, false},
        {"WIDTH=300&Height=200&HSCROLL=1&addStyle=4194304", 300, 200, 4194304, 0, true, true},
        {"&&width=10&&height=20&", 10, 20, 0, 0, false, true},
        {"width=1&width=2&junk&other=5&height=3", 2, 3, 0, 0, false, true},  // later wins, junk ignored
        {"a=b=640&height=480", 0, 480, 0, 0, false, true},                  // the last "=" splits
        {"640", 640, 0, 0, 0, false, true},
        {"", 0, 0, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        WindowCustom wc = ParseWindowCustom(c.content);
        EXPECT_EQ(Wh(wc.size), std::make_pair(c.w, c.h)) << c.content;
        EXPECT_EQ(wc.addStyle, c.add) << c.content;
        EXPECT_EQ(wc.removeStyle, c.remove) << c.content;
        EXPECT_EQ(wc.hScroll, c.hScroll) << c.content;
        EXPECT_EQ(wc.vScroll, c.vScroll) << c.content;
    }
}

TEST(WebEngine, OnlyWebAndGameSchemesLoad)
{
    struct Case {
        const char* url;
        bool loadable;
    } cases[] = {
        {"http://example.invalid/", true},  {"HTTPS://example.invalid/", true}, {"vornix://CloseMyself", true},
        {"VorNix://PopWebDlg:x", true},     {"file:///etc/passwd", false},      {"javascript:alert(1)", false},
        {"about:blank", false},             {"data:text/html,x", false},        {"ftp://example.invalid/", false},
        {"httpx://example.invalid/", false}, {"http", false},                   {"", false},
        {"/relative/http://x", false},      {"ht tp://x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLoadableAddress(c.url), c.loadable) << c.url;
}

TEST(WebBrowser, HookSchemeAndScriptRulesDecideEachNavigation)
{
    wuiWebDlg dlg(wuitest::Description(400, 300));
    dlg.Init();
    WebBrowser* b = dlg.GetBrowser();
    FakeWebEngine* engine = EngineOf(b);
    ASSERT_NE(engine, nullptr);

    std::vector<std::pair<std::string, WebBrowser*>> seen;
    boost::signals2::scoped_connection hook =
        GetWebNavigateSignal().connect([&seen](const std::string& url, WebBrowser* from) {
            seen.emplace_back(url, from);
            return url.rfind("vornix://", 0) == 0;
        });
    struct Case {
        const char* url;
        bool goesAhead;
    } cases[] = {
        {"http://example.invalid/a", true},
        {"vornix://closemyself", false},       // the hook took it
        {"javascript:void(0);", false},        // an empty script link
        {"file:///etc/passwd", false},         // refused scheme
        {"about:blank", false},
        {"HTTPS://example.invalid/b", true},   // scheme in any case
    };
    for (const Case& c : cases) {
        size_t before = engine->entered.size();
        b->Navigate2(c.url);
        EXPECT_EQ(engine->entered.size(), before + (c.goesAhead ? 1 : 0)) << c.url;
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().first, c.url);  // the hook hears of every one first
        EXPECT_EQ(seen.back().second, b);
    }
    EXPECT_EQ(b->GetAddress(), "HTTPS://example.invalid/b");
}

TEST(WebBrowser, NavigationsBeforeTheControlWaitInOrder)
{
    wuiWebDlg dlg(wuitest::Description(400, 300));
    auto* b = new WebBrowser(&dlg);
    b->SetHomePage("http://example.invalid/home");
    b->SetAutoNavigation(true);
    b->Navigate2("http://example.invalid/1");
    b->Navigate2("http://example.invalid/2");
    EXPECT_EQ(b->GetControl(), nullptr);
    EXPECT_EQ(b->GetPending().size(), 2u);

    b->SetGeometry(Rect(10, 20, 100, 50));  // the first layout makes the control
    FakeWebEngine* engine = EngineOf(b);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->loads, (std::vector<std::string>{"http://example.invalid/home", "http://example.invalid/1",
                                                       "http://example.invalid/2"}));
    EXPECT_TRUE(b->GetPending().empty());
    EXPECT_EQ(engine->rect, Rect(10, 20, 100, 50));
    EXPECT_TRUE(engine->shown);
    b->SetGeometry(Rect(5, 6, 70, 80));
    EXPECT_EQ(engine->rect, Rect(5, 6, 70, 80));
    EXPECT_EQ(FakeWebEngine::All().size(), 1u);
    b->FocusControl();
    EXPECT_EQ(engine->focuses, 1);

    delete b;  // takes its control with it
    EXPECT_TRUE(FakeWebEngine::All().empty());
}

TEST(WebBrowser, LoadingPictureCoversOnlyTheFirstPage)
{
    for (bool fail : {false, true}) {
        wuiWebDlg dlg(wuitest::Description(400, 300));
        dlg.Init();
        WebBrowser* b = dlg.GetBrowser();
        FakeWebEngine* engine = EngineOf(b);
        b->SetShowLoading(true);
        EXPECT_TRUE(b->IsLoadingShown());
        EXPECT_FALSE(engine->shown);
        b->Navigate2("http://example.invalid/");
        EXPECT_FALSE(engine->shown);
        if (fail)
            engine->Fail();
        else
            engine->Finish();
        EXPECT_TRUE(engine->shown) << fail;
        EXPECT_FALSE(b->IsLoadingShown());
        EXPECT_FALSE(b->GetShowLoading());
        b->Navigate2("http://example.invalid/next");
        EXPECT_TRUE(engine->shown);  // no picture for later pages
    }
}

namespace {

// A dialog with a 12/40/12/12 frame, like the game's own background.
struct FramedDialog {
    FramedDialog() : dlg(wuitest::Description(452, 324)), art(100, 100)
    {
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                art.SetPixel(x, y, 0x808080, 255);
        frame.Build(&art, Rect(12, 40, 12, 12));
        dlg.Init();
        dlg.SetBackground(&frame);
    }
    wuiWebDlg dlg;
    Image art;
    Scale9Image frame;
};

} // namespace

TEST(WebDialog, PageAsksForItsSize)
{
    struct Case {
        int w, h;
        uint32_t add, remove;
        Size window;
    } cases[] = {
        {600, 400, 0, 0, Size(624, 452)},
        {600, 400, 0x00C00000, 0, Size(600, 400)},                 // the native caption brings its own frame
        {600, 400, 0x00C00000, 0x00C00000, Size(624, 452)},        // removed again
        {5000, 4000, 0, 0, Size(1920, 1080)},                      // never beyond the screen
        {1, 1, 0, 0, Size(25, 53)},
        {2147483647, 2147483647, 0, 0, Size(1920, 1080)},          // no overflow
        {0, 400, 0, 0, Size(452, 324)},                            // not a size: only re-laid out
        {-5, -5, 0, 0, Size(452, 324)},
    };
    for (const Case& c : cases) {
        FramedDialog f;
        Rect before = f.dlg.GetWindowGeometry();
        f.dlg.OnWindowCustom(Size(c.w, c.h), c.add, c.remove, false, true);
        Rect after = f.dlg.GetWindowGeometry();
        EXPECT_EQ(Wh(after.GetSize()), Wh(c.window)) << c.w << "x" << c.h;
        EXPECT_EQ(std::make_pair(after.x, after.y), std::make_pair(before.x, before.y)) << c.w;
        Rect inner = f.dlg.GetBrowser()->GetGeometry();
        EXPECT_EQ(inner, Rect(12, 40, std::max(0, c.window.width - 24), std::max(0, c.window.height - 52))) << c.w;
    }
}

TEST(WebDialog, MetaElementOfALoadedPageResizesIt)
{
    FramedDialog f;
    WebBrowser* b = f.dlg.GetBrowser();
    FakeWebEngine* engine = EngineOf(b);
    engine->metas = {{"other", "width=1&height=1"}, {"window-custom", ""}, {"window-custom", "600,400"},
                     {"window-custom", "width=10&height=10"}};
    b->Navigate2("http://example.invalid/");
    engine->Finish();
    EXPECT_EQ(Wh(f.dlg.GetWindowGeometry().GetSize()), Wh(Size(624, 452)));
    EXPECT_EQ(engine->rect, Rect(12, 40, 600, 400));

    // Without a listener the page is not searched.
    auto* lone = new WebBrowser(&f.dlg);
    lone->SetGeometry(Rect(0, 0, 10, 10));
    EngineOf(lone)->Finish();
    EXPECT_TRUE(EngineOf(lone)->queries.empty());
    EXPECT_EQ(engine->queries, std::vector<std::string>{"window-custom"});
}

TEST(WebDialog, ClosingHidesIt)
{
    size_t before = wuitest::Fake().Windows().size();
    auto* dlg = new wuiWebDlg(wuitest::Description());
    dlg->Init();
    dlg->Init();  // a second call builds nothing more
    EXPECT_EQ(dlg->GetChildren().size(), 1u);
    dlg->SetVisible(true);
    FakeNativeWindow* native = wuitest::NativeOf(dlg);
    ASSERT_TRUE(native->shown);
    native->Events()->NativeClose();
    EXPECT_FALSE(native->shown);
    EXPECT_EQ(wuitest::Fake().Windows().size(), before + 1);
    delete dlg;
    EXPECT_EQ(wuitest::Fake().Windows().size(), before);
}
