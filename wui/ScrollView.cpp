/*
 * Scrolls an auto-sized inner container inside the view by moving it to negative offsets. Changes
 * to children, geometry or dirtiness set barsDirty_, and the next DoLayout runs UpdateVerticalBar
 * and then UpdateHorizontalBar. Each pass places its bar on its edge, shows it only when content
 * overflows, sets its range, stores the viewport and pulls a stray offset back into range. A bar's
 * FuncScroll and the mouse wheel both end in OnScroll, which sets the inner container's position
 * to the negated bar positions.
 */
#include "wui/ScrollView.h"

#include <algorithm>

#include "wui/Message.h"
#include "wui/ScrollBar.h"

namespace wui {

ScrollView::ScrollView(Widget* parent) : Layout(parent)
{
    SetTypeName("ScrollView");
    inner_ = new Layout(this);
    SetInnerContainerGeometry(Rect(0, 0, 0, 0));
    inner_->SetLayoutType(LayoutVertical);
    inner_->SetAutoSize(true);
    // The slot reaches the view through a WidgetRef and does nothing when that yields null, rather
    // than capturing this.
    WidgetRef self(this);
    inner_->FuncResized().connect([self] {
        if (auto* v = static_cast<ScrollView*>(self.Get()))
            v->SetDirty(true);
    });
    FuncProcessMessage().connect([this](Message& m) { OnMessage(m); });
    SetGeometry(Rect(0, 0, 0, 0));
    if (scrollBarEnable_)
        CreateScrollBars();
}

ScrollView::~ScrollView() = default;

// Until inner_ is created, children go straight to the view; after that, they go to the inner
// container.
void ScrollView::AddChild(Widget* child)
{
    if (!inner_) {
        Layout::AddChild(child);
        return;
    }
    inner_->AddChild(child);
    barsDirty_ = true;
    inner_->RequestRepaint();
}

void ScrollView::DeleteChild(Widget* child)
{
    if (inner_)
        inner_->DeleteChild(child);
    SetDirty(true);
}

void ScrollView::SetGeometry(const Rect& rect)
{
    barsDirty_ = true;
    Layout::SetGeometry(rect);
    if (inner_)
        SetInnerContainerGeometry(Rect(0, 0, rect.width, rect.height));
}

void ScrollView::SetLayoutType(int type) { inner_->SetLayoutType(type); }
int ScrollView::GetLayoutType() const { return inner_->GetLayoutType(); }

void ScrollView::SetDirty(bool dirty)
{
    barsDirty_ = true;
    Layout::SetDirty(dirty);
}

void ScrollView::SetDirection(int direction)
{
    direction_ = direction;
    // ScrollBoth and ScrollBoth0 leave the inner layout type as it was; the bars are rebuilt so
    // their set matches the new direction.
    if (direction == ScrollHorizontal)
        inner_->SetLayoutType(LayoutHorizontal);
    else if (direction == ScrollVertical)
        inner_->SetLayoutType(LayoutVertical);
    if (scrollBarEnable_) {
        DeleteScrollBars();
        CreateScrollBars();
    }
}

ScrollBar* ScrollView::MakeBar(bool vertical)
{
    // The bars are the view's own children, beside the inner container.
    auto* bar = new ScrollBar(nullptr);
    // Linked through Layout rather than this class's AddChild, which would put the bar inside the
    // scrolled content.
    Layout::LinkChild(bar);
    if (vertical)
        bar->SetVertical();
    else
        bar->SetHorizontal();
    bar->SetVisible(false);
    bar->FuncScroll().connect([this] { OnScroll(); });
    return bar;
}

void ScrollView::CreateScrollBars()
{
    // ScrollVertical gets only a vertical bar, ScrollHorizontal only a horizontal one, and both
    // other values get two.
    if (direction_ != ScrollHorizontal && !verticalBar_)
        verticalBar_ = MakeBar(true);
    if (direction_ != ScrollVertical && !horizontalBar_)
        horizontalBar_ = MakeBar(false);
    barsDirty_ = true;
}

void ScrollView::DeleteScrollBars()
{
    delete verticalBar_;
    delete horizontalBar_;
    verticalBar_ = horizontalBar_ = nullptr;
    barsDirty_ = true;
}

void ScrollView::SetScrollBarEnable(bool enable)
{
    if (enable == scrollBarEnable_)
        return;
    scrollBarEnable_ = enable;
    if (enable) {
        DeleteScrollBars();
        CreateScrollBars();
    }
}

void ScrollView::SetScrollBarWidth(int width)
{
    // Zero is ignored; a real change repositions the bars at once instead of waiting for the next
    // layout.
    if (width == 0 || width == scrollBarWidth_)
        return;
    scrollBarWidth_ = width;
    UpdateVerticalBar();
    UpdateHorizontalBar();
}

void ScrollView::SetVerticalScrollBarImage(Image* image)
{
    if (!verticalBar_)
        return;
    verticalBar_->SetVerticalImage(image);
    barsDirty_ = true;
}

void ScrollView::SetHorizontalScrollBarImage(Image* image)
{
    if (!horizontalBar_)
        return;
    horizontalBar_->SetHorizontalImage(image);
    barsDirty_ = true;
}

void ScrollView::SetInnerContainerSize(const Size& size)
{
    Rect r = inner_->GetGeometry();
    // The container only grows here. Example: viewport width 300, x -250 and width 400 leave the
    // right edge at 150, so x moves by 150 to -100 and no blank strip shows on the right.
    r.width = std::max(r.width, size.width);
    r.height = std::max(r.height, size.height);
    if (r.x > 0)
        r.x = 0;
    int vw = GetViewportSize().width;
    if (r.x + r.width < vw)
        r.x += vw - (r.x + r.width);
    SetInnerContainerGeometry(r);
}

void ScrollView::SetInnerContainerGeometry(const Rect& rect)
{
    barsDirty_ = true;
    inner_->SetGeometry(rect);
}

Size ScrollView::GetViewportSize()
{
    if (viewportSize_.width == 0 && viewportSize_.height == 0)
        viewportSize_ = Size(GetWidth(), GetHeight());
    return viewportSize_;
}

void ScrollView::SetViewportSize(const Size& size)
{
    // An unchanged size returns before MarkDirty, so a layout pass that stores the same viewport
    // does not dirty the view again.
    if (!(size != viewportSize_))
        return;
    viewportSize_ = size;
    MarkDirty();
}

void ScrollView::DoLayout()
{
    if (!IsDirty())
        return;
    if (barsDirty_) {
        // Vertical goes first: the horizontal pass sizes its bar and viewport by the vertical
        // bar's new visibility, while the vertical pass reads the horizontal bar as the last pass
        // left it.
        UpdateVerticalBar();
        UpdateHorizontalBar();
        barsDirty_ = false;
    }
    // Layout::SetDirty is called directly because this class's SetDirty would set barsDirty_
    // again.
    Layout::SetDirty(false);
}

void ScrollView::UpdateVerticalBar()
{
    if (!verticalBar_)
        return;
    int W = GetWidth(), H = GetHeight();
    Size v = GetViewportSize();
    Rect b = verticalBar_->GetGeometry();
    verticalBar_->SetGeometry(Rect(W - scrollBarWidth_, b.y, scrollBarWidth_, H));
    Rect c = inner_->GetGeometry();
    // The page along the bar is the view as it is now: a view resized since
    // the last pass must neither scroll into blank space nor stop short of the end.
    v.height = horizontalBar_ && horizontalBar_->IsVisible() ? H - scrollBarWidth_ : H;
    // Overflow is judged against the full height, the range against the page. Example: H 200,
    // content 500 and a visible horizontal bar 16 wide give a page of 184.
    if (c.height > H) {
        verticalBar_->SetVisible(true);
        v.width = W - scrollBarWidth_;
        verticalBar_->CalculateRanges(v.height, c.height);
    } else {
        verticalBar_->SetVisible(false);
        v.width = W;
        // Nothing left to scroll: a hidden bar keeps no stale position for the wheel to use.
        verticalBar_->CalculateRanges(H, c.height);
    }
    SetViewportSize(v);
    // Content that shrank or moved away from the edges comes back into view, and the bar follows it.
    int y = ClampScrollOffset(c.y, c.height, H);
    if (y != c.y) {
        inner_->SetGeometry(Rect(c.x, y, c.width, c.height));
        verticalBar_->SetPosition(static_cast<float>(-y));
    }
}

void ScrollView::UpdateHorizontalBar()
{
    if (!horizontalBar_)
        return;
    int W = GetWidth(), H = GetHeight();
    Size v = GetViewportSize();
    Rect b = horizontalBar_->GetGeometry();
    // The horizontal bar stops short of a shown vertical bar so the two do not overlap in the
    // corner.
    int w = verticalBar_ && verticalBar_->IsShown() ? W - scrollBarWidth_ : W;
    horizontalBar_->SetGeometry(Rect(b.x, H - scrollBarWidth_, w, scrollBarWidth_));
    Rect c = inner_->GetGeometry();
    v.width = verticalBar_ && verticalBar_->IsVisible() ? W - scrollBarWidth_ : W;
    if (c.width > W) {
        horizontalBar_->SetVisible(true);
        v.height = H - scrollBarWidth_;
        horizontalBar_->CalculateRanges(v.width, c.width);
    } else {
        horizontalBar_->SetVisible(false);
        v.height = H;
        horizontalBar_->CalculateRanges(W, c.width);
    }
    SetViewportSize(v);
    // The same care across: narrower content scrolled to the right comes back.
    int x = ClampScrollOffset(c.x, c.width, W);
    if (x != c.x) {
        inner_->SetGeometry(Rect(x, c.y, c.width, c.height));
        horizontalBar_->SetPosition(static_cast<float>(-x));
    }
}

void ScrollView::OnScroll()
{
    Rect c = inner_->GetGeometry();
    // Bar positions are positive distances scrolled; an axis without a bar keeps its current
    // offset.
    int x = c.x, y = c.y;
    if (horizontalBar_)
        x = static_cast<int>(-horizontalBar_->GetPosition());
    if (verticalBar_)
        y = static_cast<int>(-verticalBar_->GetPosition());
    inner_->SetPosition(Point(x, y));
    RequestRepaint();
}

void ScrollView::OnMessage(Message& message)
{
    if (!IsEnabled() || !message.IsKind(InputMessageKind) || !verticalBar_)
        return;
    InputEvent e = InputMessage(message).GetEvent();
    if (e.type != Wheel || (e.id != MouseWheelUp && e.id != MouseWheelDown))
        return;
    // The line step is truncated before scaling: a line step of 2.5 gives 20 pixels per notch,
    // subtracted for up and added for down.
    float step = static_cast<float>(static_cast<int>(verticalBar_->GetLineStep()) * 10);
    float pos = verticalBar_->GetPosition();
    verticalBar_->SetPosition(e.id == MouseWheelUp ? pos - step : pos + step);
    OnScroll();
}

} // namespace wui
