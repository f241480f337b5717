// The browser widget on the fake engine: the navigation hook and the rules
// that cancel a navigation, navigations that wait for the control, the
// loading picture, "window-custom" contents and the XML builder.
#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "support/TextLines.h"
#include "wui/Image.h"
#include "wui/Timer.h"
#include "wui/UiLoader.h"
#include "wui/WebBrowser.h"
#include "wui/WebEngine.h"
#include "wui/WebNavigate.h"
#include "wui/Window.h"


#include <algorithm>
#include <memory>

using namespace wui;

namespace {

FakeWebEngine* EngineOf(WebBrowser* b) { return static_cast<FakeWebEngine*>(b->GetEngine()); }
std::pair<int, int> Wh(const Size& s) { return {s.width, s.height}; }

// A browser laid out in a plain window, with its control.
struct Browser {
    Window window{wuitest::Description(400, 300), nullptr};
    WebBrowser* b = new WebBrowser(&window);
    Browser() { b->SetGeometry(Rect(0, 0, 400, 300)); }
    FakeWebEngine* engine() { return EngineOf(b); }
};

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
    wuitest::TrustExampleInvalid trust;
    Browser f;
    WebBrowser* b = f.b;
    FakeWebEngine* engine = f.engine();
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
        {"vornix://closemyself", false},           // the hook took it
        {"vornix://javascript:void(0);", false},   // a command, never a script
        {"javascript:void(0);", false},            // an empty script link
        {"javascript:void(0);alert(1)", false},
        {"javascript:alert(1)", false},            // not a page: refused by scheme
        {"file:///etc/passwd", false},             // refused scheme
        {"about:blank", false},
        {"HTTPS://example.invalid/b", true},       // scheme in any case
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
    EXPECT_EQ(b->GetPageAddress(), "HTTPS://example.invalid/b");
    // Without a hook only the script links and foreign schemes are stopped;
    // a command's address never loads as a page.
    hook.disconnect();
    b->Navigate2("http://example.invalid/c");
    b->Navigate2("vornix://Recharge");
    EXPECT_EQ(b->GetAddress(), "http://example.invalid/c");
    EXPECT_EQ(engine->entered.back(), "http://example.invalid/c");
}

// A command reaches the hook only from the top frame of a page the
// application trusts; the page's frames, pages elsewhere and a browser
// without a page are refused, and so is everything when nothing is trusted.
// A page asking again and again gets one line in the log for the browser.
TEST(WebBrowser, CommandsOnlyFromTheTopFrameOfATrustedPage)
{
    const int kAsked = 3;
    struct Case {
        const char* page;  // what the top frame shows; empty: nothing yet
        bool topFrame;
        bool trustInstalled;
        bool heard;
    } cases[] = {
        {"http://example.invalid/task", true, true, true},
        {"http://example.invalid/task", false, true, false},
        {"http://elsewhere.invalid/task", true, true, false},
        {"http://elsewhere.invalid/?http://example.invalid/", true, true, false},
        {"", true, true, false},
        {"http://example.invalid/task", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + (c.topFrame ? " top" : " frame") + (c.trustInstalled ? "" : " untrusted"));
        std::unique_ptr<wuitest::TrustExampleInvalid> trust(c.trustInstalled ? new wuitest::TrustExampleInvalid : nullptr);
        Browser f;
        int heard = 0;
        boost::signals2::scoped_connection hook =
            GetWebNavigateSignal().connect([&heard](const std::string& url, WebBrowser*) {
                heard += url == "vornix://PopWebDlg:http://example.invalid/?k=1";
                return true;
            });
        if (*c.page)
            f.engine()->Events()->EnginePageCommitted(c.page);
        testing::internal::CaptureStderr();
        for (int i = 0; i < kAsked; ++i)
            f.engine()->Events()->EngineCommand("vornix://PopWebDlg:http://example.invalid/?k=1", c.topFrame);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(heard, c.heard ? kAsked : 0);
        EXPECT_EQ(testsupport::Count(log, "web: refused a game command"), c.heard ? 0u : 1u) << log;
        EXPECT_EQ(log.find("k=1"), std::string::npos) << log;
        // Whoever asked, the command never loads.
        EXPECT_TRUE(f.engine()->entered.empty());
    }
}

