// The layout tags the frame view's factory knows and the attributes it reads.
#include "ViewFixture.h"

#include "base/AppSettings.h"
#include "clan/ImageView.h"
#include "ui/AniFrame.h"
#include "ui/ImageButton.h"
#include "ui/ImageFlag.h"
#include "ui/NumberComponent.h"
#include "ui/TextComponent.h"
#include "view/hud/SysmsgLayer.h"

namespace viewtest {
namespace {

// Exercises the frame view's layout factory: each test loads a one-element layout into a 600 by
// 400 panel, then checks the component's type, size and attributes. The fixture registers named
// image sizes and a sprite source that builds two-frame sprites from blank pixel buffers; unlisted
// names give a null sprite. Make adds pos="0,0" when the element has no pos, loads the layout,
// finds the element by the id "c" in the panel or else the view, and renames it "made". That
// rename stops the next Make from finding the old component. Dialog-layer tags are checked to land
// on the view.
struct FactoryTest : ViewFixture {
    clan::GUIComponent* panel = nullptr;
    std::map<std::string, clan::Size> sprites;

    // These sizes fix the numbers below: the 90-wide strip splits into cells of 30 or 22, and the
    // 60 by 40 grid split 3 by 2 gives 20 by 20 cells.
    FactoryTest()
    {
        images["strip"] = clan::Size(90, 30);
        images["pic"] = clan::Size(40, 20);
        images["digits"] = clan::Size(120, 16);
        images["grid"] = clan::Size(60, 40);
        sprites["spin"] = clan::Size(25, 35);
        SceneResources r = GetSceneResources();
        // The callback looks names up in sprites when it is called, so an entry added after
        // construction still resolves. The texture is two cells wide and cut 2 by 1, giving two
        // frames, so advancing the sprite changes its current frame.
        r.sprite = [this](const std::string& name) {
            auto it = sprites.find(name);
            if (it == sprites.end())
                return clan::Sprite();
            clan::Sprite s;
            s.add_gridclipped_frames(clan::Texture2D(clan::PixelBuffer(it->second.width * 2, it->second.height), name),
                                     0, 0, it->second.width, it->second.height, 2, 1, 0, 0, 50);
            return s;
        };
        SetSceneResources(r);
        // The panel is a child of the view with the id "panel", and Make passes that name to
        // LoadGuiScript as the parent.
        panel = new clan::GUIComponent(view);
        panel->set_geometry(clan::Rect(0, 0, 600, 400));
        panel->set_id("panel");
    }
    // Loads one element into the panel through the view's factory; its component.
    template <class T>
    T* Make(const std::string& element)
    {
        // Placed by "pos", so that the size the factory gives stays.
        std::string placed = element;
        // The insert point is just after the six characters of id="c", so every element given to
        // Make must carry that id; an element with its own pos is left as it is.
        if (placed.find("pos=") == std::string::npos)
            placed.insert(placed.find("id=\"c\"") + 6, " pos=\"0,0\"");
        view->LoadGuiScript(WriteFile("one.xml", "<gui>" + placed + "</gui>"), "panel");
        // Components the factory puts elsewhere, such as dialog layers, are not under the panel,
        // hence the second lookup across the whole view.
        clan::GUIComponent* c = panel->get_named_item("c");
        if (!c)
            c = view->get_named_item("c");
        T* typed = dynamic_cast<T*>(c);
        // A found component is renamed even when the cast fails, so a wrong type cannot be found
        // again as "c" either.
        if (c)
            c->set_id("made");
        return typed;
    }
};

TEST_F(FactoryTest, ImageButtonsTakeTheFirstStripAttributeAndASprite)
{
    auto* b = Make<ImageButton>(R"(<imagebutton id="c" image_3s="strip" image_file_4s="x.png" text="OK" sprite="spin"/>)");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->get_parent_component(), panel);
    // image_3s takes three cells of the 90 by 30 strip, 90 / 3 = 30; the later image_file_4s is
    // not used.
    EXPECT_EQ(b->get_size(), clan::Size(30, 30)) << "three cells of the resource strip";
    EXPECT_EQ(b->get_text(), "OK");
    EXPECT_FALSE(b->get_sprite().is_null());
    // A button with a sprite joins the view's update list, and that is what lets Update below
    // advance its frame.
    EXPECT_EQ(view->GetUpdateCount(), 1u);
    const int frame = b->get_sprite().get_current_frame();
    view->Update(60);
    EXPECT_NE(b->get_sprite().get_current_frame(), frame) << "the view runs the button's sprite";

