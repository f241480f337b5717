// Control hosting: class identifiers, the registry of embedded controls and
// the one attempt an AxWidget makes at its control, on the fake native layer.
#include "WuiTestSupport.h"
#include "wui/AxWidget.h"
#include "wui/ControlRegistry.h"
#include "wui/Window.h"

using namespace wui;

namespace {

const char kBrowserText[] = "{8856F961-340A-11D0-A96B-00C04FD705A2}";

struct Host {
    Window window{wuitest::Description(400, 300), nullptr};
    FakeNativeWindow* native() { return wuitest::NativeOf(&window); }
    size_t controls() { return native()->controls.size(); }
};

} // namespace

TEST(ControlRegistry, ClassIdentifiersInBracedTextForm)
{
    struct Case {
        const char* text;
        const char* parsed;  // empty: the null identifier
    } cases[] = {
        {kBrowserText, kBrowserText},
        {"{8856f961-340a-11d0-a96b-00c04fd705a2}", kBrowserText},  // any case, kept upper
        {"8856F961-340A-11D0-A96B-00C04FD705A2", ""},             // no braces
        {"{8856F961-340A-11D0-A96B-00C04FD705A2", ""},
        {"{8856F961-340A-11D0-A96B-00C04FD705A2}x", ""},
        {"{8856F961_340A-11D0-A96B-00C04FD705A2}", ""},            // a dash missing
        {"{8856G961-340A-11D0-A96B-00C04FD705A2}", ""},            // not hex
        {"{}", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassId::Parse(c.text).text, c.parsed) << c.text;

    ControlRegistry& r = ControlRegistry::Instance();
    EXPECT_EQ(r.FindProgrammaticName("wui.WebBrowser"), ControlRegistry::WebBrowserClass());
    EXPECT_EQ(r.FindProgrammaticName("WUI.WEBBROWSER"), ControlRegistry::WebBrowserClass());
    EXPECT_TRUE(r.FindProgrammaticName("Shell.Unknown").IsNull());
    Host h;
    EXPECT_EQ(r.Create(ClassId::Parse("{00000000-0000-0000-0000-000000000001}"), *h.native()), nullptr);
    EXPECT_EQ(r.Create(ClassId(), *h.native()), nullptr);
    EXPECT_NE(r.Create(ControlRegistry::WebBrowserClass(), *h.native()), nullptr);
}

TEST(AxWidget, TextAndIdentifierNameTheSameClass)
{
    struct Case {
        const char* text;
        bool named;
    } cases[] = {{kBrowserText, true}, {"{8856f961-340a-11d0-a96b-00c04fd705a2}", true}, {"wui.webbrowser", true},
                 {"Shell.Unknown", false}, {"{not-a-class}", false}, {"", false}};
    for (const Case& c : cases) {
        Host h;
        auto* ax = new AxWidget(&h.window);
        EXPECT_EQ(ax->CreateControl(std::string(c.text)), c.named) << c.text;
        EXPECT_EQ(ax->GetClsid().IsNull(), !c.named) << c.text;
        EXPECT_EQ(ax->IsCreated(), c.named) << c.text;
        EXPECT_EQ(h.controls(), c.named ? 1u : 0u) << c.text;
        EXPECT_EQ(ax->GetControlHwnd(), c.named ? h.native()->GetHandle() : 0u) << c.text;
    }
    // Only the first 99 characters name the class.
    Host h;
    auto* ax = new AxWidget(&h.window);
    EXPECT_FALSE(ax->CreateControl(std::string(kBrowserText) + std::string(80, ' ')));
}

TEST(AxWidget, OneAttemptAtTheControl)
{
    const ClassId browser = ControlRegistry::WebBrowserClass();
    // The null identifier changes nothing.
    {
        Host h;
        auto* ax = new AxWidget(&h.window);
        EXPECT_FALSE(ax->CreateControl(ClassId()));
        EXPECT_FALSE(ax->IsCreated());
        EXPECT_TRUE(ax->GetClsid().IsNull());
        EXPECT_EQ(h.controls(), 0u);
    }
    // Delayed: the class is taken, the first layout makes the control.
    {
        Host h;
        auto* ax = new AxWidget(&h.window);
        ax->SetDelayCreate(true);
        EXPECT_TRUE(ax->CreateControl(browser));
        EXPECT_EQ(h.controls(), 0u);
        ax->SetGeometry(Rect(10, 20, 100, 50));
        ASSERT_EQ(h.controls(), 1u);
        EXPECT_EQ(h.native()->controls[0]->rect, Rect(10, 20, 100, 50));
        EXPECT_TRUE(h.native()->controls[0]->shown);
    }
    // Delayed, then no longer: made at once.
    {
        Host h;
        auto* ax = new AxWidget(&h.window);
        ax->SetDelayCreate(true);
        ax->CreateControl(browser);
        ax->SetDelayCreate(false);
        EXPECT_EQ(h.controls(), 1u);
        EXPECT_FALSE(ax->IsDelayCreate());
    }
    // Laid out before any class: that was the attempt.
    {
        Host h;
        auto* ax = new AxWidget(&h.window);
        ax->SetGeometry(Rect(0, 0, 10, 10));
        EXPECT_TRUE(ax->CreateControl(browser));  // taken, but never made
        ax->SetGeometry(Rect(0, 0, 20, 20));
        EXPECT_FALSE(ax->IsCreated());
        EXPECT_EQ(h.controls(), 0u);
    }
    // A window without a control layer: the attempt fails for good.
    {
        Host h;
        h.native()->controlLayer = false;
        auto* ax = new AxWidget(&h.window);
        EXPECT_TRUE(ax->CreateControl(browser));
        EXPECT_FALSE(ax->IsCreated());
        h.native()->controlLayer = true;
        ax->SetGeometry(Rect(0, 0, 20, 20));
        EXPECT_EQ(h.controls(), 0u);
    }
}

TEST(AxWidget, TheControlFollowsItsWidget)
{
    Host h;
    Widget* panel = wuitest::Child(&h.window, 30, 40, 300, 200);
    auto* ax = new AxWidget(panel);
    ax->CreateControl(ControlRegistry::WebBrowserClass());
    ax->SetGeometry(Rect(5, 6, 100, 50));
    ASSERT_EQ(h.controls(), 1u);
    FakeNativeControl* control = h.native()->controls[0];
    // Placed in the window's client coordinates, whatever the nesting.
    EXPECT_EQ(ax->GetControlRect(), Rect(35, 46, 100, 50));
    EXPECT_EQ(control->rect, Rect(35, 46, 100, 50));
    ax->SetVisible(false);
    EXPECT_FALSE(control->shown);
    EXPECT_FALSE(ax->IsVisible());
    ax->SetVisible(true);
    EXPECT_TRUE(control->shown);
    ax->FocusControl();
    EXPECT_TRUE(control->focused);
    delete ax;  // the control goes with its widget
    EXPECT_EQ(h.controls(), 0u);
}