// Inside a page the application trusts, a frame shows only documents of
// the trusted origins (blank and inline ones are their page's; data and blob
// addresses are of none); a page elsewhere keeps its frames. One
// line says so, once for the browser however many are refused.
TEST(WebBrowser, FramesOfATrustedPageShowOnlyItsOrigins)
{
    wuitest::TrustExampleInvalid trust;
    const char* trusted = "http://example.invalid/task";
    struct Case {
        const char* page;  // what the top frame shows; empty: nothing yet
        const char* frame;
        bool loads;
    } cases[] = {
        {trusted, "http://example.invalid/frame", true},
        {trusted, "https://example.invalid/frame", true},
        {trusted, "http://elsewhere.invalid/frame", false},
        {trusted, "http://elsewhere.invalid/?http://example.invalid/", false},
        {trusted, "about:blank", true},
        {trusted, "about:srcdoc", true},
        {trusted, "about:blank?http://example.invalid/", false},
        {trusted, "blob:http://example.invalid/0c9e", false},
        {trusted, "blob:http://elsewhere.invalid/0c9e", false},
        {trusted, "blob:null/0c9e", false},
        {trusted, "data:text/html,<p>x</p>", false},
        {trusted, "", false},
        {"http://elsewhere.invalid/task", "http://elsewhere.invalid/frame", true},
        {"http://elsewhere.invalid/task", "data:text/html,<p>x</p>", true},
        {"", "http://elsewhere.invalid/frame", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " holds " + c.frame);
        Browser f;
        if (*c.page)
            f.engine()->Events()->EnginePageCommitted(c.page);
        EXPECT_EQ(f.engine()->Events()->EngineFrameMayLoad(c.frame), c.loads);
    }

    Browser f;
    f.engine()->Events()->EnginePageCommitted(trusted);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(f.engine()->Events()->EngineFrameMayLoad("http://elsewhere.invalid/ad"));
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string line = "a frame from outside the game's hosts was not loaded";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
    EXPECT_EQ(log.find("elsewhere"), std::string::npos) << log;
}

TEST(WebBrowser, UnloadEndsThePageForGood)
{
    Browser f;
    FakeWebEngine* engine = f.engine();
    f.b->SetShowLoading(true);
    f.b->Navigate2("http://example.invalid/a");
    ASSERT_TRUE(f.b->IsLoadingShown());
    f.b->Unload();
    EXPECT_TRUE(f.b->IsUnloaded());
    EXPECT_EQ(f.b->GetEngine(), nullptr);
    EXPECT_EQ(std::count(FakeWebEngine::All().begin(), FakeWebEngine::All().end(), engine), 0);
    EXPECT_FALSE(f.b->IsLoadingShown());
    // Neither a later navigation nor a layout brings a control back.
    f.b->Navigate2("http://example.invalid/b");
    f.b->SetGeometry(Rect(0, 0, 300, 200));
    EXPECT_EQ(f.b->GetEngine(), nullptr);
    EXPECT_TRUE(f.b->GetPending().empty());
}