    auto* quiet = Make<ImageButton>(R"(<imagebutton id="c" image_4s="strip" sprite="unlisted"/>)");
    // 90 / 4 = 22.5, kept as 22.
    EXPECT_EQ(quiet->get_size(), clan::Size(22, 30)) << "four cells, truncated";
    EXPECT_TRUE(quiet->get_sprite().is_null());
    EXPECT_EQ(view->GetUpdateCount(), 1u) << "no sprite, no update";

    // A file strip: five cells from the picture on disk.
    ASSERT_TRUE(clan::PixelBuffer(100, 12).save_png(dir / "five.png"));
    // The 100 by 12 picture cut into five cells gives 20 by 12.
    auto* file = Make<ImageButton>(R"(<imagebutton id="c" image_file_5s=")" + dir / "five.png" + R"("/>)");
    EXPECT_EQ(file->get_size(), clan::Size(20, 12));

    // The quiet button never joined the list, so after this delete the count falls from 1 to 0.
    delete b;
    view->Update(16);
    EXPECT_EQ(view->GetUpdateCount(), 0u) << "a deleted button leaves the list";
}

TEST_F(FactoryTest, NumbersReadTheirAttributesWithTheirDefaults)
{
    const struct {
        const char* attributes;
        int value;
        bool sign;  // a sign cell widens the auto size by one cell
        int align;
    } cases[] = {
        {R"(image="digits")", 0, true, 0},
        {R"(image="digits" init_number="42" show_sign="false" align="5")", 42, false, 5},
        {R"(image="digits" init_number="-7" show_sign="yes")", -7, false, 0},
        {R"(image="digits" init_number="" show_sign="" align="")", 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto* n = Make<NumberComponent>(std::string("<numbercomponent id=\"c\" ") + c.attributes + "/>");
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->get_number(), c.value);
        EXPECT_EQ(n->get_align(), c.align);
        n->set_auto_size(true);
        // The auto width is 10 pixels per digit plus one cell for a sign: 42 without a sign is 20,
        // -7 with show_sign off is 10, and 0 with a sign is 20.
        const int digits = c.value == 0 ? 1 : int(std::to_string(std::abs(c.value)).size());
        EXPECT_EQ(n->get_width(), 10 * (digits + (c.sign ? 1 : 0)));
        delete n;
    }
}

TEST_F(FactoryTest, TheOtherWidgetsOfTheFrame)
{
    auto* flag = Make<ImageFlag>(R"(<imageflag id="c" image="grid" grid_x="3" grid_y="2"/>)");
    ASSERT_NE(flag, nullptr);
    // The 60 by 40 grid split into 3 columns and 2 rows gives 20 by 20.
    EXPECT_EQ(flag->get_size(), clan::Size(20, 20));
    auto* whole = Make<ImageFlag>(R"(<imageflag id="c" image="grid"/>)");
    EXPECT_EQ(whole->get_size(), clan::Size(60, 40)) << "1 by 1 without grid attributes";
    // This element carries its own pos, so Make adds none, and init_size gives the size the
    // refused picture leaves.
    auto* none = Make<ImageFlag>(R"(<imageflag id="c" image="grid" grid_x="" init_size="5,5" pos="0,0"/>)");
    EXPECT_EQ(none->get_size(), clan::Size(5, 5)) << "an empty grid_x gives 0 columns: the picture is refused";

    auto* text = Make<TextComponent>(R"(<textcomponent id="c" text="你好" auto_resize="true"/>)");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->get_text(), "你好");
    EXPECT_GT(text->get_width(), 0);

