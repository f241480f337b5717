/*
 * Tests the XML layout loader against files written to a temporary directory. Each load goes
 * through the fixture, which writes the text to ui/layout.xml and passes either an empty context
 * or one whose parentWidget is the fixture's widget. A file with one top-level element returns the
 * widget built from it. With several elements, a context parent is needed and the loader returns
 * that parent; bad input returns null. TearDown deletes windows left behind by loads and leaves
 * the loader holding an empty context, so no test sees the parent kept by the test before it.
 */
#include <string>

#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "wui/AttributeMap.h"
#include "wui/Dialog.h"
#include "wui/Tooltip.h"
#include "wui/UiLoader.h"
#include "wui/ResourceManager.h"
#include "wui/Window.h"

using namespace wui;

namespace {

struct Loader : ::testing::Test {
    TempDir dir;
    // Made with no parent, so it is listed among the top levels; TearDown skips it there because
    // the unique_ptr owns it.
    std::unique_ptr<Widget> parent{new Widget(wuitest::Description(), nullptr)};
    // Passed whenever a test gives no context, so every fixture load replaces whatever context the
    // loader kept from earlier.
    LoadContext empty;

    Widget* Load(const std::string& xml, const LoadContext* ctx = nullptr)
    {
        // Every call rewrites the same path, so the resource directory the loader derives from it
        // is always dir/ui/.
        return UiLoader::Instance().Load(dir.Write("ui/layout.xml", xml), ctx ? ctx : &empty);
    }
    LoadContext WithParent()
    {
        LoadContext c;
        c.parentWidget = parent.get();
        return c;
    }
    void TearDown() override
    {
        // Windows a load made and nobody owns.
        for (Widget* w : Manager::Instance().GetTopLevels())
            if (w != parent.get())
                delete w;
        // Two loads with a fresh empty context, one with a null path and one with a real file,
        // leave the loader's kept context empty for the next test.
        LoadContext reset;
        UiLoader::Instance().Load(static_cast<const char*>(nullptr), &reset);
        UiLoader::Instance().Load(dir.Write("reset.xml", "<x/>"), &reset);
    }
};

} // namespace

TEST_F(Loader, OneTopLevelWindowWithoutContext)
{
    // The quoted windowDescription carries its own title and the position that becomes the
    // geometry; the element's title attribute ends up as the caption text.
    Widget* w = Load("<WUI><Window name='main' title='Hello' captionHeight='24' "
                     "windowDescription=\"title='Native' position='10,20,300,200' visible='false'\"/></WUI>");
    ASSERT_NE(w, nullptr);
    auto* win = dynamic_cast<Window*>(w);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->GetName(), "main");
    EXPECT_EQ(win->GetCaptionText(), "Hello");
    EXPECT_EQ(win->GetCaptionHeight(), 24);
    EXPECT_EQ(win->GetWindowGeometry(), Rect(10, 20, 300, 200));
    EXPECT_FALSE(win->IsVisible());
    // A depth of 0 shows that the resource directory entered for the load was left again
    // afterwards.
    EXPECT_EQ(Manager::Instance().GetResourceManager().DirectoryDepth(), 0u);
}

TEST_F(Loader, SeveralTopLevelElementsNeedAContextParent)
{
    // The comment node counts as a second top-level element, so this load with no context parent
    // returns null.
    EXPECT_EQ(Load("<WUI><Window/><!-- trailing --></WUI>"), nullptr);
    size_t before = parent->GetChildren().size();
    EXPECT_EQ(Load("<WUI><ToolTip margin='1,1'/><ToolTip/></WUI>"), nullptr);  // empty context
    LoadContext ctx = WithParent();
    // Several top-level elements under a context parent return the parent itself, not either
    // window.
    EXPECT_EQ(Load("<WUI><Window/><Window/></WUI>", &ctx), parent.get());
    // A load without a context keeps the previous one.
    EXPECT_EQ(UiLoader::Instance().Load(dir.Write("two.xml", "<WUI><Window/><Window/></WUI>")), parent.get());
    // Windows built under a context parent stay top levels and are not added to its children.
    EXPECT_EQ(parent->GetChildren().size(), before);
}

TEST_F(Loader, AKeptParentThatWasDeletedIsNotUsed)
{
    auto* gone = new Widget(wuitest::Description(), nullptr);
    LoadContext ctx;
    ctx.parentWidget = gone;
    EXPECT_EQ(Load("<WUI><Window/><Window/></WUI>", &ctx), gone);
    delete gone;
    // Deleting the kept parent clears it from the loader's context, so the later load with no
    // context has no parent and returns null.
    EXPECT_EQ(UiLoader::Instance().GetContext().parentWidget, nullptr);
    EXPECT_EQ(UiLoader::Instance().Load(dir.Write("two.xml", "<WUI><Window/><Window/></WUI>")), nullptr);
}

TEST_F(Loader, BadFilesYieldNullAndNeverCrash)
{
    const struct {
        const char* xml;
        bool builds;  // bad values read as defaults; a bad file builds nothing
    } bad[] = {
        {"", false}, {"<WUI>", false}, {"<wui><Window/></wui>", false}, {"<Other/>", false}, {"<WUI/>", false},
        {"not xml at all <<<", false},
        {"<WUI><Window captionHeight='x' backgroundColor='1,2' roundCornerSize='-' closeBtnPosition='a,b,c,d'"
         " windowDescription=\"position='1,2' title='open\"/></WUI>",
         true},
        {"<WUI><Unknown><Layout><Window/></Layout></Unknown></WUI>", false},
        {"<WUI resDir='/abs'><Button builderName='Nope'/></WUI>", false},
    };
    // Each file is loaded through the empty context, so a bad file never has a parent to fall back
    // on.
    for (const auto& b : bad)
        EXPECT_EQ(Load(b.xml) != nullptr, b.builds) << b.xml;
    EXPECT_EQ(UiLoader::Instance().Load("/no/such/file.xml"), nullptr);
    EXPECT_EQ(UiLoader::Instance().Load(static_cast<const char*>(nullptr)), nullptr);
    // Failed loads, including the one with an absolute resDir, still leave the resource directory
    // depth at 0.
    EXPECT_EQ(Manager::Instance().GetResourceManager().DirectoryDepth(), 0u);
}

