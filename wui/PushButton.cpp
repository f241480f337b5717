/*
 * Implements a button that draws one frame of a horizontal image strip, picked from its enable,
 * focus, press and hover state, over an optional plain or rounded fill and under a centred
 * one-line caption. Input and pointer messages reach OnMessage. It updates pressed_ and hot_,
 * moves focus on arrow keys, and fires the clicked signal when an activating release follows an
 * activating press. Each change asks for a repaint, and Render reads the state back through
 * CurrentFrame. The image and layout setters resize the button to one frame of the strip until
 * SetGeometry is called.
 */
#include "wui/PushButton.h"

#include "wui/DrawTextFormat.h"
#include "wui/Image.h"
#include "wui/InputDevice.h"
#include "wui/Message.h"
#include "wui/ValueParser.h"
#include "wui/XGraphics.h"

namespace wui {

PushButton::PushButton(Widget* parent) : Widget(parent), clicked_(std::make_shared<ClickedSignal>())
{
    SetFocusPolicy(FocusLocal);
    SetTypeName("Button");
    FuncProcessMessage().connect([this](Message& m) { OnMessage(m); });
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { Render(g, clip); });
    FuncEnableModeChanged().connect([this] { OnEnableChanged(); });
}

// clicked_ is held by a shared pointer, so its slots are cut here rather than when the last holder
// lets it go.
PushButton::~PushButton() { clicked_->disconnect_all_slots(); }

int PushButton::FrameCount() const
{
    // Frames per layout code, indexed by stateLayout_, which SetStateLayout keeps in 0..3: 1, 3, 4
    // and 5 frames.
    static const int counts[] = {1, 3, 4, 5};
    return counts[stateLayout_];
}

Size PushButton::GetPreferredSize()
{
    // One frame's size: a 400-pixel strip in the four-frame layout gives width 100 and the strip's
    // full height. Without a valid image the current size is kept.
    if (backgroundImage_ && backgroundImage_->IsValid())
        return Size(backgroundImage_->GetWidth() / FrameCount(), backgroundImage_->GetHeight());
    return GetSize();
}

void PushButton::SetGeometry(const Rect& rect)
{
    Widget::SetGeometry(rect);
    // An explicit geometry ends automatic sizing, so later image or layout changes keep the size
    // set here.
    autoSize_ = false;
}

void PushButton::ResizeToPreferred()
{
    if (autoSize_)
        SetSize(GetPreferredSize());
}

void PushButton::SetText(const std::string& text)
{
    text_ = text;
    RequestRepaint();
}

void PushButton::SetTextColor(Color color)
{
    textColor_ = color;
    RequestRepaint();
}

void PushButton::SetFontIndex(int index)
{
    fontIndex_ = index;
    RequestRepaint();
}

void PushButton::SetBackgroundImage(Image* image)
{
    // The same image again means no resize and no repaint.
    if (image == backgroundImage_)
        return;
    backgroundImage_ = image;
    ResizeToPreferred();
    RequestRepaint();
}

void PushButton::SetStateLayout(int layout)
{
    if (layout == stateLayout_)
        return;
    // Out-of-range codes clamp to the nearest layout, so FrameCount never reads outside its table:
    // 7 becomes FiveFrames and -2 becomes OneFrame.
    stateLayout_ = layout >= FiveFrames ? FiveFrames : layout <= OneFrame ? OneFrame : layout;
    ResizeToPreferred();
    RequestRepaint();
}

void PushButton::SetBackgroundColor(Color color)
{
    if (color == backgroundColor_)
        return;
    backgroundColor_ = color;
    RequestRepaint();
}

void PushButton::SetRoundCornerSize(const Size& size)
{
    if (!(size != roundCornerSize_))
        return;
    roundCornerSize_ = size;
    RequestRepaint();
}

int PushButton::CurrentFrame()
{
    // Earlier tests win. In the five-frame layout disabled (4) outranks focus (2), which outranks
    // pressed (3) and hover (1). One-frame and unknown layouts always show frame 0.
    switch (stateLayout_) {
    case ThreeFrames: return pressed_ ? 2 : hot_ ? 1 : 0;
    case FourFrames: return !IsEnabled() ? 3 : pressed_ ? 2 : hot_ ? 1 : 0;
    case FiveFrames: return !IsEnabled() ? 4 : HasFocus() ? 2 : pressed_ ? 3 : hot_ ? 1 : 0;
    default: return 0;
    }
}

