/*
 * Implements the decorated top-level window by connecting its own handlers to the message, render
 * and resize signals of Widget in the constructor. Painting fills the background image or colour
 * and the caption bar, then calls the virtual Render, which draws the caption text and the close
 * button. The button frame is picked from its hot and pressed state. Messages first pass through
 * drag handling, then close-button tracking and the close and activation signals. On each resize
 * the host window is reshaped by the selected region mode, but only for windows without an owner.
 */
#include "wui/Window.h"

#include "wui/DrawTextFormat.h"
#include "wui/HostWindow.h"
#include "wui/Image.h"
#include "wui/Manager.h"
#include "wui/Message.h"
#include "wui/Region.h"
#include "wui/ResourceManager.h"
#include "wui/Scale9Image.h"
#include "wui/Tooltip.h"
#include "wui/WindowManager.h"
#include "wui/XGraphics.h"

namespace wui {

namespace {
// Left inset of the caption text; the text rectangle starts here and reaches the right edge. A
// width of 200 gives x from 5 to 200.
const int CaptionTextInset = 5;
} // namespace

Window::Window(const WindowDescription& description, Widget* owner)
    : Widget(description, owner),
      captionText_(description.GetTitle()),
      decorations_(description.GetChildWindow() ? false : description.GetDecorations()),
      unowned_(owner == nullptr)
{
    SetTypeName("Window");
    // The lambdas capture this and are connected to the widget's own signals.
    FuncProcessMessage().connect([this](Message& m) { OnMessage(m); });
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { OnRender(g, clip); });
    // The shape depends on the client size, so it is rebuilt on every resize.
    FuncResized().connect([this] { ApplyRegion(); });
}

Window::~Window() = default;

void Window::SetCloseButtonImage(Image* image)
{
    closeImage_ = image;
    // Only a valid image sets the button size; an invalid one is still stored, and Render then
    // skips the button.
    if (image && image->IsValid()) {
        closeRect_.width = image->GetWidth();
        closeRect_.height = image->GetHeight();
    }
}

void Window::SetCloseButtonPosition(const Point& p) { closeRect_.SetPosition(p); }

void Window::SetCloseButtonAnchor(int mode, int offset1, int offset2)
{
    closeAnchor_ = mode;
    closeOffset1_ = offset1;
    closeOffset2_ = offset2;
}

void Window::SetRoundCornerSize(const Size& size)
{
    cornerSize_ = size;
    // A side that is zero or negative turns shaping off; positive sides switch to round mode,
    // replacing any mode set earlier.
    if (size.width <= 0 || size.height <= 0) {
        regionEnabled_ = false;
    } else {
        regionEnabled_ = true;
        regionMode_ = RegionRound;
    }
}

void Window::SetEnableAltF4(bool on)
{
    // Does nothing when there is no host window.
    if (HostWindow* h = GetHostWindow())
        h->SetCloseOnAltF4(on);
}

void Window::BringToFront()
{
    Manager& m = Manager::Instance();
    m.GetWindowManager().BringToFront(m.FindTopLevel(GetTopLevelWidget()));
}

void Window::OnRender(XGraphics& g, const Rect& clip)
{
    Rect r(0, 0, GetWidth(), GetHeight());
    // A background image replaces both the colour fill and the caption bar.
    if (backgroundImage_) {
        g.DrawScale9(backgroundImage_, r.x, r.y, r.width, r.height);
    } else {
        // A colour of 0 counts as unset and is not painted.
        if (backgroundColor_ != 0)
            g.FillRect(r, backgroundColor_);
        // The caption bar is filled only when the window is decorated and draggable and has a
        // nonzero caption height and colour.
        if (decorations_ && draggable_ && captionHeight_ != 0 && captionColor_ != 0)
            g.FillRect(Rect(0, 0, GetWidth(), captionHeight_), captionColor_);
    }
    Render(g, clip);
}

