/*
 * Tests loading XML layouts through GUIXMLLoaderVersion_1_0. create_components reads a file,
 * builds the stock widgets itself and asks the panel's custom factory for other tags. It applies
 * attributes and registers geometry with the container's layout, so positions are recomputed
 * whenever the container is resized. The cases cover every geometry form, anchoring on resize,
 * sibling order, each stock tag, attribute parsing and errors. Errors throw an Exception naming
 * the file, element or attribute, keep the earlier components placed and remove the faulty one.
 */
#include "ui/GUILayoutProvider_Corners.h"
#include "ui/GUIXMLLoaderVersion_1_0.h"
#include "ui/LayoutAttributes.h"

#include "clan/ComboBox.h"
#include "clan/Exception.h"
#include "clan/Label.h"
#include "clan/ListView.h"
#include "clan/MenuBar.h"
#include "clan/ProgressBar.h"
#include "clan/RadioButton.h"
#include "clan/ScrollBar.h"
#include "clan/Slider.h"
#include "clan/Spin.h"
#include "clan/StatusBar.h"
#include "clan/Tab.h"
#include "clan/TabPage.h"
#include "clan/TextEdit.h"
#include "clan/ToolBar.h"

#include "StockLayout.h"
#include "UiTestSupport.h"
#include "../clan/Printers.h"
#include "support/TempDir.h"

#include <tinyxml2.h>

#include <climits>
#include <fstream>

using namespace clan;

namespace {

// Layouts load into a 400 x 300 panel. The factory makes "box" (50 x 30, as
// a widget factory sizes its widgets) and "sized" (no size).
struct LayoutTest : UiFixture {
    TempDir dir;
    GUIComponent* panel = new GUIComponent(root);
    // Records the tags the factory was asked for, in order, showing which elements the loader did
    // not build itself.
    std::vector<std::string> factory_tags;

    LayoutTest() {
        panel->set_geometry(Rect(0, 0, 400, 300));
        // The factory gives box a 50 x 30 geometry, gives sized no geometry, and returns nullptr
        // for any other tag.
        panel->func_create_custom_component().set(
            [this](GUIComponent* parent, const std::string& tag, const tinyxml2::XMLElement&) -> GUIComponent* {
                factory_tags.push_back(tag);
                if (tag == "box") {
                    auto* c = new GUIComponent(parent, "box");
                    c->set_geometry(Rect(0, 0, 50, 30));
                    return c;
                }
                if (tag == "sized") return new GUIComponent(parent, "sized");
                return nullptr;
            });
        // Registers this loader version before any test calls create_components.
        GUIXMLLoaderVersion_1_0::install();
    }