TEST(WebBrowser, NavigationsBeforeTheControlWaitInOrder)
{
    Window window(wuitest::Description(400, 300), nullptr);
    auto* b = new WebBrowser(&window);
    b->SetHomePage("http://example.invalid/home");
    b->SetAutoNavigation(true);
    b->Navigate2("http://example.invalid/1");
    b->Navigate("http://example.invalid/2");
    b->Navigate2("");  // nothing to go to
    EXPECT_EQ(b->GetEngine(), nullptr);
    EXPECT_EQ(b->GetPending().size(), 2u);

    b->SetGeometry(Rect(10, 20, 100, 50));  // the first layout makes the control
    FakeWebEngine* engine = EngineOf(b);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->loads, (std::vector<std::string>{"http://example.invalid/home", "http://example.invalid/1",
                                                       "http://example.invalid/2"}));
    EXPECT_EQ(engine->entered, engine->loads);
    EXPECT_TRUE(b->GetPending().empty());
    EXPECT_EQ(engine->rect(), Rect(10, 20, 100, 50));
    EXPECT_TRUE(engine->shown());
    b->SetGeometry(Rect(5, 6, 70, 80));
    EXPECT_EQ(engine->rect(), Rect(5, 6, 70, 80));
    EXPECT_EQ(FakeWebEngine::All().size(), 1u);
    b->FocusControl();
    EXPECT_TRUE(engine->Control().focused);

    delete b;  // takes its control with it
    EXPECT_TRUE(FakeWebEngine::All().empty());
    EXPECT_TRUE(wuitest::NativeOf(&window)->controls.empty());
}

TEST(WebBrowser, LoadingPictureCoversOnlyTheFirstPage)
{
    TempDir dir;
    // Two frames: red, then blue.
    const std::string gif = dir.Write("loading.gif", wuitest::GifBytes(4, 4, {0xFF0000, 0x0000FF},
                                                                       {wuitest::SolidFrame(4, 4, 0, 5),
                                                                        wuitest::SolidFrame(4, 4, 1, 5)}));
    for (bool fail : {false, true}) {
        Browser f;
        WebBrowser* b = f.b;
        b->SetBackgroundColor(MakeColor(0, 255, 0));
        b->SetLoadingImage(gif);
        ASSERT_NE(b->GetLoadingImage(), nullptr);
        EXPECT_EQ(b->GetLoadingImage()->GetFrameCount(), 2);
        FakeWebEngine* engine = f.engine();
        b->SetShowLoading(true);
        EXPECT_TRUE(b->IsLoadingShown());
        EXPECT_FALSE(engine->shown());
        // The picture covers the widget, stretched.
        EXPECT_EQ(wuitest::Snapshot(&f.window)->GetPixel(200, 150), MakeColor(255, 0, 0));
        b->Navigate2("http://example.invalid/");
        EXPECT_FALSE(engine->shown());
        if (fail)
            engine->Fail();
        else
            engine->Finish();
        EXPECT_TRUE(engine->shown()) << fail;
        EXPECT_FALSE(b->IsLoadingShown());
        EXPECT_FALSE(b->GetShowLoading());
        EXPECT_EQ(wuitest::Snapshot(&f.window)->GetPixel(200, 150), MakeColor(0, 255, 0));
        b->Navigate2("http://example.invalid/next");
        EXPECT_TRUE(engine->shown());  // no picture for later pages
        // A hidden widget keeps its control hidden when its picture goes.
        b->SetVisible(false);
        b->SetShowLoading(true);
        engine->Finish();
        EXPECT_FALSE(engine->shown());
    }
    // A file that is not a picture leaves none; loading still hides the control.
    Browser f;
    f.b->SetLoadingImage(dir.Write("bad.gif", "not a picture"));
    EXPECT_EQ(f.b->GetLoadingImage(), nullptr);
    EXPECT_EQ(f.b->GetLoadingImagePath(), dir / "bad.gif");
    f.b->SetShowLoading(true);
    EXPECT_FALSE(f.engine()->shown());
    f.b->SetShowLoading(false);
    EXPECT_TRUE(f.engine()->shown());
}