void Window::Render(XGraphics& g, const Rect&)
{
    // Caption text is drawn even when the window has no decorations.
    if (captionHeight_ != 0 && !captionText_.empty()) {
        Rect t(CaptionTextInset, 0, GetWidth() - CaptionTextInset, captionHeight_);
        g.DrawText(captionText_, t, Manager::Instance().GetResourceManager().GetFont(captionFontIndex_),
                   captionTextColor_, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    }
    if (!decorations_ || !closeImage_ || !closeImage_->IsValid())
        return;
    const int w = closeImage_->GetWidth();
    int frame = w, offset = 0;
    // The close image is a horizontal strip of equal frames. Mode 1 has two frames, mode 2 three
    // and mode 3 four; any other mode uses the whole image. For a 60-pixel strip in mode 2, each
    // frame is 20 wide, pressed shows offset 40, hot shows 20 and normal shows 0. Mode 3 shows its
    // fourth frame while disabled.
    switch (closeFrameMode_) {
    case 1:
        frame = w / 2;
        offset = (closeHot_ || closePressed_) ? w / 2 : 0;
        break;
    case 2:
        frame = w / 3;
        offset = closePressed_ ? 2 * w / 3 : closeHot_ ? w / 3 : 0;
        break;
    case 3:
        frame = w / 4;
        offset = closePressed_ ? 2 * w / 4 : closeHot_ ? w / 4 : !IsEnabled() ? 3 * w / 4 : 0;
        break;
    default: break;
    }
    // The rectangle is narrowed to one frame; its height comes from SetCloseButtonImage.
    closeRect_.width = frame;
    // The position is recomputed on every paint so a top-right button follows the width. With
    // width 300, frame 20 and offset1 8, x is 272.
    if (closeAnchor_ == AnchorTopLeft)
        closeRect_.SetPosition(Point(closeOffset1_, closeOffset2_));
    else if (closeAnchor_ == AnchorTopRight)
        closeRect_.SetPosition(Point(GetWidth() - closeRect_.width - closeOffset1_, closeOffset2_));
    // The whole strip is drawn shifted left by offset and clipped to closeRect_, so only the
    // chosen frame shows.
    g.DrawImage(closeImage_, closeRect_.x - offset, closeRect_.y, closeImage_->GetWidth(), closeImage_->GetHeight(),
                &closeRect_);
}

void Window::OnMessage(Message& message)
{
    // Drag handling can destroy this window, so members are touched only while it is still alive.
    WidgetRef alive(this);
    if (decorations_) {
        HandleDrag(message);
        if (!alive)
            return;
    }
    if (message.IsKind(InputMessageKind)) {
        InputEvent e = InputMessage(message).GetEvent();
        if (e.type == Pressed && e.id == MouseLeft) {
            // Hit-tests against the rectangle placed by the last paint.
            if (closeRect_.Contains(e.pointerPosition) && !closePressed_) {
                closePressed_ = true;
                RequestRepaint();
            }
        } else if (e.type == Released && e.id == MouseLeft) {
            // Closing needs a decorated window and an armed button; the release point is not
            // tested against the button. The message is consumed only if PostClose reports
            // success.
            if (decorations_ && closePressed_) {
                RequestRepaint();
                HostWindow* host = GetHostWindow();
                if (host && host->PostClose())
                    message.SetConsumed();
                closePressed_ = false;
            }
        } else if (e.type == PointerMoved && decorations_) {
            // Repaints only when the hot state actually flips.
            bool hot = closeRect_.Contains(e.pointerPosition);
            if (hot != closeHot_) {
                closeHot_ = hot;
                RequestRepaint();
            }
        }
    } else if (message.IsKind(CloseMessageKind)) {
        // Consumed only when a slot is connected and the emission returns true.
        if (!CloseSig()->empty() && EmitShared(CloseSig()))
            message.SetConsumed();
    } else if (message.IsKind(ActivationMessageKind)) {
        // Type 1 means activated and 0 deactivated; other values are ignored.
        int type = ActivationChangeMessage(message).GetActivationType();
        if (type == 1 && !ActivatedSig()->empty() && EmitShared(ActivatedSig()))
            message.SetConsumed();
        else if (type == 0 && !DeactivatedSig()->empty() && EmitShared(DeactivatedSig()))
            message.SetConsumed();
    }
}

void Window::HandleDrag(Message& message)
{
    // Turning dragging off also drops any drag in progress.
    if (!draggable_) {
        dragging_ = false;
        return;
    }
    if (!message.IsKind(InputMessageKind))
        return;
    InputEvent e = InputMessage(message).GetEvent();
    if (e.type == Pressed && e.id == MouseLeft) {
        WidgetRef alive(this);
        // Any left press raises the window, even outside the caption.
        BringToFront();
        if (!alive)
            return;
        // The caption band spans the full width from the top; a zero caption height never starts a
        // drag.
        if (Rect(0, 0, GetWidth(), captionHeight_).Contains(e.pointerPosition)) {
            dragging_ = true;
            CaptureMouse(true);
            dragStart_ = e.pointerPosition;
        }
    } else if (e.type == Released && e.id == MouseLeft) {
        if (dragging_) {
            dragging_ = false;
            CaptureMouse(false);
        }
    } else if (e.type == PointerMoved && dragging_) {
        // The window moves with the pointer, so the local press point stays fixed under it.
        // Pressing at (50, 10) and moving to (57, 12) shifts the window by (7, 2).
        int dx = e.pointerPosition.x - dragStart_.x, dy = e.pointerPosition.y - dragStart_.y;
        // Child windows move in parent coordinates; top-level ones move their host window.
        if (GetParent()) {
            SetGeometry(GetGeometry().Offset(dx, dy));
        } else {
            Rect r = GetWindowGeometry();
            SetWindowGeometry(r.Offset(dx, dy), false);
        }
    }
}

void Window::ApplyRegion()
{
    // Owned windows and windows with shaping disabled keep their plain rectangle.
    if (!regionEnabled_ || !unowned_)
        return;
    switch (regionMode_) {
    case RegionMagentaCorners: ApplyCornerRegion(true); break;
    case RegionRound: {
        HostWindow* host = GetHostWindow();
        // No shape is set without a host, with a non-positive corner width or with a negative
        // corner height.
        if (!host || cornerSize_.width <= 0 || cornerSize_.height < 0)
            return;
        Rect c = host->GetClientRect();
        Region r = RoundCornerRegion(c.width, c.height, cornerSize_.width, cornerSize_.height);
        host->SetShape(&r);
        break;
    }
    case RegionAlphaCorners: ApplyCornerRegion(false); break;
    case RegionImage: ApplyImageRegion(); break;
    default: break;
    }
}

void Window::ApplyCornerRegion(bool magenta)
{
    HostWindow* host = GetHostWindow();
    if (!host)
        return;
    Rect c = host->GetClientRect();
    // Starts from the full client rectangle and cuts away corner pixels keyed by magenta or by
    // alpha; without a background image the rectangle stays whole.
    Region r = Region::FromRect(c);
    if (backgroundImage_) {
        backgroundImage_->SubtractCornerKeys(r, c.width, c.height, magenta);
    }
    host->SetShape(&r);
}

void Window::ApplyImageRegion()
{
    HostWindow* host = GetHostWindow();
    if (!host)
        return;
    Rect c = host->GetClientRect();
    Region r = Region::FromRect(c);
    // Uses the scale-9 image's source bitmap; its transparent pixels are removed from the shape.
    const Image* source = backgroundImage_ ? backgroundImage_->GetSource() : nullptr;
    if (source && source->IsValid())
        r.Subtract(const_cast<Image*>(source)->SelectTransparent());
    host->SetShape(&r);
}

} // namespace wui