    // Straight into the folder: no shell per file.
    std::string write(const std::string& name, const std::string& content) {
        const std::string path = dir / name;
        // Binary mode writes the text byte for byte, so line numbers in error messages match the
        // content as written.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    void load(const std::string& body) { panel->create_components(write("layout.xml", "<gui>\n" + body + "</gui>\n")); }
    Rect geometry(const std::string& id) {
        GUIComponent* c = panel->get_named_item(id);
        // A missing id gives the impossible rectangle (-1, -1, -1, -1), which fails against any
        // expected geometry.
        return c ? c->get_geometry() : Rect(-1, -1, -1, -1);
    }
    std::vector<std::string> child_ids(GUIComponent* parent) {
        std::vector<std::string> ids;
        // The ids are listed in sibling order, the order that zorder_base changes.
        for (GUIComponent* c = parent->get_first_child(); c; c = c->get_next_sibling()) ids.push_back(c->get_id());
        return ids;
    }
};

TEST_F(LayoutTest, EveryGeometryForm) {
    struct Case {
        const char* what;
        const char* xml;
        Rect expected;
    } cases[] = {
        {"pos on the container", R"(<box id="t" pos="10,20"/>)", Rect(10, 20, 60, 50)},
        {"pos on a base's bottom-centre",
         R"(<box id="ok" geom="100,100,200,140"/><box id="t" pos="0,-5" anchor_base="8" anchor_align="8" base_comp="ok"/>)",
         Rect(125, 105, 175, 135)},
        {"centred, halves truncated", R"(<box id="t" pos="0,0" anchor_base="5" anchor_align="5" init_size="51,31"/>)",
         Rect(175, 135, 226, 166)},
        {"init_size overrides", R"(<box id="t" pos="10,10" init_size="100,40"/>)", Rect(10, 10, 110, 50)},
        {"init_size gives a size", R"(<sized id="t" pos="3,4" init_size="7,8"/>)", Rect(3, 4, 10, 12)},
        {"geom", R"(<box id="t" geom="10,10,110,60"/>)", Rect(10, 10, 110, 60)},
        {"base declared later",
         R"(<box id="t" pos="0,0" anchor_base="3" base_comp="late"/><box id="late" pos="0,0" anchor_base="9" anchor_align="9"/>)",
         Rect(400, 270, 450, 300)},
        {"base outside the level",
         R"(<frame id="f" geom="0,0,400,300"><box id="t" pos="1,1" base_comp="outside"/></frame>)", Rect(21, 31, 71, 61)},
        {"base that does not exist", R"(<box id="t" pos="5,5" anchor_base="9" anchor_align="9" base_comp="ghost"/>)",
         Rect(355, 275, 405, 305)},
        {"out of the layout", R"(<box id="t" pos="0,0" anchor_base="5" layout="false"/>)", Rect(0, 0, 50, 30)},
        {"only \"true\" is true", R"(<box id="t" pos="0,0" anchor_base="5" layout="yes"/>)", Rect(0, 0, 50, 30)},
        {"empty means the default", R"(<box id="t" pos="0,0" anchor_base="" layout=""/>)", Rect(0, 0, 50, 30)},
        {"anchor 0 scales the container", R"(<box id="t" pos="2,0" anchor_base="0"/>)", Rect(800, 0, 850, 30)},
        {"distances to the bottom-right", R"(<box id="t" anchor_tl="1" dist_tl_x="10" dist_tl_y="10" anchor_br="0" dist_br_x="1" dist_br_y="1"/>)",
         Rect(10, 10, 400, 300)},
        {"distances from the bottom-right", R"(<box id="t" anchor_tl="9" dist_tl_x="-50" dist_tl_y="-30" anchor_br="9"/>)",
         Rect(350, 270, 400, 300)},
        {"unknown anchor code is the offset", R"(<box id="t" pos="7,8" anchor_base="42"/>)", Rect(7, 8, 57, 38)},
        {"no placement at all", R"(<box id="t"/>)", Rect(0, 0, 0, 0)},
    };
    // outside lives in the root, not the panel, at (20, 30). The "base outside the level" case
    // finds it there and adds pos (1, 1) to its top-left.
    auto* outside = new GUIComponent(root);
    outside->set_id("outside");
    outside->set_geometry(Rect(20, 30, 40, 50));
    // Worked cases: base ok's bottom-centre is (150, 140); shifted by (0, -5) and aligned by the
    // box's own bottom-centre, the box lands at (125, 105). A 51 x 31 box centred on (200, 150)
    // starts at (200 - 25, 150 - 15). Base late sits at the bottom-right, (350, 270) to (400,
    // 300), so anchor 3 on it is its top-right, (400, 270). Anchor 0 multiplies pos by the
    // container size: 2 x 400 = 800.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Children and the layout are cleared before each load so entries from the previous case
        // cannot move the new component.
        for (GUIComponent* k : panel->get_child_components()) delete k;
        panel->set_layout(nullptr);
        // A missing base falls back to the container: its bottom-right (400, 300) plus (5, 5),
        // less the box size, gives (355, 275). A layout value other than "true" leaves the
        // factory's (0, 0, 50, 30) untouched by anchors. With no placement attributes at all, even
        // that size is replaced by an empty rectangle.
        load(c.xml);
        EXPECT_EQ(geometry("t"), c.expected);
        // Placement holds when the layout runs again.
        panel->update_layout();
        EXPECT_EQ(geometry("t"), c.expected);
    }
}

TEST_F(LayoutTest, AnchorsFollowTheContainer) {
    load(R"(<box id="corner" anchor_tl="9" dist_tl_x="-50" dist_tl_y="-30" anchor_br="9"/>
<box id="centre" pos="0,0" anchor_base="5" anchor_align="5"/>
<box id="fixed" pos="0,0" anchor_base="5" layout="false"/>)");
    // Growing to 600 x 500 moves corner to the new bottom-right. It recentres centre at (300 - 25,
    // 250 - 15), while fixed, which is kept out of the layout, stays put.
    panel->set_geometry(Rect(0, 0, 600, 500));
    EXPECT_EQ(geometry("corner"), Rect(550, 470, 600, 500));
    EXPECT_EQ(geometry("centre"), Rect(275, 235, 325, 265));
    EXPECT_EQ(geometry("fixed"), Rect(0, 0, 50, 30));
    // A deleted component leaves the layout quietly.
    delete panel->get_named_item("centre");
    // Resizing again after the delete still places corner at the 400 x 300 bottom-right.
    panel->set_geometry(Rect(0, 0, 400, 300));
    EXPECT_EQ(geometry("corner"), Rect(350, 270, 400, 300));
}

TEST_F(LayoutTest, StockTagsFramesAttributesAndPaintOrder) {
    // dialog adds no child, and frame builds its child inside itself. zorder_base puts a component
    // before the named sibling, while an unknown base leaves it last. A tag the factory answers
    // with nullptr is skipped without error.
    load(R"(<dialog width="320" height="200" title="Bank"/>
<label id="caption" text="Hello" class="title" geom="0,0,100,20"/>
<frame id="frame" geom="10,10,210,110" visible="false">
  <box id="inner" pos="0,0" anchor_base="9" anchor_align="9"/>
</frame>
<box id="top" pos="0,0" enabled="false"/>
<box id="under" pos="0,0" zorder_base="caption"/>
<box id="nowhere" pos="0,0" zorder_base="missing"/>
<mystery id="skipped" pos="0,0"/>
)");
    auto* label = Label::get_named_item(panel, "caption");
    EXPECT_EQ(label->get_text(), "Hello");
    EXPECT_EQ(label->get_class_name(), "title");
    GUIComponent* frame = panel->get_named_item("frame");
    EXPECT_FALSE(frame->is_visible());
    EXPECT_EQ(frame->get_geometry(), Rect(10, 10, 210, 110));
    // The frame's children were laid out in it once it had its size.
    EXPECT_EQ(geometry("inner"), Rect(150, 70, 200, 100));
    EXPECT_FALSE(panel->get_named_item("top")->is_enabled());
    // under moved in front of caption, and nowhere, whose base is missing, stays last. inner
    // belongs to frame, not the panel.
    EXPECT_EQ(child_ids(panel), (std::vector<std::string>{"under", "caption", "frame", "top", "nowhere"}));
    // Only the four box elements and mystery reached the factory. dialog, label and frame were
    // built by the loader.
    EXPECT_EQ(factory_tags, (std::vector<std::string>{"box", "box", "box", "box", "mystery"}));
}

TEST_F(LayoutTest, BadLayoutsThrowAndKeepWhatCameBefore) {
    struct Case {
        const char* what;
        const char* xml;
        std::string message; // exact, or the pieces it must contain
        bool exact;
    } cases[] = {
        {"missing id", R"(<box id="a" pos="0,0" anchor_base="5" anchor_align="5"/>
<box pos="1,1"/>)",
         R"(GUIXMLLoaderVersion_1_0 need the field id for the component "box")", true},
        {"missing id in a frame", R"(<box id="a" pos="0,0" anchor_base="5" anchor_align="5"/>
<frame id="f" geom="0,0,10,10"><label text="x"/></frame>)",
         R"(GUIXMLLoaderVersion_1_0 need the field id for the component "label")", true},
        {"three numbers for geom", R"(<box id="a" pos="0,0" anchor_base="5" anchor_align="5"/>
<box id="b" geom="1,2,3"/>)",
         "layout.xml:3: <box id=\"b\">: attribute \"geom\"", false},
        {"not a number", R"(<box id="a" pos="0,0" anchor_base="5" anchor_align="5"/>
<box id="b" pos="1,1" anchor_base="x5"/>)",
         "attribute \"anchor_base\" must be a decimal integer, not \"x5\"", false},
        {"trailing junk", R"(<box id="a" pos="0,0" anchor_base="5" anchor_align="5"/>
<box id="b" pos="1,1px"/>)", "attribute \"pos\"", false},
        {"too large", R"(<box id="a" pos="0,0" anchor_base="5" anchor_align="5"/>
<box id="b" pos="1,99999999999"/>)", "attribute \"pos\"", false},
        {"bad dialog size", R"(<box id="a" pos="0,0" anchor_base="5" anchor_align="5"/>
<dialog width="wide"/>)", "<dialog>: attribute \"width\" must be a decimal integer", false},
    };
    // Each case loads a centred a first, then one bad element. The message either matches exactly
    // or must contain the given piece. For example, layout.xml:3 is the second body line.
    // 99999999999 does not fit an int and is rejected here, while LayoutAttributeInt clamps it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (GUIComponent* k : panel->get_child_components()) delete k;
        panel->set_layout(nullptr);
        try {
            load(c.xml);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            if (c.exact) EXPECT_EQ(e.get_message(), c.message);
            else EXPECT_NE(e.get_message().find(c.message), std::string::npos) << e.get_message();
        }
        // The first component stays, placed; the faulty one is gone.
        EXPECT_EQ(child_ids(panel), std::vector<std::string>{"a"});
        // a is still centred in 400 x 300 at (200 - 25, 150 - 15). Resizing to 200 x 100 recentres
        // it at (75, 35), so the layout runs with no trace of the rejected element.
        EXPECT_EQ(geometry("a"), Rect(175, 135, 225, 165));
        panel->set_geometry(Rect(0, 0, 200, 100)); // the layout holds no stale entry
        EXPECT_EQ(geometry("a"), Rect(75, 35, 125, 65));
        // The size is restored for the next case.
        panel->set_geometry(Rect(0, 0, 400, 300));
    }
}

