/*
 * Tests HostWindow against the fake native backend. They check how window descriptions become
 * style flags and a screen rectangle, and how native mouse, key, paint and resize callbacks reach
 * the root widget. Input is queued by the host and delivered only when KeepAlive::Process runs, so
 * each test feeds native calls first, then pumps, then checks what the Recorder saw. The last
 * tests cover the pumping order across windows and KeepAliveObjects, and the names InputDevice
 * gives to key ids.
 */
#include <stdexcept>
#include <vector>

#include "WuiTestSupport.h"
#include "wui/InputDevice.h"
#include "wui/XGraphics.h"

using namespace wui;
namespace S = wui::WindowStyle;

TEST(HostWindow, StylesFromDescriptions)
{
    // Each case starts from a default description, applies its setup and compares both style
    // words.
    struct Case {
        const char* what;
        void (*setup)(WindowDescription&);
        uint32_t style;
        uint32_t exStyle;
    } cases[] = {
        {"defaults", [](WindowDescription&) {},
         S::ClipChildren | S::Caption | S::SysMenu | S::MinimizeBox | S::MaximizeBox | S::Visible, 0},
        {"no caption", [](WindowDescription& d) { d.ShowCaption(false); }, S::ClipChildren | S::Popup | S::Visible, 0},
        {"child", [](WindowDescription& d) { d.SetChildWindow(true); }, S::ClipChildren | S::Child | S::Visible, 0},
        {"dialog frame", [](WindowDescription& d) { d.SetDialogFrame(true); },
         S::ClipChildren | S::Caption | S::SysMenu | S::Visible | S::DialogStyle, 0},
        {"tool, resizable, hidden",
         [](WindowDescription& d) {
             // Tool window and transparent set the two extended bits, allowing resize adds
             // ThickFrame, and hiding drops Visible.
             d.SetToolWindow(true);
             d.SetAllowResize(true);
             d.SetVisible(false);
             d.SetTransparent(true);
         },
         S::ClipChildren | S::ThickFrame | S::Caption | S::SysMenu | S::MinimizeBox | S::MaximizeBox,
         S::ExToolWindow | S::ExLayered},
    };
    for (const auto& c : cases) {
        WindowDescription d;
        c.setup(d);
        uint32_t style, ex;
        HostWindow::ComputeStyles(d, style, ex);
        EXPECT_EQ(style, c.style) << c.what;
        EXPECT_EQ(ex, c.exStyle) << c.what;
    }
}

TEST(HostWindow, PlacementAndDescriptionCopies)
{
    WindowDescription d;
    EXPECT_EQ(d.GetPosition(), Rect(-1, -1, 639, 479));
    EXPECT_EQ(d.GetTitle(), "Untitled WidgetUI Window");
    // The default -1, -1 centres the window. The expected values equal half the screen minus half
    // the window, each halved with integer division: 960 - 319 = 641 and 540 - 239 = 301.
    EXPECT_EQ(HostWindow::ComputeWindowRect(d, Size(1920, 1080)), Rect(641, 301, 639, 479));
    d.SetPosition(Rect(-1, 0, 100, 100), false);
    // With the flag false, -1 is kept as a real coordinate.
    EXPECT_EQ(HostWindow::ComputeWindowRect(d, Size(1920, 1080)).x, -1);
    d.SetOwnerWindow(7);
    d.SetAttachWindow(9);
    d.SetTopMost(true);
    WindowDescription copy(d);
    EXPECT_EQ(copy.GetOwnerWindow(), 7u);
    EXPECT_EQ(copy.GetAttachWindow(), 9u);
    EXPECT_TRUE(copy.GetTopMost());
}

namespace {
// Records every input event the top widget receives, in arrival order.
struct Recorder {
    std::vector<InputEvent> events;
    std::unique_ptr<Widget> top{new Widget(wuitest::Description(), nullptr)};
    HostWindow* host = top->GetHostWindow();
    Recorder()
    {
        top->FuncInput().connect([this](const InputEvent& e) {
            events.push_back(e);
            return false;
        });
    }
};
} // namespace

