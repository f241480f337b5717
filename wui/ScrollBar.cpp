/*
 * Implements a skinned scroll bar that draws cells of a 5x4 skin over five part rectangles: two
 * buttons, two track parts and a thumb. Skin columns select the part and rows its state. SetRanges
 * and SetPosition keep the position in [min_, max_ - 1], and UpdatePartPositions recomputes the
 * rectangles, asking for a repaint when the thumb moves. Presses step by a line or a page, or drag
 * the thumb, and a repeat timer redoes the last step. Every change notifies through
 * InvokeScrollEvent, which holds copies of the shared signals because a slot may delete the bar.
 */
#include "wui/ScrollBar.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "wui/Image.h"
#include "wui/InputDevice.h"
#include "wui/Message.h"
#include "wui/Timer.h"
#include "wui/XGraphics.h"

namespace wui {

namespace {

// A skin is a grid of equal cells, SkinColumns across and SkinRows down, so each cell measures the
// image width / 5 by its height / 4.
constexpr int SkinColumns = 5;
constexpr int SkinRows = 4;
enum SkinColumn { ColumnDecrement = 0, ColumnIncrement = 1, ColumnCaps = 2, ColumnTrack = 3, ColumnThumb = 4 };
enum SkinRow { RowNormal = 0, RowHot = 1, RowPressed = 2, RowDisabled = 3 };

// Drops the fraction toward zero, so 2.9 gives 2 and -0.7 gives 0.
int Truncate(float v) { return static_cast<int>(v); }

// Shades of the toolkit's own skin by state row: normal, hot, pressed, disabled.
constexpr int SkinShade[SkinRows] = {0, 24, -32, 40};

// Adds the row's shade and clamps to 0..255, so a track face of 232 in the hot row gives 256,
// stored as 255.
int Shade(int grey, int row) { return std::max(0, std::min(255, grey + SkinShade[row])); }

// Fills a cell of the skin: a face of one grey inside a one-pixel border,
// and a mark in the middle of the buttons.
void PaintSkinCell(Image& image, int column, int row, int cell)
{
    const int face = column == ColumnTrack ? 232 : column == ColumnDecrement || column == ColumnIncrement ? 200 : 160;
    const int x0 = column * cell, y0 = row * cell;
    const bool button = column == ColumnDecrement || column == ColumnIncrement;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
            bool edge = x == 0 || y == 0 || x == cell - 1 || y == cell - 1;
            // The mark is a square at the centre of each button. With a 16-pixel cell, cell / 3 is
            // 5, so |2x - 16| < 5 holds for x = 6..10, a 5 by 5 square.
            bool mark = button && std::abs(2 * x - cell) < cell / 3 && std::abs(2 * y - cell) < cell / 3;
            // Track cells are one flat shade with no border. The other cells get a border 70
            // darker than their face, and every grey is shifted by the row's shade.
            int grey = column == ColumnTrack ? Shade(face, row) : edge ? Shade(face - 70, row) : mark ? Shade(80, row) : Shade(face, row);
            image.SetPixel(x0 + x, y0 + y, MakeColor(grey, grey, grey), 255);
        }
}

} // namespace

Image* ScrollBar::DefaultSkin()
{
    // A function-local static, painted on the first call and shared by every bar; callers must not
    // delete it.
    static const std::unique_ptr<Image> skin = [] {
        auto image = std::make_unique<Image>(SkinColumns * DefaultSkinCell, SkinRows * DefaultSkinCell);
        for (int row = 0; row < SkinRows; ++row)
            for (int column = 0; column < SkinColumns; ++column)
                PaintSkinCell(*image, column, row, DefaultSkinCell);
        return image;
    }();
    return skin.get();
}

// Each signal sits behind its own shared pointer, so an emission can hold a copy that outlives the
// bar.
ScrollBar::ScrollBar(Widget* parent)
    : Widget(parent),
      repeatTimer_(std::make_unique<Timer>()),
      scroll_(std::make_shared<ScrollSignal>()),
      scrollMin_(std::make_shared<ScrollSignal>()),
      scrollMax_(std::make_shared<ScrollSignal>()),
      lineDecrement_(std::make_shared<ScrollSignal>()),
      lineIncrement_(std::make_shared<ScrollSignal>()),
      pageDecrement_(std::make_shared<ScrollSignal>()),
      pageIncrement_(std::make_shared<ScrollSignal>()),
      thumbRelease_(std::make_shared<ScrollSignal>()),
      thumbTrack_(std::make_shared<ScrollSignal>()),
      scrollEnd_(std::make_shared<ScrollSignal>())
{
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { OnRender(g, clip); });
    FuncProcessMessage().connect([this](Message& m) { OnProcessMessage(m); });
    FuncEnableModeChanged().connect([this] { OnEnableChanged(); });
    FuncResized().connect([this] { OnResized(); });
    repeatTimer_->FuncExpired().connect([this] { OnTimerExpired(); });
    SetTypeName("ScrollBar");
}

