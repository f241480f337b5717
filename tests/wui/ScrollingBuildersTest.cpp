// The builders of the scroll view, grid view, combo box and list view: which
// element makes what, what the attributes set, and list elements placed
// where they do not belong.
#include <functional>

#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "wui/AttributeMap.h"
#include "wui/Combo.h"
#include "wui/Edit.h"
#include "wui/GridLayout.h"
#include "wui/GridView.h"
#include "wui/ListView.h"
#include "wui/ListViewHeader.h"
#include "wui/ListViewItem.h"
#include "wui/ScrollBar.h"
#include "wui/ScrollView.h"
#include "wui/UiLoader.h"

using namespace wui;

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Builds one widget as a loaded element would. It copies the attributes into an AttributeMap, then
// writes "WidgetType" last so the element name overrides any "WidgetType" pair among the
// attributes. It returns whatever CreateWidget gives, which the tests below expect to be null for
// a null parent or for a list's inner elements.
Widget* Build(Widget* parent, const std::string& element, const Attributes& attributes = Attributes())
{
    AttributeMap m;
    m.insert(attributes.begin(), attributes.end());
    m["WidgetType"] = element;
    return m.CreateWidget(parent);
}

// Each test writes its XML into a fresh temporary directory and loads it through the shared
// UiLoader instance, with the fixture's own parent widget as the root that loaded widgets attach
// to.
struct Loads : ::testing::Test {
    TempDir dir;
    std::unique_ptr<Widget> parent{new Widget(wuitest::Description(), nullptr)};

    void Load(const std::string& xml)
    {
        // A LoadContext whose parentWidget is set places the document's top-level elements under
        // the fixture's parent, where Find searches for them.
        LoadContext ctx;
        ctx.parentWidget = parent.get();
        UiLoader::Instance().Load(dir.Write("ui/layout.xml", xml), &ctx);
    }
    // Runs one more load through the same singleton loader with a default LoadContext, so the last
    // load it saw names none of this fixture's widgets, which are destroyed with the fixture.
    void TearDown() override
    {
        LoadContext reset;
        UiLoader::Instance().Load(dir.Write("reset.xml", "<x/>"), &reset);
    }
    // Looks the name up anywhere under parent. The dynamic_cast gives null both for a missing name
    // and for a widget of another type, so a single ASSERT_NE catches either failure.
    template <class W>
    W* Find(const std::string& name)
    {
        return dynamic_cast<W*>(parent->FindChild(name));
    }
};

} // namespace

// Every widget type answers to both its plain element name and its "Builder" name, builds the same
// type either way and attaches to the given parent.
TEST(ScrollingBuilders, ElementAndBuilderNamesMakeTheirWidgets)
{
    Widget top(wuitest::Description(), nullptr);
    struct Case {
        const char* name;
        const char* type;
    } cases[] = {
        {"ScrollView", "ScrollView"}, {"ScrollViewBuilder", "ScrollView"}, {"GridView", "GridView"},
        {"GridViewBuilder", "GridView"}, {"Combo", "Combo"},               {"ComboBuilder", "Combo"},
        {"ListView", "ListView"},     {"ListViewBuilder", "ListView"},
    };
    for (const Case& c : cases) {
        Widget* w = Build(&top, c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->GetTypeName(), c.type) << c.name;
        EXPECT_EQ(w->GetParent(), &top) << c.name;
    }
    // Without a parent none of the four builders makes a widget.
    for (const char* name : {"ScrollView", "GridView", "Combo", "ListView"})
        EXPECT_EQ(Build(nullptr, name), nullptr) << name;
    // The list's inner elements make no widget of their own.
    for (const char* name : {"ListViewHeader", "ListViewColumn", "ListViewItem", "ListViewCell"})
        EXPECT_EQ(Build(&top, name), nullptr) << name;
}