// A window where no browser can be made (its module is missing): the
// widget shows our message in the page's place from the start, and no
// loading picture turns, whenever it is asked for.
TEST(WebBrowser, WithoutABrowserOurMessageShowsAndNoPicture)
{
    TempDir dir;
    const std::string gif = dir.Write("loading.gif", wuitest::GifBytes(4, 4, {0xFF0000, 0x0000FF},
                                                                       {wuitest::SolidFrame(4, 4, 0, 5),
                                                                        wuitest::SolidFrame(4, 4, 1, 5)}));
    Window window{wuitest::Description(400, 300), nullptr};
    wuitest::NativeOf(&window)->controlLayer = false;
    auto* b = new WebBrowser(&window);
    b->SetBackgroundColor(MakeColor(0, 255, 0));
    b->SetLoadingImage(gif);
    b->SetGeometry(Rect(0, 0, 400, 300));
    ASSERT_EQ(b->GetEngine(), nullptr);
    b->SetShowLoading(true);
    b->Navigate2("http://example.invalid/");
    EXPECT_FALSE(b->IsLoadingShown());
    EXPECT_TRUE(b->GetPending().empty());
    // Dark text across the middle on white: no picture, no background of its own.
    std::unique_ptr<XGraphics> shot = wuitest::Snapshot(&window);
    const Color white = MakeColor(255, 255, 255);
    int text = 0, other = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const Color c = shot->GetPixel(x, y);
            const bool middle = y > 130 && y < 170 && x > 60 && x < 340;
            if (middle && c == MakeColor(0x33, 0x33, 0x33))
                ++text;
            else if (c != white && (!middle || c == MakeColor(255, 0, 0) || c == MakeColor(0, 0, 255) ||
                                    c == MakeColor(0, 255, 0)))
                ++other;
        }
    EXPECT_GT(text, 20);
    EXPECT_EQ(other, 0);
}

TEST(WebBrowser, LoadingPictureStepsThroughItsFramesUntilThePageIsIn)
{
    TempDir dir;
    // Red, green, blue.
    const std::string gif =
        dir.Write("loading.gif", wuitest::GifBytes(4, 4, {0xFF0000, 0x00FF00, 0x0000FF},
                                                   {wuitest::SolidFrame(4, 4, 0, 5), wuitest::SolidFrame(4, 4, 1, 5),
                                                    wuitest::SolidFrame(4, 4, 2, 5)}));
    Browser f;
    f.b->SetLoadingImage(gif);
    f.b->SetShowLoading(true);
    TimerThread* timers = Timer::GetThread();
    ASSERT_NE(timers, nullptr);
    const int id = f.b->GetLoadingTimer().GetId();
    EXPECT_TRUE(timers->IsWaiting(id));
    const Color frames[] = {MakeColor(0, 255, 0), MakeColor(0, 0, 255), MakeColor(255, 0, 0), MakeColor(0, 255, 0)};
    for (Color expected : frames) {
        timers->ExpireNow(id);
        KeepAlive::Process();
        EXPECT_EQ(wuitest::Snapshot(&f.window)->GetPixel(200, 150), expected);  // and round again
    }
    f.engine()->Finish();
    EXPECT_FALSE(timers->IsWaiting(id));
}