TEST_F(Loader, UnknownElementsStillBuildTheirChildrenUnderTheContextParent)
{
    LoadContext ctx = WithParent();
    Widget* w = Load("<WUI><Layout><ToolTip name='t' margin='2,2'/></Layout></WUI>", &ctx);
    // The Layout element builds nothing itself, but its tooltip child is still built and attached
    // to the context parent.
    EXPECT_EQ(w, nullptr);  // the one top-level element built nothing
    // The tooltip became the context parent's tooltip (its builder's parent).
    ASSERT_NE(parent->GetTooltip(), nullptr);
    EXPECT_EQ(parent->GetTooltip()->GetPadding().width, 2);
    // builderName names a usable builder for an unknown element.
    Widget* made = Load("<WUI><Custom builderName='WindowBuilder' name='c'/></WUI>");
    ASSERT_NE(dynamic_cast<Window*>(made), nullptr);
    // "Label" does not name a builder, so the unknown element builds nothing.
    EXPECT_EQ(Load("<WUI><Custom builderName='Label'/></WUI>"), nullptr);
}

TEST_F(Loader, AttributesApplyInByteOrder)
{
    // "rgnCorner" sorts before "roundCornerSize": the size decides.
    auto* a = dynamic_cast<Window*>(Load("<WUI><Window rgnCorner='false' roundCornerSize='8,8'/></WUI>"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsRegionEnabled());
    EXPECT_EQ(a->GetRegionMode(), Window::RegionRound);
    // Here roundCornerSize='0,0' is applied after rgnCorner='true' and turns the region off.
    auto* b = dynamic_cast<Window*>(Load("<WUI><Window rgnCorner='true' roundCornerSize='0,0'/></WUI>"));
    EXPECT_FALSE(b->IsRegionEnabled());
    // "position" sorts after "geometry"; "WidgetType" replaces the element name.
    auto* c = dynamic_cast<Window*>(
        Load("<WUI><Nothing WidgetType='Window' closeBtnstate='4' closeBtnPosition='topRight,6,3'"
             " textColor='#0000FF' tagName='ignored'/></WUI>"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetCloseButtonState(), 3);
    EXPECT_EQ(c->GetTextColor(), MakeColor(255, 0, 0));
}

TEST_F(Loader, ResourceDirectoryAndTooltips)
{
    // A null resDir, ".", ".\\" and an absolute resDir all fall back to the layout's own
    // directory. A relative one is appended to that directory, backslashes become slashes, and a
    // bare file name gives "./".
    EXPECT_EQ(UiLoader::ResourceDirectory("a/b/layout.xml", nullptr), "a/b/");
    EXPECT_EQ(UiLoader::ResourceDirectory("a/b/layout.xml", "."), "a/b/");
    EXPECT_EQ(UiLoader::ResourceDirectory("a/b/layout.xml", ".\\"), "a/b/");
    EXPECT_EQ(UiLoader::ResourceDirectory("a/b/layout.xml", "/abs"), "a/b/");
    EXPECT_EQ(UiLoader::ResourceDirectory("a\\layout.xml", "img"), "a/img/");
    EXPECT_EQ(UiLoader::ResourceDirectory("layout.xml", nullptr), "./");

    // A 40x10 picture under img/: a close rect 40 wide shows that closeBtnImage was looked up
    // under the resDir.
    wuitest::WritePng(dir.Write("ui/img/close.png", ""), 40, 10, [](int, int) { return 0xFF336699u; });
    auto* w = dynamic_cast<Window*>(Load("<WUI resDir='img'><Window closeBtnImage='close.png' closeBtnstate='2'>"
                                         "<ToolTip textColor='1,2,3'/></Window></WUI>"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetCloseRect().width, 40);
    ASSERT_NE(w->GetTooltip(), nullptr);
    EXPECT_EQ(w->GetTooltip()->GetTextColor(), MakeColor(1, 2, 3));
    // A tooltip element without attributes becomes nobody's tooltip.
    auto* bare = dynamic_cast<Window*>(Load("<WUI><Window><ToolTip/></Window></WUI>"));
    EXPECT_EQ(bare->GetTooltip(), nullptr);
}

TEST_F(Loader, DialogsAndOwners)
{
    LoadContext ctx = WithParent();
    // ownerWidget='owner' is matched by name against this child of the context parent.
    Widget* owner = wuitest::Child(parent.get(), 0, 0, 10, 10, "owner");
    EXPECT_EQ(Load("<WUI><Dialog name='d' ownerWidget='owner'/><Window name='w2'/></WUI>", &ctx), parent.get());
    Dialog* d = nullptr;
    for (Widget* t : Manager::Instance().GetTopLevels())
        if (t->GetName() == "d")
            d = dynamic_cast<Dialog*>(t);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsCancel());
    EXPECT_EQ(d->GetTypeName(), "Dialog");
    EXPECT_EQ(Manager::Instance().FindTopLevel(d)->owner, owner);
    // The dialog is a top level, so the loop below checks that deleting its owner also removed it.
    delete owner;  // takes the owned dialog along
    for (Widget* t : Manager::Instance().GetTopLevels())
        EXPECT_NE(t->GetName(), "d");
}