TEST_F(LayoutTest, UnreadableFilesNameTheFile) {
    // One file is malformed XML and the other does not exist. Both messages must contain the path,
    // and nothing is built.
    const std::string broken = write("broken.xml", "<gui><box id=\"a\"</gui>");
    for (const std::string& path : {broken, dir / "absent.xml"}) {
        try {
            panel->create_components(path);
            ADD_FAILURE() << path;
        } catch (const Exception& e) {
            EXPECT_NE(e.get_message().find(path), std::string::npos) << e.get_message();
        }
    }
    EXPECT_EQ(panel->get_first_child(), nullptr);
}

TEST(LayoutAttributes, ReadAsTheFactoriesReadThem) {
    tinyxml2::XMLDocument doc;
    // These helpers are lenient where the loader is strict. "12px" reads as 12 and "abc" as 0. An
    // empty or absent attribute gives the default, and an out-of-range number clamps to INT_MAX.
    doc.Parse(R"(<x n="12px" neg="-7" junk="abc" empty="" huge="99999999999" t="true" f="false" yes="yes"/>)");
    const tinyxml2::XMLElement& e = *doc.RootElement();
    const std::pair<const char*, int> ints[] = {{"n", 12}, {"neg", -7}, {"junk", 0}, {"empty", 5}, {"absent", 5},
                                                {"huge", INT_MAX}};
    for (const auto& [name, expected] : ints) EXPECT_EQ(LayoutAttributeInt(e, name, 5), expected) << name;
    // Only "true" is true, and empty or absent attributes give the default. An empty attribute
    // still counts as present.
    const std::pair<const char*, bool> bools[] = {{"t", true}, {"f", false}, {"yes", false}, {"empty", true}, {"absent", true}};
    for (const auto& [name, expected] : bools) EXPECT_EQ(LayoutAttributeBool(e, name, true), expected) << name;
    EXPECT_TRUE(HasLayoutAttribute(e, "empty"));
    EXPECT_EQ(LayoutAttributeText(e, "absent"), "");
}

} // namespace