void PushButton::Render(XGraphics& g, const Rect&)
{
    Rect r = GetLocalRect();
    // NoColor skips the fill; a 0 by 0 corner size gives square corners.
    if (backgroundColor_ != NoColor) {
        if (roundCornerSize_.width == 0 && roundCornerSize_.height == 0)
            g.FillRect(r, backgroundColor_);
        else
            g.FillRoundRect(r, roundCornerSize_.width, roundCornerSize_.height, backgroundColor_);
    }
    if (backgroundImage_ && backgroundImage_->IsValid()) {
        int frame = CurrentFrame();
        Size fs = GetPreferredSize();
        // When the button is exactly one frame in size, the whole strip is drawn shifted left and
        // clipped to one frame. A 300-pixel three-frame strip while hot (frame 1) is drawn at
        // x=-100, showing its pixels 100..199. Any other size crops that frame out of the strip
        // and scales it into the button.
        if (!(fs != GetSize())) {
            Rect clip(0, 0, fs.width, fs.height);
            g.DrawImage(backgroundImage_, -frame * fs.width, 0, backgroundImage_->GetWidth(),
                        backgroundImage_->GetHeight(), &clip);
        } else {
            g.DrawImageCropped(backgroundImage_, Rect(frame * fs.width, 0, fs.width, fs.height), nullptr, r);
        }
    }
    if (!text_.empty()) {
        Rect t = r;
        g.DrawText(text_, t, ValueParser::Instance().ToFont(fontIndex_), textColor_,
                   DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
}

void PushButton::OnMessage(Message& message)
{
    if (!IsEnabled())
        return;
    // Handlers reached from here can destroy the button, so alive is checked after each such call
    // and the method stops once the button is gone.
    WidgetRef alive(this);
    Widget::ProcessMessage(message);
    if (!alive)
        return;
    if (message.IsKind(InputMessageKind)) {
        InputEvent e = InputMessage(message).GetEvent();
        bool keyboard = e.device && e.device->GetType() == InputDevice::KeyboardType;
        bool press = e.type == Pressed || e.type == DoubleClick;
        // A mouse left or right press, not a keyboard one, takes focus before the press is
        // handled.
        if (press && !keyboard && (e.id == MouseLeft || e.id == MouseRight)) {
            SetFocus(true);
            if (!alive)
                return;
        }
        // A double-click counts as a press; its own signal is emitted only when something is
        // connected to it.
        if (press && e.IsActivation()) {
            pressed_ = true;
            if (e.type == DoubleClick && !InputDoubleclickSig()->empty()) {
                EmitShared(InputDoubleclickSig(), e);
                if (!alive)
                    return;
            }
            RequestRepaint();
            message.SetConsumed();
        } else if (e.type == Released && e.IsActivation() && pressed_) {
            pressed_ = false;
            RequestRepaint();
            message.SetConsumed();
            // Emitted last, after the repaint request and consumption, because a slot may destroy
            // the button.
            if (!clicked_->empty())
                EmitShared(clicked_);
        } else if (e.type == Pressed && (e.id == KeyLeft || e.id == KeyUp)) {
            FocusPrevious();
            message.SetConsumed();
        } else if (e.type == Pressed && (e.id == KeyRight || e.id == KeyDown)) {
            FocusNext();
            message.SetConsumed();
        }
    } else if (message.IsKind(PointerMessageKind)) {
        // Pointer type 0 sets hover and, if enabled, the hand cursor. Any other type clears both
        // hover and pressed and restores the arrow.
        if (PointerMessage(message).GetPointerType() == 0) {
            if (useHandCursor_)
                SetCursor(CursorHand);
            if (!PointerEnterSig()->empty()) {
                EmitShared(PointerEnterSig());
                if (!alive)
                    return;
            }
            hot_ = true;
        } else {
            hot_ = false;
            pressed_ = false;
            if (useHandCursor_)
                SetCursor(CursorArrow);
            if (!PointerExitSig()->empty()) {
                EmitShared(PointerExitSig());
                if (!alive)
                    return;
            }
        }
        RequestRepaint();
        message.SetConsumed();
    }
}

void PushButton::OnEnableChanged()
{
    // The arrow is restored only when the hand could be showing and the button is now disabled.
    // Both flags are cleared on any change, so no stale hover or press frame is drawn.
    if (hot_ && useHandCursor_ && !IsEnabled())
        SetCursor(CursorArrow);
    hot_ = false;
    pressed_ = false;
    RequestRepaint();
}

} // namespace wui