// The loading picture's time runs from the first page that goes ahead under
// it; when it is up, a page that has come shows as far as it has, one that
// has not gets our message. A page that finishes in time stops it.
TEST(WebBrowser, LoadingPictureEndsWhenItsTimeIsUp)
{
    const struct {
        const char* name;
        bool committed;
        bool finished;
        int failures;
    } cases[] = {
        {"nothing came", false, false, 1},
        {"the page came", true, false, 0},
        {"the page finished", true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Browser f;
        FakeWebEngine* engine = f.engine();
        TimerThread* timers = Timer::GetThread();
        ASSERT_NE(timers, nullptr);
        const int id = f.b->GetLoadLimitTimer().GetId();
        f.b->SetShowLoading(true);
        EXPECT_FALSE(timers->IsWaiting(id));  // its control may still be on its way
        if (c.committed)
            f.b->Navigate2("http://example.invalid/");  // the fake shows it at once
        else
            engine->Events()->EngineBeforeNavigate("http://example.invalid/");
        EXPECT_TRUE(timers->IsWaiting(id));
        if (c.finished) {
            engine->Finish();
            EXPECT_FALSE(timers->IsWaiting(id));
        } else {
            ASSERT_TRUE(f.b->IsLoadingShown());
            timers->ExpireNow(id);
            KeepAlive::Process();
        }
        EXPECT_FALSE(f.b->IsLoadingShown());
        EXPECT_TRUE(engine->shown());
        EXPECT_EQ(engine->failuresShown, c.failures);
    }
}

// A finished page is not yet drawn: the picture stays over it (its control
// already shown to the engine) until the engine says the page is on screen,
// the page fails, or a few seconds have gone; then the page shows, as it is.
TEST(WebBrowser, LoadingPictureStaysUntilTheFinishedPageIsDrawn)
{
    TempDir dir;
    const std::string gif = dir.Write("loading.gif", wuitest::GifBytes(4, 4, {0xFF0000}, {wuitest::SolidFrame(4, 4, 0, 5)}));
    enum class End { kDrawn, kFailed, kTimeUp };
    const struct {
        const char* name;
        End end;
    } cases[] = {{"drawn", End::kDrawn}, {"failed", End::kFailed}, {"never drawn", End::kTimeUp}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Browser f;
        FakeWebEngine* engine = f.engine();
        engine->drawLater = true;
        f.b->SetBackgroundColor(MakeColor(0, 255, 0));
        f.b->SetLoadingImage(gif);
        f.b->SetShowLoading(true);
        f.b->Navigate2("http://example.invalid/");
        engine->Finish();
        EXPECT_TRUE(f.b->IsLoadingShown());
        EXPECT_TRUE(f.b->IsAwaitingDraw());
        EXPECT_TRUE(engine->shown());
        EXPECT_TRUE(engine->veiled);
        EXPECT_EQ(wuitest::Snapshot(&f.window)->GetPixel(200, 150), MakeColor(255, 0, 0));
        // The page loading itself again keeps the same wait.
        engine->Finish();
        EXPECT_TRUE(f.b->IsLoadingShown());
        TimerThread* timers = Timer::GetThread();
        ASSERT_NE(timers, nullptr);
        const int id = f.b->GetLoadLimitTimer().GetId();
        EXPECT_TRUE(timers->IsWaiting(id));
        switch (c.end) {
        case End::kDrawn: engine->Draw(); break;
        case End::kFailed: engine->Fail(); break;
        case End::kTimeUp:
            timers->ExpireNow(id);
            KeepAlive::Process();
            break;
        }
        EXPECT_FALSE(f.b->IsLoadingShown());
        EXPECT_FALSE(f.b->IsAwaitingDraw());
        EXPECT_TRUE(engine->shown());
        EXPECT_FALSE(engine->veiled);
        EXPECT_FALSE(timers->IsWaiting(id));
        EXPECT_EQ(engine->failuresShown, 0);  // what came of the page shows
        EXPECT_EQ(wuitest::Snapshot(&f.window)->GetPixel(200, 150), MakeColor(0, 255, 0));
    }
}

TEST(WebBrowser, MetaElementIsAskedForOnlyWithAListener)
{
    wuitest::TrustExampleInvalid trust;
    Browser f;
    FakeWebEngine* engine = f.engine();
    engine->metas = {{"other", "width=1&height=1"}, {"window-custom", ""}, {"window-custom", "600,400"},
                     {"window-custom", "width=10&height=10"}};
    f.b->Navigate2("http://example.invalid/");
    engine->Finish();
    EXPECT_TRUE(engine->queries.empty());

    std::vector<std::pair<int, int>> sizes;
    boost::signals2::scoped_connection c = f.b->FuncWindowCustom().connect(
        [&sizes](const Size& s, uint32_t, uint32_t, bool, bool) { sizes.push_back(Wh(s)); });
    engine->Finish();
    EXPECT_EQ(engine->queries, std::vector<std::string>{"window-custom"});
    // The first non-empty content wins.
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{600, 400}}));
    engine->metas.clear();
    engine->Finish();
    EXPECT_EQ(sizes.size(), 1u);  // a page without it asks nothing
}

