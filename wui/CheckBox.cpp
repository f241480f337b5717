/*
 * Turns a push button into a check box. The constructor replaces the button's render and click
 * handlers, so a click toggles the checked state and drawing uses this layout. The strip holds an
 * unchecked and a checked frame for each button state, so a frame is the picture's width over
 * twice the frames per state, and CurrentFrame picks the cell. SetChecked repaints and signals
 * only on a real change.
 */
#include "wui/CheckBox.h"

#include "wui/DrawTextFormat.h"
#include "wui/Image.h"
#include "wui/ValueParser.h"
#include "wui/XGraphics.h"

namespace wui {

CheckBox::CheckBox(Widget* parent) : PushButton(parent), checkChanged_(std::make_shared<CheckSignal>())
{
    SetTypeName("CheckBox");
    FuncRender().disconnect_all_slots();
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { Render(g, clip); });
    // Disconnecting every click slot also drops anything connected before this point, such as by
    // PushButton.
    FuncClicked().disconnect_all_slots();
    FuncClicked().connect([this] { SetChecked(!checked_); });
}

CheckBox::~CheckBox() { checkChanged_->disconnect_all_slots(); }

void CheckBox::SetChecked(bool checked)
{
    if (checked == checked_)
        return;
    checked_ = checked;
    RequestRepaint();
    // Emits through the shared signal only when a slot is connected.
    if (!checkChanged_->empty())
        EmitShared(checkChanged_, checked);
}

int CheckBox::CurrentFrame()
{
    // Frames come in pairs, unchecked then checked. With FiveFrames, an enabled, pressed, checked
    // box gives 4+1 = 5, and a disabled, unchecked one gives 6.
    int c = checked_ ? 1 : 0;
    switch (stateLayout_) {
    case ThreeFrames: return !IsEnabled() ? 2 + c : c;
    case FourFrames: return !IsEnabled() ? 4 + c : hot_ ? 2 + c : c;
    case FiveFrames: return !IsEnabled() ? 6 + c : pressed_ ? 4 + c : hot_ ? 2 + c : c;
    default: return c;
    }
}

Size CheckBox::GetPreferredSize()
{
    Size s = GetSize();
    if (backgroundImage_ && backgroundImage_->IsValid())
        s = Size(backgroundImage_->GetWidth() / (2 * FramesPerState()), backgroundImage_->GetHeight());
    if (!text_.empty()) {
        Size t = NullGraphics().MeasureText(text_, ValueParser::Instance().ToFont(fontIndex_));
        s.width += t.width + MeasuredGap;
        if (t.height > s.height)
            s.height = t.height;
    }
    return s;
}

void CheckBox::Render(XGraphics& g, const Rect&)
{
    int frameWidth = 0;
    if (backgroundImage_ && backgroundImage_->IsValid()) {
        frameWidth = backgroundImage_->GetWidth() / (2 * FramesPerState());
        int frameHeight = backgroundImage_->GetHeight();
        // The picture is centred vertically if it is shorter than the widget, otherwise aligned to
        // the top.
        int top = frameHeight < GetHeight() ? (GetHeight() - frameHeight) / 2 : 0;
        Rect clip(0, top, frameWidth, frameHeight);
        // The strip is shifted left by the current frame's offset and clipped to one frame.
        g.DrawImage(backgroundImage_, -CurrentFrame() * frameWidth, top, backgroundImage_->GetWidth(), frameHeight,
                    &clip);
    }
    if (!text_.empty()) {
        Font* font = ValueParser::Instance().ToFont(fontIndex_);
        // The caption starts 5 pixels past the picture, or at 0 when there is no picture.
        int left = frameWidth > 0 ? frameWidth + CaptionGap : 0;
        int top = (GetHeight() - g.MeasureText(text_, font).height) / 2;
        Rect t(left, top, GetWidth() - left, GetHeight() - top);
        g.DrawText(text_, t, font, textColor_, DT_SINGLELINE | DT_LEFT);
    }
}

} // namespace wui
