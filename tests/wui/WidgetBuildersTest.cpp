// The builders of buttons, labels, edit fields, pictures, panels, progress
// bars and rich edits: which element makes what, and what the attributes set.
#include <functional>

#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "wui/AttributeMap.h"
#include "wui/ButtonBuilder.h"
#include "wui/CTxtWinHost.h"
#include "wui/Edit.h"
#include "wui/ImageView.h"
#include "wui/Panel.h"
#include "wui/ProgressBar.h"
#include "wui/RadioButton.h"
#include "wui/RichEdit.h"
#include "wui/TextHost.h"
#include "wui/UiLoader.h"

using namespace wui;

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Copies the pairs into an AttributeMap, sets WidgetType to the element last, and asks the map to
// create the widget under the parent. Because the assignment comes after the insert, the element
// wins over any WidgetType pair in the attributes. A null result means nothing was made.
Widget* Build(Widget* parent, const std::string& element, const Attributes& attributes = Attributes())
{
    AttributeMap m;
    m.insert(attributes.begin(), attributes.end());
    m["WidgetType"] = element;
    return m.CreateWidget(parent);
}

} // namespace

// Each element name and its builder-name alias must make the same widget type under top. Cases
// with a null type expect no widget at all: for example ScrollBar, Widget and Layout.
TEST(WidgetBuilders, ElementAndBuilderNamesMakeTheirWidgets)
{
    Widget top(wuitest::Description(), nullptr);
    struct Case {
        const char* name;
        const char* type;  // null: nothing is made
    } cases[] = {
        {"Button", "Button"},         {"ButtonBuilder", "Button"},          {"Label", "Label"},
        {"LabelBuilder", "Label"},    {"Edit", "Edit"},                     {"EditBuilder", "Edit"},
        {"ImageView", "ImageView"},   {"ImageViewBuilder", "ImageView"},    {"CheckBox", "CheckBox"},
        {"RadioButton", "RadioButton"}, {"RadioButtonBuilder", "RadioButton"}, {"Panel", "Panel"},
        {"ProgressBar", "ProgressBar"}, {"RichEdit", "RichEdit"},           {"RichiEditorBuilder", "RichEdit"},
        {"ScrollBar", nullptr},       {"Widget", nullptr},                  {"Layout", nullptr},
    };
    for (const Case& c : cases) {
        Widget* w = Build(&top, c.name);
        if (!c.type) {
            EXPECT_EQ(w, nullptr) << c.name;
            continue;
        }
        // ASSERT ends the case on null, so the type and parent checks never dereference a missing
        // widget.
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->GetTypeName(), c.type) << c.name;
        // The builder attaches the new widget to the parent it was given, not to the parent found
        // in the loader's context.
        EXPECT_EQ(w->GetParent(), &top) << c.name;
    }
    // Without a parent (and none in the loader's context) nothing is made.
    EXPECT_EQ(Build(nullptr, "Button"), nullptr);
    // An unknown element made by its builder's name.
    EXPECT_EQ(Build(&top, "Fancy", {{"builderName", "LabelBuilder"}}), nullptr);  // only window builders make by type
}