// Each case builds one element with a set of attributes, then checks the widget's getters. A bad
// attribute value, such as a negative count or an unknown direction, shows what the builder falls
// back to.
TEST(ScrollingBuilders, AttributesSetTheirSettings)
{
    TempDir dir;
    std::string bar = dir / "bar.png";
    // The builders are expected to resolve the same path to this very Image object, since the
    // checks compare image pointers rather than contents.
    Image* skin = wuitest::BarSkin(bar);
    Widget top(wuitest::Description(), nullptr);
    struct Case {
        const char* element;
        Attributes attributes;
        std::function<void(Widget*)> check;
    } cases[] = {
        {"ScrollView",
         {{"direction", "horizontal"}, {"innerContainerSize", "300,50"}, {"geometry", "0,0,200,100"},
          {"scrollBarWidth", "14"}, {"horScrollBarImage", bar}, {"name", "sv"}},
         [&](Widget* w) {
             // The cast is sound because the first test shows that "ScrollView" builds a
             // ScrollView.
             auto* v = static_cast<ScrollView*>(w);
             EXPECT_EQ(v->GetDirection(), ScrollHorizontal);
             EXPECT_EQ(v->GetLayoutType(), LayoutHorizontal);
             // "innerContainerSize" comes after "geometry", which set the content to the view's size.
             EXPECT_EQ(v->GetInnerContainer()->GetGeometry(), Rect(0, 0, 300, 100));
             EXPECT_EQ(v->GetScrollBarWidth(), 14);
             EXPECT_EQ(v->GetVerticalBar(), nullptr);
             ASSERT_NE(v->GetHorizontalBar(), nullptr);
             // The horizontal bar starts hidden, so it is made visible by hand first. IsShown then
             // depends on the image given by "horScrollBarImage".
             v->GetHorizontalBar()->SetVisible(true);
             EXPECT_TRUE(v->GetHorizontalBar()->IsShown());  // it has its image
             EXPECT_EQ(v->GetName(), "sv");
         }},
        {"ScrollView", {{"direction", "both"}},
         [](Widget* w) {
             auto* v = static_cast<ScrollView*>(w);
             EXPECT_EQ(v->GetDirection(), ScrollBoth);
             EXPECT_TRUE(v->GetVerticalBar() && v->GetHorizontalBar());
         }},
        {"ScrollView", {{"direction", "sideways"}, {"scrollBarEnable", "false"}},
         [](Widget* w) {
             auto* v = static_cast<ScrollView*>(w);
             // An unrecognised direction yields ScrollBoth0, and both bars still exist, as they do
             // for "both".
             EXPECT_EQ(v->GetDirection(), ScrollBoth0);
             EXPECT_TRUE(v->GetVerticalBar() && v->GetHorizontalBar());  // made before the switch
             // Turning scroll bars off after they exist only clears the flag and removes neither
             // bar.
             EXPECT_FALSE(v->IsScrollBarEnabled());
         }},
        {"GridView",
         {{"column", "-3"}, {"row", "2"}, {"elementSize", "20,10"}, {"gapValue", "2,3"},
          {"backgroundColor", "1,2,3"}, {"containerBKColor", "4,5,6"}, {"scrollBarWidth", "9"},
          {"verScrollBarImage", bar}},
         [&](Widget* w) {
             auto* v = static_cast<GridView*>(w);
             EXPECT_EQ(v->GetGrid()->GetColumn(), 0);  // a negative count counts as none
             EXPECT_EQ(v->GetGrid()->GetRow(), 2);
             EXPECT_EQ(v->GetGrid()->GetElementSize().width, 20);
             EXPECT_EQ(v->GetGrid()->GetGapValue().height, 3);
             // "backgroundColor" colours the view itself, while "containerBKColor" colours the
             // grid inside it.
             EXPECT_EQ(v->GetBackgroundColor(), MakeColor(1, 2, 3));
             EXPECT_EQ(v->GetGrid()->GetBackgroundColor(), MakeColor(4, 5, 6));
             EXPECT_EQ(v->GetScrollBarWidth(), 9);
             v->GetVerticalBar()->SetVisible(true);
             // In contrast with the ScrollView "sideways" case, a GridView built with
             // "scrollBarEnable" false makes no vertical bar at all, even with an image given, as
             // the next case checks.
             EXPECT_TRUE(v->GetVerticalBar()->IsShown());
         }},
        {"GridView", {{"scrollBarEnable", "false"}, {"verScrollBarImage", bar}},
         [](Widget* w) { EXPECT_EQ(static_cast<GridView*>(w)->GetVerticalBar(), nullptr); }},
        {"Combo",
         {{"backgroundImage", bar}, {"state", "selected"}, {"dropBoxSize", "0,150"}, {"itemTextColor", "1,1,1"},
          {"itemBkColor", "2,2,2"}, {"selectedItemBkColor", "3,3,3"}, {"enableItemCloseBtn", "true"},
          {"useHandCursor", "true"}, {"verScrollBarImage", bar}},
         [&](Widget* w) {
             // Taken over the three Combo cases, "state" maps "selected" to row 2, "hot" to row 1
             // and "pressed" to row 0.
             auto* c = static_cast<Combo*>(w);
             EXPECT_EQ(c->GetBackgroundImage(), skin);
             EXPECT_EQ(c->GetLastStateRow(), 2);  // "state" comes after "backgroundImage"
             EXPECT_EQ(c->GetDropBoxSize().height, 150);
             EXPECT_EQ(c->GetItemTextColor(), MakeColor(1, 1, 1));
             EXPECT_EQ(c->GetItemBkColor(), MakeColor(2, 2, 2));
             EXPECT_EQ(c->GetSelectedItemBkColor(), MakeColor(3, 3, 3));
             EXPECT_TRUE(c->IsItemCloseBtnEnabled());
             EXPECT_TRUE(c->GetUseHandCursor());
             // Here "verScrollBarImage" gives the image returned by GetScrollBarImage. It is the
             // same Image as the background, because both name one path.
             EXPECT_EQ(c->GetScrollBarImage(), skin);
         }},
        {"Combo", {{"state", "hot"}}, [](Widget* w) { EXPECT_EQ(static_cast<Combo*>(w)->GetLastStateRow(), 1); }},
        {"Combo", {{"state", "pressed"}}, [](Widget* w) { EXPECT_EQ(static_cast<Combo*>(w)->GetLastStateRow(), 0); }},
        {"ListView", {{"geometry", "1,2,3,4"}, {"text", "not a list's"}},
         [](Widget* w) { EXPECT_EQ(w->GetGeometry(), Rect(1, 2, 3, 4)); }},
    };
    // Every case builds a fresh widget under the same top. Widgets therefore pile up as top's
    // children, and each check sees only its own widget. The ListView case shows that an unrelated
    // "text" attribute does not stop geometry from being applied.
    for (const Case& c : cases) {
        Widget* w = Build(&top, c.element, c.attributes);
        ASSERT_NE(w, nullptr) << c.element;
        c.check(w);
    }
}