TEST(HostWindow, MouseEventsFromNativeInput)
{
    Recorder r;
    FakeNativeWindow* native = wuitest::NativeOf(r.top.get());
    KeyModifiers none;
    r.top->CaptureMouse(true);  // so the press left of the window still has a target
    r.host->NativeMotion(Point(5, 5), none);
    r.host->NativeMotion(Point(5, 5), none);  // same pixel: no event, cursor still set again
    r.host->NativeButton(0, true, Point(5, 5), 1000, none);
    r.host->NativeButton(0, false, Point(5, 5), 1050, none);
    // The press comes 200 ms after the first one and one pixel away, so it becomes a DoubleClick
    // instead of a Pressed.
    r.host->NativeButton(0, true, Point(6, 5), 1200, none);  // soon and near: a double click
    r.host->NativeButton(1, true, Point(-3, 5), 1300, none);  // captured left of the window
    // A wheel event carries the last known pointer position, 5, 5.
    r.host->NativeWheel(false, none);
    // Only the first of two leaves yields an event: a PointerMoved at 0, 0.
    r.host->NativeLeave();
    r.host->NativeLeave();
    EXPECT_EQ(r.events.size(), 0u);  // nothing before the pump step
    EXPECT_EQ(native->focusGrabs, 2);  // each press focuses the window first
    KeepAlive::Process();
    struct Expect {
        InputEventType type;
        int id;
        Point pos;
    } expect[] = {
        {PointerMoved, -1, {5, 5}}, {Pressed, 0, {5, 5}},     {Released, 0, {5, 5}},   {DoubleClick, 0, {5, 5}},
        {Pressed, 1, {-3, 5}},      {Wheel, MouseWheelDown, {5, 5}}, {PointerMoved, -1, {0, 0}},
    };
    ASSERT_EQ(r.events.size(), sizeof expect / sizeof expect[0]);
    for (size_t i = 0; i < r.events.size(); ++i) {
        EXPECT_EQ(r.events[i].type, expect[i].type) << i;
        EXPECT_EQ(r.events[i].id, expect[i].id) << i;
        EXPECT_EQ(r.events[i].pointerPosition, expect[i].pos) << i;
    }
    EXPECT_EQ(native->cursor, CursorArrow);
    r.top->CaptureMouse(false);
    EXPECT_TRUE(r.host->GetMouse().GetKeycode(MouseWheelDown));
    EXPECT_FALSE(r.host->GetMouse().GetKeycode(40));
    // Cursor id 13 is outside the standard set and throws.
    EXPECT_THROW(r.host->SetStandardCursor(13), std::runtime_error);
    r.host->SetStandardCursor(CursorHand);
    // Any motion reapplies the chosen cursor to the native window.
    r.host->NativeMotion(Point(9, 9), none);
    EXPECT_EQ(native->cursor, CursorHand);
}

TEST(HostWindow, KeysAltF4AndKeyState)
{
    Recorder r;
    KeyModifiers alt;
    alt.alt = true;
    r.host->NativeKey(true, 'A', "a", KeyModifiers(), 0);
    r.host->NativeKey(false, 'A', "a", KeyModifiers(), 0);
    int closes = 0;
    // The handler counts closes and returns true.
    auto c = r.top->FuncClose().connect([&] { return ++closes, true; });
    r.host->NativeKey(true, KeyF4, "", alt, 0);
    r.host->NativeKey(false, KeyF4, "", alt, 0);
    r.host->SetCloseOnAltF4(false);
    r.host->NativeKey(true, KeyF4, "", alt, 0);
    KeepAlive::Process();
    EXPECT_EQ(closes, 1);
    // Only the two 'A' events reach the widget; the Alt+F4 key events do not, with or without
    // close-on-Alt+F4.
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[0].text, "a");
    EXPECT_EQ(r.events[1].text, "");  // text only on the press
    EXPECT_EQ(r.events[0].device->GetType(), InputDevice::KeyboardType);
    // Key state counts only while the window has the focus.
    r.host->NativeKey(true, 'B', "b", KeyModifiers(), 0);
    EXPECT_FALSE(r.host->GetKeyboard().GetKeycode('B'));
    wuitest::NativeOf(r.top.get())->SetFocused(true);
    // The press was recorded while unfocused, yet it is reported once the window gains focus.
    EXPECT_TRUE(r.host->GetKeyboard().GetKeycode('B'));
}

