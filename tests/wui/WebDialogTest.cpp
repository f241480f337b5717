// The web dialog built from the program's "wui/webBrowser.xml" and its
// pictures: frame, close button, the browser inside the frame, sizes pages
// ask for, closing; and the dialogs' picture cache.
#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "base/AppSettings.h"
#include "wui/Image.h"
#include "wui/ImageCache.h"
#include "wui/Scale9Image.h"
#include "wui/WebBrowser.h"
#include "wui/wuiWebDlg.h"

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace wui;

namespace {

std::pair<int, int> Wh(const Size& s) { return {s.width, s.height}; }

std::string SourceFile(const std::string& rel)
{
    const char* root = std::getenv("TC_SOURCE_DIR");
    std::ifstream f(std::string(root ? root : ".") + "/" + rel, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A program folder with the dialog's files: our layout, a 100 x 100 frame
// picture, a four-frame close button 96 x 24. The layout can be replaced or
// left out.
struct DialogFiles {
    TempDir dir;
    explicit DialogFiles(const char* layout = nullptr, bool withLayout = true)
    {
        dir.Write("bin/tableclient", "");
        dir.Write("bin/Resources/images/popdlg/.keep", "");
        std::string xml = layout ? layout : SourceFile("assets/app/program/Resources/wui/webBrowser.xml");
        if (withLayout)
            dir.Write("bin/Resources/wui/webBrowser.xml", xml);
        wuitest::WritePng(dir / "bin/Resources/images/wui_back.png", 100, 100,
                          [](int, int y) { return y < 40 ? 0xFF1E609Cu : 0xFFF4EEE6u; });
        wuitest::WritePng(dir / "bin/Resources/images/popdlg/btn_close.png", 96, 24,
                          [](int x, int) { return 0xFF000000u | (x < 24 ? 0xC03020u : 0x808080u); });
        GetGlobalSettings().ParseCommandLine({dir / "bin/tableclient"}, dir / "bin/tableclient");
    }
};

// As the game opens its web dialogs: no native caption, the frame is ours.
WindowDescription WebDescription(int w = 452, int h = 324)
{
    WindowDescription d = wuitest::Description(w, h);
    d.ShowCaption(false);
    return d;
}

FakeWebEngine* EngineOf(wuiWebDlg& d) { return static_cast<FakeWebEngine*>(d.GetBrowser()->GetEngine()); }

} // namespace

TEST(WebDialog, BuiltFromTheLayoutAndPictures)
{
    DialogFiles files;
    wuiWebDlg dlg(WebDescription());
    EXPECT_EQ(dlg.GetBrowser(), nullptr);
    dlg.Init();
    WebBrowser* b = dlg.GetBrowser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetName(), "webBrowser");
    EXPECT_EQ(b->GetGeometry(), Rect(12, 40, 428, 272));  // inside the frame
    ASSERT_NE(EngineOf(dlg), nullptr);
    EXPECT_EQ(EngineOf(dlg)->rect(), Rect(12, 40, 428, 272));
    EXPECT_EQ(dlg.GetCaptionHeight(), 40);  // the frame's top piece
    EXPECT_EQ(dlg.GetClientRect(), Rect(12, 40, 428, 272));
    EXPECT_TRUE(dlg.IsDraggable());
    ASSERT_NE(dlg.GetBackgroundImage(), nullptr);
    EXPECT_EQ(dlg.GetCloseButtonState(), 3);
    EXPECT_EQ(b->GetLoadingImagePath(), files.dir / "bin/Resources/wui/loading.gif");

    // The close button: one frame of four, 10 from the right edge, 5 from the top.
    std::unique_ptr<XGraphics> shot = wuitest::Snapshot(&dlg);
    EXPECT_EQ(dlg.GetCloseRect(), Rect(452 - 24 - 10, 5, 24, 24));
    EXPECT_EQ(shot->GetPixel(452 - 10 - 12, 17), MakeColor(0xC0, 0x30, 0x20));
    EXPECT_EQ(shot->GetPixel(5, 20), MakeColor(0x1E, 0x60, 0x9C));  // the caption

    dlg.Init();  // a second call builds nothing more
    EXPECT_EQ(dlg.GetChildren().size(), 1u);
}

TEST(WebDialog, UnderANativeCaptionTheBrowserFillsTheWindow)
{
    DialogFiles files;
    wuiWebDlg dlg(wuitest::Description(452, 324));  // a captioned window
    dlg.Init();
    ASSERT_NE(dlg.GetBrowser(), nullptr);
    EXPECT_EQ(dlg.GetBrowser()->GetGeometry(), Rect(0, 0, 452, 324));
    // A page's size still gets the frame added unless its own style names a caption.
    dlg.OnWindowCustom(Size(600, 360), 0, 0, false, true);
    EXPECT_EQ(Wh(dlg.GetWindowGeometry().GetSize()), Wh(Size(624, 412)));
    EXPECT_EQ(dlg.GetBrowser()->GetGeometry(), Rect(0, 0, 624, 412));
}

TEST(WebDialog, WithoutABrowserLayoutItStaysEmpty)
{
    struct Case {
        const char* layout;
        bool present;
    } cases[] = {{nullptr, false},
                 {"<WUI><Panel name=\"p\" geometry=\"0,0,10,10\"/></WUI>", true},  // root is no browser
                 {"<NotWUI/>", true},
                 {"not xml", true}};
    for (const Case& c : cases) {
        DialogFiles files(c.layout, c.present);
        wuiWebDlg dlg(WebDescription());
        dlg.Init();
        EXPECT_EQ(dlg.GetBrowser(), nullptr) << (c.layout ? c.layout : "(none)");
        dlg.OnWindowCustom(Size(600, 400), 0, 0, false, true);  // nothing to lay out; no crash
        dlg.OnResized();
        EXPECT_EQ(dlg.GetCaptionHeight(), 40);
    }
}

TEST(WebDialog, PageAsksForItsSize)
{
    DialogFiles files;
    const Rect screen(0, 0, 1920, 1040);  // the fake's work area: a panel below
    // The dialog was placed at (700, 400); it keeps its centre, where the
    // player saw it open, unless the work area ends before its new edges.
    struct Case {
        int w, h;
        uint32_t add, remove;
        Size window;
        Rect work;
        Point at;
    } cases[] = {
        {600, 400, 0, 0, Size(624, 452), screen, Point(614, 336)},
        {600, 400, 0x00C00000, 0, Size(600, 400), screen, Point(626, 362)},  // the native caption brings its own frame
        {600, 400, 0x00400000, 0, Size(600, 400), screen, Point(626, 362)},  // any caption bit
        {600, 400, 0x00C00000, 0x00C00000, Size(624, 452), screen, Point(614, 336)},  // removed again
        {5000, 4000, 0, 0, Size(1920, 1040), screen, Point(0, 0)},          // never beyond the work area
        {600, 1000, 0, 0, Size(624, 900), Rect(0, 40, 1920, 900), Point(614, 40)},
        {1, 1, 0, 0, Size(25, 53), screen, Point(913, 535)},
        {2147483647, 2147483647, 0, 0, Size(1920, 1040), screen, Point(0, 0)},  // no overflow
        {0, 400, 0, 0, Size(452, 324), screen, Point(700, 400)},             // not a size: only re-laid out
        {-5, -5, 0, 0, Size(452, 324), screen, Point(700, 400)},
    };
    const Rect before = wuitest::Fake().workArea;
    for (const Case& c : cases) {
        wuitest::Fake().workArea = c.work;
        wuiWebDlg dlg(WebDescription());
        dlg.Init();
        dlg.SetWindowGeometry(Rect(700, 400, 452, 324));
        dlg.OnWindowCustom(Size(c.w, c.h), c.add, c.remove, false, true);
        Rect after = dlg.GetWindowGeometry();
        EXPECT_EQ(Wh(after.GetSize()), Wh(c.window)) << c.w << "x" << c.h;
        EXPECT_EQ(std::make_pair(after.x, after.y), std::make_pair(c.at.x, c.at.y)) << c.w;
        EXPECT_EQ(dlg.GetBrowser()->GetGeometry(),
                  Rect(12, 40, std::max(0, c.window.width - 24), std::max(0, c.window.height - 52)))
            << c.w;
    }
    wuitest::Fake().workArea = before;
}

TEST(WebDialog, MetaElementOfALoadedPageResizesIt)
{
    DialogFiles files;
    wuitest::TrustExampleInvalid trust;
    wuiWebDlg dlg(WebDescription());
    dlg.Init();
    FakeWebEngine* engine = EngineOf(dlg);
    engine->metas = {{"window-custom", "width=500&height=300"}};
    dlg.GetBrowser()->Navigate2("http://example.invalid/");
    engine->Finish();
    EXPECT_EQ(Wh(dlg.GetWindowGeometry().GetSize()), Wh(Size(524, 352)));
    EXPECT_EQ(engine->rect(), Rect(12, 40, 500, 300));
}

// Only a page the application trusts may size its dialog: any other page's
// "window-custom" is not even read.
TEST(WebDialog, OnlyTrustedPagesSizeTheirDialog)
{
    DialogFiles files;
    struct Case {
        const char* page;
        bool trustInstalled;
        Size window;
    } cases[] = {
        {"http://example.invalid/task", true, Size(724, 552)},
        {"http://elsewhere.invalid/task", true, Size(452, 324)},
        {"http://elsewhere.invalid/?http://example.invalid/", true, Size(452, 324)},
        {"http://example.invalid/task", false, Size(452, 324)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + (c.trustInstalled ? "" : " (nothing trusted)"));
        std::unique_ptr<wuitest::TrustExampleInvalid> trust(c.trustInstalled ? new wuitest::TrustExampleInvalid : nullptr);
        wuiWebDlg dlg(WebDescription());
        dlg.Init();
        FakeWebEngine* engine = EngineOf(dlg);
        engine->metas = {{"window-custom", "width=700&height=500"}};
        dlg.GetBrowser()->Navigate2(c.page);
        engine->Finish();
        EXPECT_EQ(Wh(dlg.GetWindowGeometry().GetSize()), Wh(c.window));
        EXPECT_EQ(engine->queries.empty(), Wh(c.window) == Wh(Size(452, 324)));
    }
}

// Wherever a dialog was put, a page's size leaves it inside the work area:
// around its centre, moved back in where it must, and shrunk only when the
// work area is smaller.
TEST(WebDialog, StaysInsideTheWorkArea)
{
    DialogFiles files;
    const Rect before = wuitest::Fake().workArea;
    wuitest::Fake().workArea = Rect(0, 40, 1920, 900);  // a panel above
    struct Case {
        Point placed;
        Size page;
        Rect window;
    } cases[] = {
        {Point(400, 300), Size(600, 400), Rect(314, 236, 624, 452)},     // it fits around its centre
        {Point(1800, 900), Size(600, 400), Rect(1296, 488, 624, 452)},   // near the corner: moved in
        {Point(-300, -50), Size(300, 200), Rect(0, 40, 324, 252)},      // beyond the top-left
        {Point(1000, 300), Size(5000, 800), Rect(0, 40, 1920, 852)},     // too wide: the work area's width
        {Point(400, 300), Size(600, 3000), Rect(314, 40, 624, 900)},     // too high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placed.x << "," << c.placed.y);
        wuiWebDlg dlg(WebDescription());
        dlg.Init();
        dlg.SetWindowGeometry(Rect(c.placed, Size(452, 324)));
        dlg.OnWindowCustom(c.page, 0, 0, false, true);
        EXPECT_EQ(dlg.GetWindowGeometry(), c.window);
        EXPECT_EQ(dlg.GetBrowser()->GetGeometry(), Rect(12, 40, c.window.width - 24, c.window.height - 52));
    }
    wuitest::Fake().workArea = before;
}

TEST(WebDialog, ClosingHidesIt)
{
    DialogFiles files;
    size_t before = wuitest::Fake().Windows().size();
    auto* dlg = new wuiWebDlg(WebDescription());
    dlg->Init();
    dlg->SetVisible(true);
    FakeNativeWindow* native = wuitest::NativeOf(dlg);
    ASSERT_TRUE(native->shown);
    FakeWebEngine* engine = EngineOf(*dlg);
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(dlg->IsClosed());
    native->Events()->NativeClose();
    EXPECT_FALSE(native->shown);
    EXPECT_EQ(wuitest::Fake().Windows().size(), before + 1);
    // The page ends with the closing: no script of a hidden dialog runs on.
    EXPECT_TRUE(dlg->IsClosed());
    EXPECT_EQ(dlg->GetBrowser()->GetEngine(), nullptr);
    EXPECT_EQ(std::count(FakeWebEngine::All().begin(), FakeWebEngine::All().end(), engine), 0);
    dlg->GetBrowser()->Navigate2("http://example.invalid/again");
    EXPECT_EQ(dlg->GetBrowser()->GetEngine(), nullptr);
    delete dlg;
    EXPECT_EQ(wuitest::Fake().Windows().size(), before);
}

TEST(ImageCache, OnePicturePerPathInAnyCase)
{
    TempDir dir;
    wuitest::WritePng(dir / "Pic.png", 4, 3, [](int, int) { return 0xFF102030u; });
    const std::string gif = dir.Write("Anim.gif", wuitest::GifBytes(2, 2, {0xFF0000, 0x00FF00, 0x0000FF},
                                                                    {wuitest::SolidFrame(2, 2, 0, 5),
                                                                     wuitest::SolidFrame(2, 2, 1, 5),
                                                                     wuitest::SolidFrame(2, 2, 2, 5)}));
    ImageCache& cache = ImageCache::Instance();
    EXPECT_EQ(cache.Get("", 0, false), nullptr);
    Image* a = cache.Get(dir / "Pic.png", ImageCache::kDetect, false);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsValid());
    EXPECT_EQ(a->GetWidth(), 4);
    // Only the ASCII letters of the path are folded, so the same file answers.
    std::string upper = dir / "PIC.PNG";
    EXPECT_EQ(cache.Get(upper, ImageCache::kDetect, false), a);

    // A GIF read as one is shown at its last frame.
    Image* g = cache.Get(gif, ImageCache::kGif, false);
    ASSERT_TRUE(g && g->IsValid());
    EXPECT_EQ(g->GetFrameCount(), 3);
    EXPECT_EQ(g->GetSelectedFrame(), 2);

    // A missing file still gives a (not valid) picture; reload reads again.
    Image* missing = cache.Get(dir / "later.png", ImageCache::kDetect, false);
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->IsValid());
    wuitest::WritePng(dir / "later.png", 5, 5, [](int, int) { return 0xFF000000u; });
    EXPECT_FALSE(cache.Get(dir / "later.png", ImageCache::kDetect, false)->IsValid());
    EXPECT_EQ(cache.Get(dir / "later.png", ImageCache::kDetect, true), missing);
    EXPECT_TRUE(missing->IsValid());
}