ScrollBar::~ScrollBar()
{
    // Copies still held by an emission in progress then reach no slots.
    for (SignalPtr* s : {&scroll_, &scrollMin_, &scrollMax_, &lineDecrement_, &lineIncrement_, &pageDecrement_,
                         &pageIncrement_, &thumbRelease_, &thumbTrack_, &scrollEnd_})
        (*s)->disconnect_all_slots();
}

// Across the bar, the size is one skin cell thick; along it, it takes the parent's full height or
// width. Each is zero when the image or parent is missing.
Size ScrollBar::GetPreferredSize()
{
    Widget* p = GetParent();
    if (vertical_)
        return Size(verticalImage_ ? verticalImage_->GetWidth() / SkinColumns : 0, p ? p->GetHeight() : 0);
    return Size(p ? p->GetWidth() : 0, horizontalImage_ ? horizontalImage_->GetHeight() / SkinRows : 0);
}

bool ScrollBar::IsShown() const { return CurrentImage() != nullptr && IsVisible(); }

// With min 0 and max 10, a position of 12 becomes 9 and -3 becomes 0. SetRanges guarantees max_ >
// min_, so the two checks never conflict.
void ScrollBar::ClampPosition()
{
    if (position_ >= static_cast<float>(max_))
        position_ = static_cast<float>(max_ - 1);
    if (position_ < static_cast<float>(min_))
        position_ = static_cast<float>(min_);
}

// The !(lineStep > 0) test also rejects NaN. The current position is clamped into the new range.
void ScrollBar::SetRanges(int minimum, int maximum, float lineStep, int pageStep)
{
    if (minimum >= maximum || !(lineStep > 0) || pageStep <= 0)
        throw std::runtime_error("ScrollBar ranges out of bounds!");
    min_ = minimum;
    max_ = maximum;
    lineStep_ = lineStep;
    pageStep_ = pageStep;
    ClampPosition();
    if (UpdatePartPositions())
        RequestRepaint();
}

// A view of 100 over content of 250 gives range 0..151, that is positions 0..150 with a page of
// 100. Content no longer than the view, or non-positive sizes, leave only position 0.
void ScrollBar::CalculateRanges(int viewSize, int totalSize)
{
    if (viewSize <= 0 || totalSize <= 0)
        SetRanges(0, 1, 1.0f, 1);
    else
        SetRanges(0, std::max(1, totalSize - viewSize + 1), 1.0f, std::max(1, viewSize));
}

void ScrollBar::SetPosition(float position)
{
    position_ = position;
    ClampPosition();
    if (UpdatePartPositions())
        RequestRepaint();
}

int ScrollBar::CalculateThumbSize(int track) const
{
    // The thumb takes the page's share of the span. Min 0, max 151, page 100 and a 200-pixel track
    // give 100 * 200 / 250 = 80, which is then held between MinThumb and the track length.
    long long span = static_cast<long long>(max_) - min_ + pageStep_ - 1;
    long long t = span > 0 ? static_cast<long long>(pageStep_) * track / span : track;
    return static_cast<int>(std::min<long long>(track, std::max<long long>(MinThumb, t)));
}

int ScrollBar::CalculateThumbPosition(int thumb, int track) const
{
    // Continuing that example, position 150 gives 150 * 120 / 150 = 120, so the thumb ends flush
    // with the track. A single-position range pins the thumb at 0.
    long long range = static_cast<long long>(max_) - min_ - 1;
    if (range == 0)
        return 0;
    return static_cast<int>(static_cast<long long>(Truncate(position_ - static_cast<float>(min_))) *
                            std::max(0, track - thumb) / range);
}