TEST_F(Loads, AListFromItsElements)
{
    // Columns stay in document order whatever their index attribute says. The outermost
    // ListViewItem stands for the list's root item, so Ann and Bob become the root's two children.
    // A cell's column is the one whose index matches the cell's position in its item.
    Load("<WUI><ListView name='list' geometry='0,0,200,100'>"
         "  <ListViewHeader height='24' textColor='255,0,0' visible='true'>"
         "    <ListViewColumn index='1' caption='Score' width='5' alignment='Right'/>"
         "    <ListViewColumn index='0' caption='Name' width='80' alignment='Center' visible='false'/>"
         "  </ListViewHeader>"
         "  <ListViewItem>"
         "    <ListViewItem><ListViewCell text='Ann' textColor='0,0,255' tooltipText='first'/>"
         "      <ListViewCell text='12'/>"
         "      <ListViewItem><ListViewCell text='child'/></ListViewItem>"
         "    </ListViewItem>"
         "    <ListViewItem><ListViewCell text='Bob'/></ListViewItem>"
         "  </ListViewItem>"
         "</ListView></WUI>");
    auto* list = Find<ListView>("list");
    ASSERT_NE(list, nullptr);
    ListViewHeader* h = list->GetHeader();
    EXPECT_EQ(h->GetHeight(), 24);
    EXPECT_EQ(h->GetTextColor(), MakeColor(255, 0, 0));
    ASSERT_EQ(h->GetColumnCount(), 2);
    EXPECT_EQ(h->GetColumn(0)->GetCaption(), "Score");
    EXPECT_EQ(h->GetColumn(0)->GetIndex(), 1);
    // A width of 5 is raised to ListViewColumn::MinWidth rather than kept.
    EXPECT_EQ(h->GetColumn(0)->GetWidth(), ListViewColumn::MinWidth);
    EXPECT_EQ(h->GetColumn(0)->GetAlignment(), ListViewColumn::AlignRight);
    EXPECT_EQ(h->GetColumn(1)->GetAlignment(), ListViewColumn::AlignCenter);
    EXPECT_FALSE(h->GetColumn(1)->IsVisible());
    // The outer ListViewItem element filled this root item instead of adding a child to it.
    ListViewItem* root = list->GetRootItem();
    ASSERT_EQ(root->GetChildCount(), 2);
    ListViewItem* ann = root->GetChild(0);
    ASSERT_EQ(ann->GetCellCount(), 2);
    EXPECT_EQ(ann->GetCell(0)->GetText(), "Ann");
    EXPECT_EQ(ann->GetCell(0)->GetTextColor(), MakeColor(0, 0, 255));
    EXPECT_EQ(ann->GetCell(0)->GetTooltipText(), "first");
    EXPECT_EQ(ann->GetCell(1)->GetColumn(), h->GetColumn(0));  // the column of index 1
    ASSERT_EQ(ann->GetChildCount(), 1);
    EXPECT_EQ(ann->GetChild(0)->GetCell(0)->GetText(), "child");
    // A nested item two levels down still reaches its owning list.
    EXPECT_EQ(ann->GetChild(0)->GetListView(), list);
    EXPECT_EQ(root->GetChild(1)->GetCell(0)->GetText(), "Bob");
    // The rows come with the first paint.
    wuitest::Snapshot(parent.get());
    // Two rows result, one for each of the root's children. Ann's nested child adds no row of its
    // own.
    EXPECT_EQ(list->GetRows().size(), 2u);
}

