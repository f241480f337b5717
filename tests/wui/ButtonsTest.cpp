// Push buttons, check boxes and radio buttons: frames, clicks and groups.
#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "wui/Image.h"
#include "wui/RadioButton.h"
#include "wui/ResourceManager.h"

using namespace wui;
using wuitest::Click;
using wuitest::Move;

namespace {

// Every frame is 20 x 10, so a strip of n frames is 20 n pixels wide.
constexpr int FrameW = 20, FrameH = 10;

// A strip of n frames, frame k painted grey level 16 + 24 k.
Image* Strip(TempDir& dir, int frames, const std::string& name = "strip")
{
    // The name and the frame count make up the file name, so strips that differ in either are
    // written to separate files.
    std::string path = dir / (name + std::to_string(frames) + ".png");
    wuitest::WritePng(path, frames * FrameW, FrameH, [](int x, int) -> uint32_t {
        // x / FrameW is the frame index. For example, frame 3 gets grey level 16 + 72 = 88.
        uint32_t v = 16 + 24 * (x / FrameW);
        return 0xFF000000 | (v << 16) | (v << 8) | v;
    });
    return Manager::Instance().GetResourceManager().GetImage(path);
}

int FrameDrawn(Widget* top, const Point& at)
{
    // Reverses the strip's colour formula. A red value of 88 gives (88 - 16) / 24 = 3.
    return (ColorRed(wuitest::Snapshot(top)->GetPixel(at.x, at.y)) - 16) / 24;
}

struct Fixture {
    Widget top{wuitest::Description(), nullptr};
};

} // namespace

TEST(PushButton, FrameFollowsStateForEachLayout)
{
    TempDir dir;
    Fixture f;
    wuitest::NativeOf(&f.top)->SetFocused(true);
    PushButton b(&f.top);
    // In the table, FiveFrames with disabled and focused both set gives frame 4, pressed alone
    // gives 3 and hot alone gives 1.
    struct Case {
        int layout;
        bool disabled, focused, pressed, hot;
        int frame;
    } cases[] = {
        {PushButton::OneFrame, false, false, true, true, 0},
        {PushButton::ThreeFrames, false, false, false, true, 1},
        {PushButton::ThreeFrames, false, false, true, true, 2},
        {PushButton::FourFrames, true, false, false, false, 3},
        {PushButton::FourFrames, false, false, true, false, 2},
        {PushButton::FiveFrames, false, true, true, true, 2},  // focus wins over pressed and hot
        {PushButton::FiveFrames, true, true, false, false, 4},
        {PushButton::FiveFrames, false, false, true, false, 3},
        {PushButton::FiveFrames, false, false, false, true, 1},
    };
    // This focusable child takes the focus in the cases where the button must not be focused.
    Widget* other = wuitest::Child(&f.top, 200, 200, 10, 10);
    other->SetFocusPolicy(FocusLocal);
    for (const Case& c : cases) {
        b.SetStateLayout(c.layout);
        // A new strip is made with exactly as many frames as the layout uses.
        b.SetBackgroundImage(Strip(dir, b.FrameCount()));
        // A clean start: not hot, not pressed, focused.
        Move(&f.top, 300, 100);
        b.SetEnabled(false);
        b.SetEnabled(true);
        b.SetFocus(true);
        // Holding Space while the button has focus puts it in the pressed state.
        if (c.pressed)
            wuitest::Key(&f.top, KeySpace, true);
        (c.focused ? static_cast<Widget*>(&b) : other)->SetFocus(true);
        if (c.hot)
            Move(&f.top, 5, 5);
        if (c.disabled)
            b.SetEnabled(false);
        EXPECT_EQ(b.CurrentFrame(), c.frame) << "layout " << c.layout;
        // The pixel painted at (5, 5) must show the same frame that CurrentFrame reports.
        EXPECT_EQ(FrameDrawn(&f.top, Point(5, 5)), c.frame) << "layout " << c.layout;
    }
}

TEST(PushButton, ClicksCompleteOnlyOnTheButton)
{
    Fixture f;
    wuitest::NativeOf(&f.top)->SetFocused(true);
    PushButton b(&f.top);
    b.SetGeometry(Rect(0, 0, 50, 20));
    int clicks = 0, doubles = 0;
    b.FuncClicked().connect([&] { ++clicks; });
    b.FuncInputDoubleclick().connect([&](const InputEvent&) {
        ++doubles;
        return true;
    });
    b.SetFocus(true);
    wuitest::Key(&f.top, KeySpace, true);
    wuitest::Key(&f.top, KeySpace, false);
    EXPECT_EQ(clicks, 1);

    // Pressed, left, released: nothing.
    Move(&f.top, 10, 10);
    // The press is inside the button and the release is at (100, 100), outside it, so no click is
    // counted.
    Click(&f.top, 10, 10, true);
    Move(&f.top, 100, 100);
    Click(&f.top, 100, 100, false);
    EXPECT_EQ(clicks, 1);

    // Press, release, double-click, release: two clicks and one double-click.
    Move(&f.top, 10, 10);
    // The second press comes 90 ms after the first release, which makes it a double-click. Both
    // releases still count as clicks, bringing the total to 3.
    Click(&f.top, 10, 10, true, 0, 1000);
    Click(&f.top, 10, 10, false, 0, 1010);
    Click(&f.top, 10, 10, true, 0, 1100);
    Click(&f.top, 10, 10, false, 0, 1110);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(doubles, 1);

    // Disabled: reacts to nothing.
    b.SetEnabled(false);
    // These times are far from the earlier ones, so this press cannot pair with them as a
    // double-click.
    Click(&f.top, 10, 10, true, 0, 5000);
    Click(&f.top, 10, 10, false, 0, 5010);
    EXPECT_EQ(clicks, 3);
}