// Each case builds one element with its attributes, runs its own check on the result and then
// deletes the widget. The casts inside the checks rely on the element-to-type mapping proven by
// the test above.
TEST(WidgetBuilders, AttributesSetTheirSettings)
{
    Widget top(wuitest::Description(), nullptr);
    struct Case {
        const char* element;
        Attributes attributes;
        std::function<void(Widget*)> check;
    } cases[] = {
        {"Button",
         {{"geometry", "5,6,70,20"}, {"position", "30,40"}, {"state", "4"}, {"text", "Go"}, {"useHandCursor", "true"},
          {"backgroundColor", "255,0,0"}, {"roundCornerSize", "4,4"}, {"fontIndex", "3"}, {"textColor", "#00FF00"}},
         [](Widget* w) {
             auto* b = static_cast<PushButton*>(w);
             // Geometry 5,6,70,20 followed by position 30,40 gives 30,40,70,20. Position replaces
             // only x and y and keeps the width and height that geometry set.
             EXPECT_EQ(b->GetGeometry(), Rect(30, 40, 70, 20));  // position comes after geometry
             EXPECT_EQ(b->GetStateLayout(), PushButton::FourFrames);
             EXPECT_EQ(b->GetText(), "Go");
             EXPECT_TRUE(b->GetUseHandCursor());
             EXPECT_EQ(b->GetBackgroundColor(), MakeColor(255, 0, 0));
             EXPECT_EQ(b->GetRoundCornerSize().width, 4);
             EXPECT_EQ(b->GetFontIndex(), 3);
             EXPECT_EQ(b->GetTextColor(), 0x00FF00u);
         }},
        {"Button", {{"state", "6"}},
         [](Widget* w) { EXPECT_EQ(static_cast<PushButton*>(w)->GetStateLayout(), PushButton::OneFrame); }},
        {"CheckBox", {{"state", "4"}, {"check", "true"}},
         [](Widget* w) {
             auto* c = static_cast<CheckBox*>(w);
             // The same state code maps to different layouts by kind. State 4 gives FourFrames on
             // a Button but FiveFrames on a CheckBox. State 2 gives ThreeFrames on a RadioButton.
             EXPECT_EQ(c->GetStateLayout(), PushButton::FiveFrames);  // eight frames
             EXPECT_TRUE(c->IsChecked());
         }},
        {"RadioButton", {{"groupName", "g"}, {"state", "2"}},
         [](Widget* w) {
             EXPECT_EQ(w->GetGroupName(), "g");
             EXPECT_EQ(static_cast<PushButton*>(w)->GetStateLayout(), PushButton::ThreeFrames);
         }},
        {"Label", {{"text", "hi"}, {"alignment", "Justify"}, {"backgroundColor", "1,2,3"}, {"maxChar", "3"}},
         [](Widget* w) {
             auto* l = static_cast<Label*>(w);
             EXPECT_EQ(l->GetText(), "hi");
             // Justify is read by name. The next case shows that an unknown name such as Sideways
             // falls back to AlignLeft.
             EXPECT_EQ(l->GetAlignment(), Label::AlignJustify);
             EXPECT_EQ(l->GetBackgroundColor(), MakeColor(1, 2, 3));
         }},
        {"Label", {{"alignment", "Sideways"}},
         [](Widget* w) { EXPECT_EQ(static_cast<Label*>(w)->GetAlignment(), Label::AlignLeft); }},
        {"Edit",
         {{"maxChar", "8"}, {"readOnly", "true"}, {"passwordMode", "true"}, {"passwordChar", "●x"},
          {"numberOnly", "true"}, {"nativeEditBkColor", "9,9,9"}, {"enable", "false"}, {"alignment", "Right"}},
         [](Widget* w) {
             auto* e = static_cast<Edit*>(w);
             EXPECT_EQ(e->GetMaxChar(), 8);
             EXPECT_TRUE(e->IsReadOnly());
             EXPECT_TRUE(e->GetPasswordMode());
             // Only the first character of passwordChar is used: "●x" yields U+25CF. An empty
             // value, in the next case, yields 0.
             EXPECT_EQ(e->GetPasswordChar(), 0x25CFu);
             // numberOnly=true sets the extra style to Number. The alignment value Right maps onto
             // the Label alignment enum.
             EXPECT_EQ(e->GetExtraStyle(), EditStyle::Number);
             EXPECT_EQ(e->GetNativeBackgroundColor(), MakeColor(9, 9, 9));
             EXPECT_FALSE(e->IsEnabled());
             EXPECT_EQ(e->GetAlignment(), Label::AlignRight);
         }},
        {"Edit", {{"passwordChar", ""}},
         [](Widget* w) { EXPECT_EQ(static_cast<Edit*>(w)->GetPasswordChar(), 0u); }},
        {"ProgressBar", {{"minValue", "10"}, {"maxValue", "50"}, {"stepSize", "5"}, {"horizontal", "false"}},
         [](Widget* w) {
             auto* p = static_cast<ProgressBar*>(w);
             EXPECT_EQ(p->GetMinimum(), 10);
             EXPECT_EQ(p->GetMaximum(), 50);
             // No value attribute is given, so the current value starts at the minimum, 10.
             EXPECT_EQ(p->GetValue(), 10);
             EXPECT_EQ(p->GetStepSize(), 5);
             EXPECT_FALSE(p->IsHorizontal());
         }},
        {"Panel", {{"backgroundColor", "0,0,255"}, {"roundCornerSize", "0,5"}},
         [](Widget* w) {
             auto* p = static_cast<Panel*>(w);
             EXPECT_EQ(p->GetBackgroundColor(), MakeColor(0, 0, 255));
             EXPECT_EQ(p->GetRoundCornerSize().height, 5);
         }},
        {"ImageView", {{"image", "/no/such/file.png"}, {"geometry", "1,2,3,4"}},
         [](Widget* w) {
             // A missing image file leaves no image but does not stop the build. The geometry
             // attribute is still applied.
             EXPECT_EQ(static_cast<ImageView*>(w)->GetImage(), nullptr);
             EXPECT_EQ(w->GetGeometry(), Rect(1, 2, 3, 4));
         }},
        {"RichEdit",
         {{"alpha", "0.5"}, {"backgroundColor", "255,255,0"}, {"limitText", "20"}, {"text", "一二三"},
          {"wantReturn", "false"}, {"fontIndex", "5"}, {"readOnly", "true"}, {"multiline", "true"}},
         [](Widget* w) {
             auto* e = static_cast<RichEdit*>(w);
             EXPECT_TRUE(e->IsInitialised());  // before the first attribute
             // Setting alpha to 0.5 leaves the background alpha at 1.0, while the other attributes
             // here do take effect.
             EXPECT_EQ(e->GetBackgroundAlpha(), 1.0f);
             EXPECT_EQ(e->GetBackgroundColor(), MakeColor(255, 255, 0));
             EXPECT_EQ(e->GetLimitText(), 20);
             EXPECT_EQ(e->GetText(), "一二三");
             EXPECT_FALSE(e->GetWantReturn());
             EXPECT_EQ(e->GetFontIndex(), 5);
             EXPECT_TRUE(e->IsReadOnly());
             // Lines are fixed once the host exists.
             EXPECT_EQ(e->GetHost()->TxGetPropertyBits(TextBit::MultiLine), 0u);
         }},
        {"RichEdit", {{"zeta", "1"}, {"eventMask", "524288"}},
         [](Widget* w) { EXPECT_EQ(static_cast<RichEdit*>(w)->SetEventMask(0), EnmSelChange); }},
    };
    for (Case& c : cases) {
        Widget* w = Build(&top, c.element, c.attributes);
        ASSERT_NE(w, nullptr) << c.element;
        c.check(w);
        // The test deletes each widget itself once its check has run.
        delete w;
    }
}