TEST_F(Loads, ListElementsInTheWrongPlaceMakeNothing)
{
    // Outside a ListView, header, item and cell elements make nothing, and nothing beneath them is
    // built either, so the label ends up with no children.
    Load("<WUI><Label name='label'>"
         "  <ListViewHeader height='30'><ListViewColumn caption='x'/></ListViewHeader>"
         "  <ListViewItem><ListViewCell text='lost'/><Label name='under-lost-item'/></ListViewItem>"
         "  <ListViewCell text='lost'/>"
         "</Label>"
         "<ListView name='list'>"
         "  <ListViewColumn caption='not in the header'/>"
         "  <ListViewCell text='not in an item'/>"
         "  <ListViewItem>"
         "    <Label name='in-item'><Label name='deeper'/></Label>"
         "    <ListViewItem><ListViewCell text='kept'><Label name='in-cell'/></ListViewCell></ListViewItem>"
         "  </ListViewItem>"
         "  <ListViewHeader><ListViewColumn caption='kept'><Label name='in-column'/></ListViewColumn>"
         "  </ListViewHeader>"
         "</ListView></WUI>");
    auto* label = Find<Label>("label");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->HasChildren());
    // Widgets placed inside an item, cell or column are dropped together with their own children.
    // This holds inside a real list too.
    for (const char* name : {"under-lost-item", "in-item", "deeper", "in-cell", "in-column"})
        EXPECT_EQ(parent->FindChild(name), nullptr) << name;
    auto* list = Find<ListView>("list");
    ASSERT_NE(list, nullptr);
    // A cell placed directly in the list is not given to the root item, and a column outside the
    // header is dropped. Only the correctly nested cell and column, both "kept", survive.
    EXPECT_EQ(list->GetRootItem()->GetCellCount(), 0);
    ASSERT_EQ(list->GetRootItem()->GetChildCount(), 1);
    EXPECT_EQ(list->GetRootItem()->GetChild(0)->GetCell(0)->GetText(), "kept");
    ASSERT_EQ(list->GetHeader()->GetColumnCount(), 1);
    EXPECT_EQ(list->GetHeader()->GetColumn(0)->GetCaption(), "kept");
}

TEST_F(Loads, ScrollingViewsAndComboTakeTheirChildren)
{
    Load("<WUI><ScrollView name='sv' geometry='0,0,100,50'><Label name='a' geometry='0,0,80,40'/>"
         "<Label name='b' geometry='0,0,80,40'/></ScrollView>"
         "<GridView name='gv' column='2' elementSize='10,10'><Label name='c'/></GridView>"
         "<Combo name='combo' geometry='0,0,120,24'><Edit name='shown' geometry='0,0,100,24'/></Combo></WUI>");
    auto* sv = Find<ScrollView>("sv");
    auto* gv = Find<GridView>("gv");
    auto* combo = Find<Combo>("combo");
    ASSERT_TRUE(sv && gv && combo);
    // A ScrollView's child elements land in its inner container, not on the view itself.
    EXPECT_EQ(parent->FindChild("a")->GetParent(), sv->GetInnerContainer());
    EXPECT_EQ(parent->FindChild("b")->GetParent(), sv->GetInnerContainer());
    // A GridView's children go to its grid.
    EXPECT_EQ(parent->FindChild("c")->GetParent(), gv->GetGrid());
    // Text set on the combo is shown by its Edit child.
    combo->SetText("chosen");
    EXPECT_EQ(static_cast<Edit*>(parent->FindChild("shown"))->GetText(), "chosen");
}