    auto* ani = Make<AniFrame>(R"(<aniframe id="c" sprite="spin"/>)");
    ASSERT_NE(ani, nullptr);
    EXPECT_FALSE(ani->get_sprite().is_null());

    auto* view1 = Make<clan::ImageView>(R"(<imageviewex id="c" image="pic" pos="3,4"/>)");
    ASSERT_NE(view1, nullptr);
    // With pos 3,4 the picture's 40 by 20 size is kept, so the rectangle ends at 43,24.
    EXPECT_EQ(view1->get_geometry(), clan::Rect(3, 4, 43, 24));
    auto* view2 = Make<clan::ImageView>(R"(<imageviewex id="c" image="pic" sprite="spin" pos="0,0"/>)");
    EXPECT_EQ(view2->get_size(), clan::Size(25, 35)) << "the sprite's size wins";

    EXPECT_EQ(Make<clan::GUIComponent>(R"(<ImageButton id="c"/>)"), nullptr) << "tags are case-sensitive";
}

TEST_F(FactoryTest, LayersAlwaysBelongToTheViewWhereverTheLayoutPutsThem)
{
    for (const char* tag : {"banklayer", "bankpswlayer", "matchinfolayer", "matchrewardlayer", "challengelayer",
                            "promptlayer"}) {
        SCOPED_TRACE(tag);
        clan::GUIComponent* c = Make<clan::GUIComponent>(std::string("<") + tag + " id=\"c\"/>");
        ASSERT_NE(c, nullptr);
        // The layout puts the layer under the panel, yet the factory parents it to the view and
        // registers it as a FrameLayer.
        EXPECT_EQ(c->get_parent_component(), view);
        EXPECT_NE(view->FindLayer<FrameLayer>(c), nullptr);
        delete c;
    }
    auto* sysmsg = Make<SysmsgLayer>(R"(<sysmsglayer id="c"/>)");
    ASSERT_NE(sysmsg, nullptr);
    EXPECT_EQ(sysmsg->get_parent_component(), view);

    // A layer without its dialog class in the program makes nothing.
    GetFrameLayerMakers().bank = nullptr;
    EXPECT_EQ(Make<clan::GUIComponent>(R"(<banklayer id="c"/>)"), nullptr);
}

TEST_F(FactoryTest, GuiScriptsLoadIntoTheNamedParentOrTheView)
{
    // A program path inside dir/bin makes relative script names resolve against dir/bin.
    GetGlobalSettings().ParseCommandLine({dir / "bin/client"}, dir / "bin/client");
    WriteFile("bin/extra.xml", R"(<gui><imageviewex id="fromscript" image="pic"/></gui>)");
    auto* bare = new clan::GUIComponent(view);
    bare->set_id("bare");
    view->LoadGuiScript("extra.xml", "bare");
    ASSERT_NE(bare->get_named_item("fromscript"), nullptr) << "relative to the program folder, through the view's factory";
    // Loading into bare gives it the view's factory as its custom-component creator.
    EXPECT_FALSE(bare->func_create_custom_component().is_null());
    // The full path into an unknown parent adds a second fromscript component, this time directly
    // under the view.
    view->LoadGuiScript(dir / "bin/extra.xml", "nosuchparent");
    EXPECT_EQ(view->get_named_item("fromscript"), bare->get_named_item("fromscript")) << "the first in tree order";
    int count = 0;
    for (clan::GUIComponent* c : view->get_child_components())
        count += c->get_id() == "fromscript";
    EXPECT_EQ(count, 1) << "an unknown parent loads into the view";
    // A relative script that does not exist raises clan::Exception.
    EXPECT_THROW(view->LoadGuiScript("missing.xml", ""), clan::Exception);
}

} // namespace
} // namespace viewtest