TEST(WebBrowserBuilder, AttributesOfTheElement)
{
    TempDir dir;
    dir.Write("ui/art/wait.gif", wuitest::GifBytes(2, 2, {0xFF0000}, {wuitest::SolidFrame(2, 2, 0, 5)}));
    const std::string file =
        dir.Write("ui/browser.xml",
                  "<WUI resDir=\"art\"><WebBrowser name=\"web\" geometry=\"10,20,300,200\" "
                  "backgroundColor=\"1,2,3\" loadingImage=\"wait.gif\" showLoading=\"true\" "
                  "homePage=\"http://example.invalid/home\" autoNavigation=\"true\" "
                  "navigate2=\"http://example.invalid/first\" navigateUrl=\"http://example.invalid/second\"/>"
                  "</WUI>");
    Window window(wuitest::Description(400, 300), nullptr);
    LoadContext context;
    context.parentWidget = &window;
    auto* b = dynamic_cast<WebBrowser*>(UiLoader::Instance().Load(file, &context));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetName(), "web");
    EXPECT_EQ(b->GetTypeName(), "WebBrowser");
    EXPECT_EQ(b->GetBackgroundColor(), MakeColor(1, 2, 3));
    EXPECT_EQ(b->GetLoadingImagePath(), dir / "ui/art/wait.gif");  // beside the file, under its resDir
    ASSERT_NE(b->GetLoadingImage(), nullptr);
    EXPECT_TRUE(b->IsLoadingShown());
    FakeWebEngine* engine = EngineOf(b);
    ASSERT_NE(engine, nullptr);  // "geometry" made the control
    EXPECT_EQ(engine->rect(), Rect(10, 20, 300, 200));
    // The home page came after the control was made, so it was not visited.
    EXPECT_EQ(engine->loads,
              (std::vector<std::string>{"http://example.invalid/first", "http://example.invalid/second"}));

    // An "AxWidget" element: delayed creation, module name, visibility.
    const std::string ax = dir.Write("ui/ax.xml", "<WUI><AxWidget name=\"ax\" delayCreate=\"true\" "
                                                  "moduleName=\"control.so\" visible=\"false\"/></WUI>");
    auto* w = dynamic_cast<AxWidget*>(UiLoader::Instance().Load(ax, &context));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetTypeName(), "AxWidget");
    EXPECT_TRUE(w->IsDelayCreate());
    EXPECT_EQ(w->GetModuleName(), "control.so");
    EXPECT_FALSE(w->IsVisible());
    EXPECT_EQ(w->GetControl(), nullptr);
}

TEST(WebBrowser, InlineFrameDocumentsShowOnlyInsideAPageLetIn)
{
    Browser f;
    WebBrowser* b = f.b;
    FakeWebEngine* engine = f.engine();
    ASSERT_NE(engine, nullptr);
    // Before any page there is nothing for a frame to be inside of.
    b->Navigate2("about:srcdoc");
    EXPECT_TRUE(engine->entered.empty());

    b->Navigate2("http://example.invalid/page");
    ASSERT_EQ(engine->entered.size(), 1u);
    // The page's iframe with inline content: let in, and the page stays the address.
    b->Navigate2("about:srcdoc");
    EXPECT_EQ(engine->entered.size(), 2u);
    EXPECT_EQ(b->GetAddress(), "http://example.invalid/page");
    // Other about: pages and look-alikes stay refused.
    for (const char* url : {"about:blank", "about:srcdoc2", "ABOUT:SRCDOC ", "about:srcdoc?x=1"}) {
        b->Navigate2(url);
        EXPECT_EQ(engine->entered.size(), 2u) << url;
    }
}