namespace {

TEST_F(LayoutTest, EveryStockTagLoadsWithItsAttributes) {
    panel->set_geometry(Rect(0, 0, 640, 480));
    // The stock layout uses only built-in tags, so the factory is never asked.
    panel->create_components(write("stock.xml", kStockLayout));
    EXPECT_TRUE(factory_tags.empty()); // none went to the program's factory

    const std::pair<const char*, const char*> types[] = {
        {"menu", "menubar"},     {"tools", "toolbar"},     {"ok", "button"},        {"sound", "checkbox"},
        {"easy", "radiobutton"}, {"caption", "label"},     {"name", "lineedit"},    {"progress", "progressbar"},
        {"volume", "slider"},    {"notes", "textedit"},    {"scores", "listview"},  {"pages", "tab"},
        {"page1", "tabpage"},    {"colour", "combobox"},   {"count", "spin"},       {"vscroll", "scrollbar"},
        {"picture", "imageview"}, {"box", "frame"},        {"status", "statusbar"},
    };
    // Each id must exist with the type name its tag builds.
    for (const auto& [id, type] : types) {
        GUIComponent* c = panel->get_named_item(id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(c->get_type_name(), type) << id;
    }

    auto* menu = MenuBar::get_named_item(panel, "menu");
    EXPECT_EQ(menu->get_menu_count(), 2);
    EXPECT_EQ(menu->get_menu_item_count(0), 3);
    // Item 1 of the first menu is a separator and reports itself disabled.
    EXPECT_FALSE(menu->is_menu_item_enabled(0, 1)); // the separator
    EXPECT_FALSE(menu->is_menu_item_enabled(0, 2));
    EXPECT_EQ(menu->get_menu_item_text(1, 0), "About");

    auto* tools = ToolBar::get_named_item(panel, "tools");
    EXPECT_EQ(tools->get_item_count(), 2);
    EXPECT_FALSE(tools->is_item_enabled(1));

    auto* easy = RadioButton::get_named_item(panel, "easy");
    auto* hard = RadioButton::get_named_item(panel, "hard");
    // Asked through easy, the group reports hard as selected. hard is placed by anchoring on
    // easy's top-right.
    EXPECT_EQ(easy->get_selected_in_group(), hard);
    EXPECT_EQ(hard->get_group_name(), "level");
    EXPECT_EQ(hard->get_geometry(), Rect(300, 64, 390, 88)); // on easy's top-right corner

    auto* progress = ProgressBar::get_named_item(panel, "progress");
    EXPECT_EQ(progress->get_max(), 200);
    EXPECT_EQ(progress->get_position(), 150);

    auto* volume = Slider::get_named_item(panel, "volume");
    EXPECT_EQ(volume->get_max(), 10);
    EXPECT_EQ(volume->get_page_step(), 3);
    EXPECT_EQ(volume->get_position(), 7);

    auto* notes = TextEdit::get_named_item(panel, "notes");
    EXPECT_EQ(notes->get_text(), "line one\nline two");
    EXPECT_EQ(notes->get_line_count(), 2);
    EXPECT_EQ(notes->get_max_length(), 100);
    EXPECT_EQ(notes->get_cursor_pos(), 0);

    auto* scores = ListView::get_named_item(panel, "scores");
    EXPECT_EQ(scores->get_column_count(), 2);
    EXPECT_EQ(scores->get_column_width(1), 100);
    EXPECT_TRUE(scores->is_header_visible());

    auto* pages = Tab::get_named_item(panel, "pages");
    ASSERT_EQ(pages->get_page_count(), 2);
    EXPECT_EQ(pages->get_current_page_index(), 0);
    EXPECT_EQ(pages->get_page(1)->get_label(), "Two");
    EXPECT_FALSE(pages->get_page(1)->is_visible());
    // The page's own children were laid out once the tab had its size.
    const Rect area = pages->get_page_area();
    // Page 0 fills the tab's page area. The 40 x 20 inside component is centred in it with halves
    // truncated.
    EXPECT_EQ(pages->get_page(0)->get_geometry(), area);
    EXPECT_EQ(geometry("inside"), Rect(Point((area.get_width() - 40) / 2, (area.get_height() - 20) / 2), Size(40, 20)));

    auto* colour = ComboBox::get_named_item(panel, "colour");
    EXPECT_EQ(colour->get_item_count(), 3);
    EXPECT_EQ(colour->get_text(), "Green");

    auto* count = Spin::get_named_item(panel, "count");
    EXPECT_EQ(count->get_value(), 5);
    EXPECT_EQ(count->get_min(), 1);
    EXPECT_EQ(count->get_step_size(), 2);

    auto* vscroll = ScrollBar::get_named_item(panel, "vscroll");
    auto* hscroll = ScrollBar::get_named_item(panel, "hscroll");
    EXPECT_TRUE(vscroll->is_vertical());
    EXPECT_EQ(vscroll->get_position(), 25);
    EXPECT_EQ(vscroll->get_page_step(), 10);
    EXPECT_FALSE(hscroll->is_vertical());
    EXPECT_EQ(hscroll->get_line_step(), 2);

    auto* status = StatusBar::get_named_item(panel, "status");
    EXPECT_EQ(status->get_status_text(), "Ready");
    EXPECT_EQ(status->get_part_text(0), "Online");
    EXPECT_EQ(status->get_geometry(), Rect(0, 456, 640, 480));
    // status spans the full width along the bottom, 24 high. Resizing to 800 x 600 moves it to y
    // 576 and widens it.
    panel->set_geometry(Rect(0, 0, 800, 600)); // anchored to the bottom
    EXPECT_EQ(status->get_geometry(), Rect(0, 576, 800, 600));
}

TEST_F(LayoutTest, StockTagChildrenAreCheckedToo) {
    panel->set_geometry(Rect(0, 0, 640, 480));
    // An unknown child of toolbar is skipped rather than raising an error, so only A and C become
    // items.
    load(R"(<toolbar id="tools" geom="0,0,100,20"><item text="A"/><bogus text="B"/><item text="C"/></toolbar>)");
    EXPECT_EQ(ToolBar::get_named_item(panel, "tools")->get_item_count(), 2); // the stranger is skipped

    struct Case {
        const char* what;
        const char* xml;
        const char* message;
    } cases[] = {
        {"a page without an id", R"(<tab id="t" geom="0,0,10,10"><tabpage label="x"/></tab>)",
         R"(GUIXMLLoaderVersion_1_0 need the field id for the component "tabpage")"},
        {"a component without an id in a page",
         R"(<tab id="t" geom="0,0,10,10"><tabpage id="p"><label text="x"/></tabpage></tab>)",
         R"(GUIXMLLoaderVersion_1_0 need the field id for the component "label")"},
        {"a bad column width", R"(<listview id="l"><column text="a" width="wide"/></listview>)",
         R"(attribute "width" must be a decimal integer)"},
        {"a bad spin value", R"(<spin id="s" value="5x"/>)", R"(attribute "value" must be a decimal integer)"},
    };
    // Errors in the children of stock tags throw the same messages as top-level ones: missing ids
    // on pages or on their contents, and bad numbers on columns or spin values. The whole
    // component is discarded, leaving the panel empty.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (GUIComponent* c : panel->get_child_components()) delete c;
        panel->set_layout(nullptr);
        try {
            load(k.xml);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_NE(e.get_message().find(k.message), std::string::npos) << e.get_message();
        }
        EXPECT_EQ(panel->get_first_child(), nullptr); // nothing half-built is left
    }
}

} // namespace