bool ScrollBar::UpdatePartPositions()
{
    Rect r(0, 0, GetWidth(), GetHeight());
    // b is one skin cell along the bar. The layout is button, track, thumb, track, button, and the
    // track shrinks to 0 when the bar is shorter than two buttons.
    int b = vertical_ ? (verticalImage_ ? verticalImage_->GetHeight() / SkinRows : 0)
                      : (horizontalImage_ ? horizontalImage_->GetWidth() / SkinColumns : 0);
    int length = vertical_ ? r.height : r.width;
    int track = std::max(0, length - 2 * b);
    int thumb = CalculateThumbSize(track);
    int offset = b + CalculateThumbPosition(thumb, track);
    auto part = [&](int start, int end) {
        return vertical_ ? Rect(r.x, r.y + start, r.width, end - start) : Rect(r.x + start, r.y, end - start, r.height);
    };
    Rect oldThumb = rectThumb_;
    rectButtonDecrement_ = part(0, b);
    rectTrackDecrement_ = part(b, offset);
    rectThumb_ = part(offset, offset + thumb);
    rectTrackIncrement_ = part(offset + thumb, b + track);
    rectButtonIncrement_ = part(b + track, b + track + b);
    // True only when the thumb moved or resized, which callers use to decide whether to repaint.
    return rectThumb_ != oldThumb;
}

Rect ScrollBar::GetPartRect(int part) const
{
    switch (part) {
    case PartButtonDecrement: return rectButtonDecrement_;
    case PartButtonIncrement: return rectButtonIncrement_;
    case PartTrackDecrement: return rectTrackDecrement_;
    case PartTrackIncrement: return rectTrackIncrement_;
    case PartThumb: return rectThumb_;
    default: return Rect();
    }
}

// Emits scrollMax_ at the last position, scrollMin_ at the first, then scroll_, then the part's
// own signal. Position and range are read once beforehand, and later emissions are skipped once a
// slot has destroyed the bar.
void ScrollBar::InvokeScrollEvent(const SignalPtr* signal)
{
    WidgetRef alive(this);
    // Copies: a slot may delete the bar and its signals with it.
    SignalPtr maxSig = scrollMax_, minSig = scrollMin_, scrollSig = scroll_;
    SignalPtr extra = signal ? *signal : SignalPtr();
    float position = position_;
    int minimum = min_, maximum = max_;
    if (position == static_cast<float>(maximum - 1))
        EmitShared(maxSig);
    if (alive && position == static_cast<float>(minimum))
        EmitShared(minSig);
    if (alive)
        EmitShared(scrollSig);
    if (alive && extra)
        EmitShared(extra);
}

void ScrollBar::LineStep(bool increment)
{
    // Stores the signal and the whole-number step for the repeat timer. The event fires only when
    // the clamped position differs from the truncated old one, so a step against a limit is
    // silent.
    lastStepSignal_ = increment ? &lineIncrement_ : &lineDecrement_;
    int old = Truncate(position_);
    position_ += increment ? lineStep_ : -lineStep_;
    lastStepSize_ = increment ? Truncate(lineStep_) : -Truncate(lineStep_);
    ClampPosition();
    if (position_ != static_cast<float>(old))
        InvokeScrollEvent(lastStepSignal_);
}

void ScrollBar::PageStep(bool increment)
{
    lastStepSignal_ = increment ? &pageIncrement_ : &pageDecrement_;
    int old = Truncate(position_);
    position_ += static_cast<float>(increment ? pageStep_ : -pageStep_);
    lastStepSize_ = increment ? pageStep_ : -pageStep_;
    ClampPosition();
    if (position_ != static_cast<float>(old))
        InvokeScrollEvent(lastStepSignal_);
}

int ScrollBar::PartAt(const Point& p) const
{
    // Buttons are tested before the thumb and the thumb before the tracks. A point outside all of
    // them gives PartNone.
    if (rectButtonDecrement_.Contains(p))
        return PartButtonDecrement;
    if (rectButtonIncrement_.Contains(p))
        return PartButtonIncrement;
    if (rectThumb_.Contains(p))
        return PartThumb;
    if (rectTrackDecrement_.Contains(p))
        return PartTrackDecrement;
    if (rectTrackIncrement_.Contains(p))
        return PartTrackIncrement;
    return PartNone;
}