TEST(PushButton, SizesItselfUntilGivenAGeometry)
{
    TempDir dir;
    Fixture f;
    PushButton b(&f.top);
    // Out-of-range layouts are clamped: 7 becomes FiveFrames and -1 becomes OneFrame.
    b.SetStateLayout(7);
    EXPECT_EQ(b.GetStateLayout(), PushButton::FiveFrames);
    b.SetStateLayout(-1);
    EXPECT_EQ(b.GetStateLayout(), PushButton::OneFrame);
    b.SetStateLayout(PushButton::FourFrames);
    b.SetBackgroundImage(Strip(dir, 4));
    // Until the button has a geometry, its size is one frame: an 80-pixel strip of four frames
    // gives 20 x 10.
    EXPECT_EQ(b.GetSize().width, FrameW);
    EXPECT_EQ(b.GetSize().height, FrameH);
    b.SetGeometry(Rect(0, 0, 60, 30));
    b.SetBackgroundImage(Strip(dir, 4, "other"));
    EXPECT_EQ(b.GetSize().width, 60);  // kept, and the frame drawn scaled
    // The button keeps its 60 x 30 geometry and draws the frame scaled to fill it, so (55, 25)
    // still shows frame 0.
    EXPECT_EQ(FrameDrawn(&f.top, Point(55, 25)), 0);
}

TEST(CheckBox, FramesAlternateUncheckedAndChecked)
{
    TempDir dir;
    Fixture f;
    CheckBox c(&f.top);
    c.SetStateLayout(PushButton::FiveFrames);
    c.SetBackgroundImage(Strip(dir, 8));
    EXPECT_EQ(c.GetSize().width, FrameW);  // eight frames, four per check state
    int changes = 0;
    c.FuncCheckChanged().connect([&](bool) { ++changes; });
    Move(&f.top, 5, 5);
    Click(&f.top, 5, 5, true);
    // Pressed and unchecked draws frame 4, while pressed and checked draws frame 5.
    EXPECT_EQ(c.CurrentFrame(), 4);  // pressed, unchecked
    c.SetChecked(true);
    EXPECT_EQ(c.CurrentFrame(), 5);  // pressed and checked
    EXPECT_EQ(FrameDrawn(&f.top, Point(5, 5)), 5);
    Click(&f.top, 5, 5, false);  // the click toggles
    EXPECT_FALSE(c.IsChecked());
    // SetChecked(true) reports one change and the toggling release reports the second.
    EXPECT_EQ(changes, 2);
}

TEST(RadioButton, CheckingOneUnchecksItsGroupAmongItsSiblings)
{
    Fixture f;
    Widget* box = wuitest::Child(&f.top, 0, 0, 300, 100);
    Widget* elsewhere = wuitest::Child(&f.top, 0, 200, 300, 100);
    auto radio = [](Widget* parent, const std::string& group, int x) {
        auto* r = new RadioButton(parent);
        r->SetGroupName(group);
        r->SetGeometry(Rect(x, 0, 20, 20));
        // Each radio button is checked as it is made, so checking b afterwards has to uncheck the
        // checked siblings in its group.
        r->SetChecked(true);
        return r;
    };
    RadioButton* a = radio(box, "g", 0);
    RadioButton* b = radio(box, "g", 30);
    RadioButton* c = radio(box, "g", 60);
    // An empty group name, a different parent or a check box keeps a button out of the group that
    // b unchecks.
    RadioButton* loner = radio(box, "", 90);
    RadioButton* far = radio(elsewhere, "g", 0);
    auto* check = new CheckBox(box);
    check->SetGroupName("g");
    check->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->IsChecked());
    EXPECT_TRUE(b->IsChecked());
    EXPECT_FALSE(c->IsChecked());
    EXPECT_TRUE(loner->IsChecked());
    EXPECT_TRUE(far->IsChecked());
    EXPECT_TRUE(check->IsChecked());

    // Clicking a checked radio button leaves it checked and says nothing.
    int changes = 0;
    b->FuncCheckChanged().connect([&](bool) { ++changes; });
    Move(&f.top, 35, 5);
    Click(&f.top, 35, 5, true);
    Click(&f.top, 35, 5, false);
    // Clicking b while it is checked leaves it checked and fires no change, whereas the click on c
    // at 608 moves the check to c.
    EXPECT_TRUE(b->IsChecked());
    EXPECT_EQ(changes, 0);
    Move(&f.top, 65, 5);
    Click(&f.top, 65, 5, true);
    Click(&f.top, 65, 5, false);
    EXPECT_TRUE(c->IsChecked());
    EXPECT_FALSE(b->IsChecked());
}