TEST(HostWindow, PaintRendersIntoTheBackBufferAndBlits)
{
    Recorder r;
    int paints = 0;
    r.top->FuncRender().connect([&](XGraphics&, const Rect&) { ++paints; });
    FakeNativeWindow* native = wuitest::NativeOf(r.top.get());
    // A zero-width rectangle is not painted.
    r.host->NativePaint(Rect(0, 0, 0, 10));
    EXPECT_EQ(paints, 0);
    r.host->NativePaint(Rect(10, 10, 20, 20));
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(native->lastBlit, Rect(10, 10, 20, 20));
}

TEST(HostWindow, SizeChangesReachTheRoot)
{
    Recorder r;
    int resized = 0;
    r.top->FuncResized().connect([&] { ++resized; });
    // Resizing the window resizes the root widget and the back buffer together.
    r.top->SetWindowGeometry(Rect(10, 10, 200, 100), true);
    EXPECT_EQ(r.top->GetSize().width, 200);
    EXPECT_EQ(r.host->GetBackBuffer().GetSize().height, 100);
    EXPECT_GE(resized, 1);
    EXPECT_EQ(r.top->GetWindowGeometry(), Rect(10, 10, 200, 100));
}

TEST(KeepAlive, InputFirstWindowByWindowThenObjects)
{
    std::vector<std::string> log;
    std::unique_ptr<Widget> one(new Widget(wuitest::Description(), nullptr));
    std::unique_ptr<Widget> two(new Widget(wuitest::Description(), nullptr));
    struct Obj : KeepAliveObject {
        std::vector<std::string>& log;
        explicit Obj(std::vector<std::string>& l) : log(l) {}
        void Process() override { log.push_back("object"); }
    };
    auto watch = [&log](Widget* w, const std::string& n) {
        w->FuncInput().connect([&log, n](const InputEvent& e) { return log.push_back(n + std::to_string(e.id)), false; });
    };
    watch(one.get(), "one");
    watch(two.get(), "two");
    auto obj = std::make_unique<Obj>(log);
    two->GetHostWindow()->NativeKey(true, 1, "", KeyModifiers(), 0);
    one->GetHostWindow()->NativeKey(true, 2, "", KeyModifiers(), 0);
    one->GetHostWindow()->NativeKey(true, 3, "", KeyModifiers(), 0);
    KeepAlive::Process();
    // Queues drain window by window in creation order, not in arrival order, so two's earlier key
    // comes after both of one's; objects run last.
    EXPECT_EQ(log, (std::vector<std::string>{"one2", "one3", "two1", "object"}));
    obj.reset();
    log.clear();
    // Destroying the object takes it out of the processing list.
    KeepAlive::Process();
    EXPECT_TRUE(log.empty());
    // An event of type 5 is dropped.
    InputEvent odd;
    odd.type = static_cast<InputEventType>(5);
    one->GetHostWindow()->GetKeyboard().ReceivedEvent(odd);
    KeepAlive::Process();
    EXPECT_TRUE(log.empty());
    // The dropped event is not left waiting in the queue either.
    EXPECT_EQ(one->GetHostWindow()->GetInputContext().QueuedCount(), 0u);
}

TEST(InputDevice, KeyNames)
{
    KeyboardDevice k(nullptr);
    MouseDevice m(nullptr);
    EXPECT_EQ(k.KeyIdToString(65), "a");
    // Ids without a name print as key_ plus the number padded to width three, and that text parses
    // back to the id.
    EXPECT_EQ(k.KeyIdToString(44), "key_  44");
    EXPECT_EQ(k.StringToKeyId("key_  44"), 44);
    EXPECT_EQ(m.StringToKeyId("numpad9"), 105);
    // Name lookup is case-sensitive: "A" is not a known name and gives 0.
    EXPECT_EQ(k.StringToKeyId("A"), 0);
    EXPECT_EQ(k.KeyIdToString(135), "f24");
    EXPECT_EQ(m.GetKeyName(7), "key_  7");
    EXPECT_EQ(m.GetKeyName(3), "Mouse wheel up");
    EXPECT_EQ(k.GetName(), "System Keyboard");
    EXPECT_EQ(m.GetType(), 1);
    EXPECT_EQ(InputDevice().GetType(), 2);
}