void ScrollBar::OnProcessMessage(Message& message)
{
    // A disabled bar leaves messages unconsumed. Moves come from any device, but presses and
    // releases come only from a mouse or a deviceless event. Wheel down steps toward larger
    // positions.
    if (!IsEnabled())
        return;
    WidgetRef alive(this);
    if (message.IsKind(InputMessageKind)) {
        InputEvent e = InputMessage(message).GetEvent();
        bool mouse = !e.device || e.device->GetType() == InputDevice::MouseType;
        if (e.type == PointerMoved) {
            OnMouseMove(e.pointerPosition);
        } else if (mouse && e.type == Pressed && e.id == MouseLeft) {
            OnMouseLButtonDown(e.pointerPosition);
        } else if (mouse && e.type == Released && e.id == MouseLeft) {
            OnMouseLButtonUp();
        } else if (e.type == Wheel && (e.id == MouseWheelUp || e.id == MouseWheelDown)) {
            LineStep(e.id == MouseWheelDown);
            if (alive && UpdatePartPositions())
                RequestRepaint();
        }
        if (alive)
            message.SetConsumed();
    } else if (message.IsKind(PointerMessageKind)) {
        if (PointerMessage(message).GetPointerType() == 1)
            OnMouseLeave();
        message.SetConsumed();
    }
}

void ScrollBar::OnMouseLButtonDown(const Point& p)
{
    WidgetRef alive(this);
    dragStart_ = p;
    switch (PartAt(p)) {
    case PartButtonDecrement:
        mouseDownMode_ = PartButtonDecrement;
        LineStep(false);
        break;
    case PartButtonIncrement:
        mouseDownMode_ = PartButtonIncrement;
        LineStep(true);
        break;
    case PartThumb:
        mouseDownMode_ = PartThumb;
        thumbStartPosition_ = Truncate(position_);
        // This is the thumb's pixel offset from the track start, and a drag adds the pointer's
        // travel to it.
        thumbStartPixel_ = vertical_ ? rectThumb_.y - rectTrackDecrement_.y : rectThumb_.x - rectTrackDecrement_.x;
        break;
    case PartTrackDecrement:
        mouseDownMode_ = PartTrackDecrement;
        PageStep(false);
        break;
    case PartTrackIncrement:
        mouseDownMode_ = PartTrackIncrement;
        PageStep(true);
        break;
    default: break;
    }
    if (!alive)
        return;
    // The timer starts on every press. OnTimerExpired restarts it on each expiry and ignores it
    // while the thumb is held.
    repeatTimer_->Start(RepeatMs, false);
    UpdatePartPositions();
    RequestRepaint();
    CaptureMouse(true);
}

void ScrollBar::OnTimerExpired()
{
    if (mouseDownMode_ == PartThumb)
        return;
    repeatTimer_->Start(RepeatMs, false);
    int old = Truncate(position_);
    position_ += static_cast<float>(lastStepSize_);
    ClampPosition();
    if (position_ != static_cast<float>(old)) {
        WidgetRef alive(this);
        InvokeScrollEvent(lastStepSignal_);
        if (alive && UpdatePartPositions())
            RequestRepaint();
    }
}

void ScrollBar::OnMouseMove(const Point& p)
{
    bool repaint = false;
    int hot = PartAt(p);
    if (hot != hotPart_) {
        hotPart_ = hot;
        repaint = true;
    }
    if (mouseDownMode_ == PartThumb) {
        int old = Truncate(position_);
        // Dragging more than DragSnapDistance outside the bar snaps back to the position at the
        // press.
        if (p.x < -DragSnapDistance || p.x > GetWidth() + DragSnapDistance || p.y < -DragSnapDistance ||
            p.y > GetHeight() + DragSnapDistance) {
            position_ = static_cast<float>(thumbStartPosition_);
        } else {
            long long pixel = thumbStartPixel_ + (vertical_ ? p.y - dragStart_.y : p.x - dragStart_.x);
            long long track = vertical_ ? rectTrackDecrement_.height + rectTrackIncrement_.height
                                        : rectTrackDecrement_.width + rectTrackIncrement_.width;
            // Maps the pixel offset over the free track, which is the two track parts. With min 0,
            // max 151 and 120 free pixels, offset 60 gives 75, and offset 120 gives 151, clamped
            // to 150.
            position_ = track != 0 ? static_cast<float>(min_ + (static_cast<long long>(max_) - min_) * pixel / track)
                                   : 0.0f;
        }
        ClampPosition();
        if (position_ != static_cast<float>(old)) {
            WidgetRef alive(this);
            InvokeScrollEvent(&thumbTrack_);
            if (!alive)
                return;
            if (UpdatePartPositions())
                repaint = true;
        }
    }
    if (repaint)
        RequestRepaint();
}