// StateCode turns a state value into a layout code, and the two builders use different tables. A
// button gives 1, 2 and 3 for 3, 4 and 5. A check box gives 1, 2 and 3 for 2, 3 and 4. Every other
// value gives 0. Both builders are made with no parent and an empty map.
TEST(WidgetBuilders, StateCodesOfButtonsAndCheckBoxes)
{
    AttributeMap m;
    ButtonBuilder button(nullptr, m);
    CheckBoxBuilder check(nullptr, m);
    const int frames[] = {0, 1, 2, 3, 4, 5, 6};
    const int buttonCodes[] = {0, 0, 0, 1, 2, 3, 0};
    const int checkCodes[] = {0, 0, 1, 2, 3, 0, 0};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(button.StateCode(frames[i]), buttonCodes[i]) << frames[i];
        EXPECT_EQ(check.StateCode(frames[i]), checkCodes[i]) << frames[i];
    }
}

// A file of two labels is loaded into a window through a LoadContext. The window is then
// destroyed, and the loader must not keep pointing at it.
TEST(WidgetBuilders, AContextParentGoneSinceItsLoadIsNoParent)
{
    TempDir dir;
    std::string path = dir.Write("two.xml", "<WUI><Label name=\"a\"/><Label name=\"b\"/></WUI>");
    {
        Widget window(wuitest::Description(), nullptr);
        LoadContext context;
        context.parentWidget = &window;
        // Load returns the context's parent widget, and both labels become its children, so b is
        // found by name.
        EXPECT_EQ(UiLoader::Instance().Load(path, &context), &window);
        EXPECT_NE(window.FindChild("b"), nullptr);
    }
    // The loader keeps the context for later loads, but not a dead parent.
    EXPECT_EQ(UiLoader::Instance().GetContext().parentWidget, nullptr);
    // With no parent given, Build falls back on the loader's context. That parent is now null, so
    // neither Build nor a Load without a context makes anything.
    EXPECT_EQ(Build(nullptr, "Label"), nullptr);
    EXPECT_EQ(UiLoader::Instance().Load(path), nullptr);
}