void ScrollBar::OnMouseLButtonUp()
{
    if (mouseDownMode_ == PartThumb) {
        WidgetRef alive(this);
        SignalPtr release = thumbRelease_;
        EmitShared(release);
        if (!alive)
            return;
    }
    mouseDownMode_ = PartNone;
    // This stops the repeating started by the press.
    repeatTimer_->Stop();
    RequestRepaint();
    CaptureMouse(false);
}

void ScrollBar::OnMouseLeave()
{
    hotPart_ = PartNone;
    RequestRepaint();
}

void ScrollBar::OnResized() { UpdatePartPositions(); }

void ScrollBar::DrawCell(XGraphics& g, int column, int row, const Rect& dest, const Rect* clip)
{
    Image* image = CurrentImage();
    int cw = image->GetWidth() / SkinColumns, ch = image->GetHeight() / SkinRows;
    if (cw <= 0 || ch <= 0 || dest.width <= 0 || dest.height <= 0)
        return;
    // The whole skin scaled so that the cell lands on dest, clipped to dest.
    double sx = static_cast<double>(dest.width) / cw, sy = static_cast<double>(dest.height) / ch;
    // Scales the whole skin so the chosen cell exactly covers dest, then clips to dest. With
    // 16-pixel cells and a 32-pixel dest, sx is 2, so column 4 puts the skin's edge 128 pixels
    // before dest.x.
    Rect whole(dest.x - static_cast<int>(column * cw * sx + 0.5), dest.y - static_cast<int>(row * ch * sy + 0.5),
               static_cast<int>(image->GetWidth() * sx + 0.5), static_cast<int>(image->GetHeight() * sy + 0.5));
    Rect c = dest;
    if (clip)
        c.Intersect(*clip);
    if (c.width > 0 && c.height > 0)
        g.DrawImage(image, whole, &c, false);
}

void ScrollBar::OnRender(XGraphics& g, const Rect&)
{
    Image* image = CurrentImage();
    if (!image || !image->IsValid())
        return;
    auto row = [this](int code) {
        // Disabled takes precedence over pressed, and pressed over hot.
        return !IsEnabled() ? RowDisabled : mouseDownMode_ == code ? RowPressed : hotPart_ == code ? RowHot : RowNormal;
    };
    int cw = image->GetWidth() / SkinColumns, ch = image->GetHeight() / SkinRows;
    DrawCell(g, ColumnDecrement, row(PartButtonDecrement), rectButtonDecrement_, nullptr);
    DrawCell(g, ColumnIncrement, row(PartButtonIncrement), rectButtonIncrement_, nullptr);
    g.DrawImageCropped(image, Rect(ColumnTrack * cw, row(PartTrackDecrement) * ch, cw, ch), nullptr,
                       rectTrackDecrement_);
    g.DrawImageCropped(image, Rect(ColumnTrack * cw, row(PartTrackIncrement) * ch, cw, ch), nullptr,
                       rectTrackIncrement_);
    DrawCell(g, ColumnThumb, row(PartThumb), rectThumb_, nullptr);
    // The end caps: the cap cell's two halves at the thumb's two ends.
    const Rect& t = rectThumb_;
    int capRow = row(PartThumb);
    if (vertical_) {
        // Both caps are also clipped to the thumb. With 16-pixel cells and a 10-pixel thumb, half
        // is 8, so the top and bottom halves overlap by 6 pixels.
        int half = ch / 2;
        Rect top(t.x, t.y, t.width, half), bottom(t.x, t.GetBottom() - half, t.width, half);
        // A half cell drawn as a whole cell of twice its height, cut to the half.
        Rect clipTop = top;
        clipTop.Intersect(t);
        DrawCell(g, ColumnCaps, capRow, Rect(top.x, top.y, top.width, 2 * half), &clipTop);
        Rect lower(bottom.x, bottom.y - half, bottom.width, 2 * half);
        Rect clip = bottom;
        clip.Intersect(t);
        DrawCell(g, ColumnCaps, capRow, lower, &clip);
    } else {
        int half = cw / 2;
        Rect left(t.x, t.y, half, t.height), right(t.GetRight() - half, t.y, half, t.height);
        Rect clipLeft = left;
        clipLeft.Intersect(t);
        DrawCell(g, ColumnCaps, capRow, Rect(left.x, left.y, 2 * half, left.height), &clipLeft);
        Rect clipRight = right;
        clipRight.Intersect(t);
        DrawCell(g, ColumnCaps, capRow, Rect(right.x - half, right.y, 2 * half, right.height), &clipRight);
    }
}

} // namespace wui
