/*
 * Wraps a GridLayout in a scrolling view. Children added to the view go into the grid, grid
 * settings are forwarded to the layout, and changes only flag the bars, so all bar and viewport
 * work waits for the next paint. At each render the grid lays itself out first. Then the vertical
 * bar, and after it the horizontal bar, is sized, shown or hidden against the grid's extent, and
 * the viewport shrinks by the width of each shown bar. Scrolling moves the grid to the negated bar
 * positions, and the mouse wheel drives only the vertical bar.
 */
#include "wui/GridView.h"

#include "wui/GridLayout.h"
#include "wui/Message.h"
#include "wui/ScrollBar.h"
#include "wui/XGraphics.h"

namespace wui {

GridView::GridView(Widget* parent) : Widget(parent)
{
    grid_ = new GridLayout(nullptr);
    // Linked directly rather than through AddChild, which this class routes into the grid.
    Widget::LinkChild(grid_);
    grid_->SetGeometry(Rect(0, 0, 0, 0));
    SetTypeName("GridView");
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { OnRender(g, clip); });
    FuncProcessMessage().connect([this](Message& m) { OnMessage(m); });
    // Runs this class's SetGeometry, so the viewport and bar flag start out matching the empty
    // view.
    SetGeometry(Rect(0, 0, 0, 0));
    if (scrollBarEnable_)
        CreateScrollBars();
}

GridView::~GridView() = default;

void GridView::AddChild(Widget* child)
{
    // Before the grid exists, a child attaches to the view itself.
    if (!grid_) {
        Widget::AddChild(child);
        return;
    }
    grid_->AddChild(child);
    barsDirty_ = true;
}

void GridView::DeleteChild(Widget* child)
{
    // Removing content can shrink the grid, so the bars are rechecked at the next paint.
    grid_->DeleteChild(child);
    barsDirty_ = true;
}

void GridView::SetGeometry(const Rect& rect)
{
    barsDirty_ = true;
    Widget::SetGeometry(rect);
    // The viewport takes the whole view size here; the next bar update narrows it again for any
    // bar still shown.
    SetViewportSize(Size(rect.width, rect.height));
}

void GridView::SetBackgroundColor(Color color)
{
    if (color == backgroundColor_)
        return;
    backgroundColor_ = color;
    RequestRepaint();
}

void GridView::SetBackgroundImage(Image* image)
{
    if (image == backgroundImage_)
        return;
    backgroundImage_ = image;
    RequestRepaint();
}

void GridView::SetContainerBackgroundColor(Color color) { grid_->SetBackgroundColor(color); }
void GridView::SetContainerBackgroundImage(Image* image) { grid_->SetBackgroundImage(image); }
// A new shape of the grid is a new extent for the bars at the next paint.
void GridView::SetColumn(int n)
{
    grid_->SetColumn(n);
    GridChanged();
}

void GridView::SetRow(int n)
{
    grid_->SetRow(n);
    GridChanged();
}

void GridView::SetElementSize(const Size& size)
{
    grid_->SetElementSize(size);
    GridChanged();
}

void GridView::SetGapValue(const Size& gap)
{
    grid_->SetGapValue(gap.width, gap.height);
    GridChanged();
}

void GridView::GridChanged()
{
    barsDirty_ = true;
    RequestRepaint();
}

void GridView::SetScrollBarEnable(bool enable)
{
    if (enable == scrollBarEnable_)
        return;
    if (scrollBarEnable_)
        DeleteScrollBars();
    scrollBarEnable_ = enable;
    if (enable)
        CreateScrollBars();
}

void GridView::SetScrollBarWidth(int width)
{
    // A zero width is ignored, so once a width is set this call can't bring it back to zero.
    if (width == 0 || width == scrollBarWidth_)
        return;
    scrollBarWidth_ = width;
    UpdateVerticalBar();
    UpdateHorizontalBar();
}

void GridView::SetVerticalScrollBarImage(Image* image)
{
    if (!verticalBar_)
        return;
    verticalBar_->SetVerticalImage(image);
    barsDirty_ = true;
}

void GridView::SetHorizontalScrollBarImage(Image* image)
{
    if (!horizontalBar_)
        return;
    horizontalBar_->SetHorizontalImage(image);
    barsDirty_ = true;
}

Size GridView::GetViewportSize()
{
    if (viewportSize_.width == 0 && viewportSize_.height == 0)
        viewportSize_ = Size(GetWidth(), GetHeight());
    return viewportSize_;
}

void GridView::SetViewportSize(const Size& size)
{
    if (!(size != viewportSize_))
        return;
    viewportSize_ = size;
    grid_->SetDirty(true);
}

ScrollBar* GridView::MakeBar(bool vertical)
{
    auto* bar = new ScrollBar(nullptr);
    Widget::LinkChild(bar);
    if (vertical)
        bar->SetVertical();
    else
        bar->SetHorizontal();
    bar->SetVisible(false);
    // Any scroll from the bar moves the grid and repaints.
    bar->FuncScroll().connect([this] { OnScroll(); });
    return bar;
}

void GridView::CreateScrollBars()
{
    if (!verticalBar_)
        verticalBar_ = MakeBar(true);
    if (!horizontalBar_)
        horizontalBar_ = MakeBar(false);
    barsDirty_ = true;
}

void GridView::DeleteScrollBars()
{
    // With both pointers null, the bar updates and the bar image setters do nothing until bars are
    // created again.
    delete verticalBar_;
    delete horizontalBar_;
    verticalBar_ = horizontalBar_ = nullptr;
    barsDirty_ = true;
}

void GridView::UpdateVerticalBar()
{
    if (!verticalBar_)
        return;
    int W = GetWidth(), H = GetHeight();
    Size v = GetViewportSize();
    Rect b = verticalBar_->GetGeometry();
    verticalBar_->SetGeometry(Rect(W - scrollBarWidth_, b.y, scrollBarWidth_, H));
    Rect g = grid_->GetGeometry();
    // Example: W=200, H=100, bar width 16, grid height 300. The bar sits at x=184 with height 100,
    // the viewport narrows to 184, and OnScroll moves the grid to the bar's position.
    if (g.height > H) {
        verticalBar_->SetVisible(true);
        v.width = W - scrollBarWidth_;
        verticalBar_->CalculateRanges(v.height, g.height);
        OnScroll();
    } else {
        if (verticalBar_->IsShown()) {
            verticalBar_->SetVisible(false);
            v.width = W;
        }
        // Nothing left to scroll: no stale position for a later, taller grid.
        verticalBar_->CalculateRanges(H, g.height);
    }
    SetViewportSize(v);
    // A grid that shrank or moved away from the edges comes back into view, and the bar follows it.
    g = grid_->GetGeometry();
    int y = ClampScrollOffset(g.y, g.height, H);
    if (y != g.y) {
        grid_->SetGeometry(Rect(g.x, y, g.width, g.height));
        // The bar holds a positive position while the grid sits at a negative offset, so after
        // clamping the bar gets the negated offset to stay in step.
        verticalBar_->SetPosition(static_cast<float>(-y));
    }
}

void GridView::UpdateHorizontalBar()
{
    if (!horizontalBar_)
        return;
    int W = GetWidth(), H = GetHeight();
    Size v = GetViewportSize();
    Rect b = horizontalBar_->GetGeometry();
    // The horizontal bar stops short of a shown vertical bar, which is why the vertical bar must
    // be updated first.
    int w = verticalBar_ && verticalBar_->IsShown() ? W - scrollBarWidth_ : W;
    horizontalBar_->SetGeometry(Rect(b.x, H - scrollBarWidth_, w, scrollBarWidth_));
    Rect g = grid_->GetGeometry();
    if (g.width > W) {
        horizontalBar_->SetVisible(true);
        v.height = H - scrollBarWidth_;
        horizontalBar_->CalculateRanges(v.width, g.width);
        OnScroll();
    } else {
        if (horizontalBar_->IsShown()) {
            horizontalBar_->SetVisible(false);
            v.height = H;
        }
        horizontalBar_->CalculateRanges(W, g.width);
    }
    SetViewportSize(v);
    g = grid_->GetGeometry();
    int x = ClampScrollOffset(g.x, g.width, W);
    if (x != g.x) {
        grid_->SetGeometry(Rect(x, g.y, g.width, g.height));
        horizontalBar_->SetPosition(static_cast<float>(-x));
    }
}

void GridView::OnScroll()
{
    Rect g = grid_->GetGeometry();
    int x = g.x, y = g.y;
    if (horizontalBar_)
        x = horizontalBar_->IsShown() ? -static_cast<int>(horizontalBar_->GetPosition()) : 0;
    if (verticalBar_)
        y = verticalBar_->IsShown() ? -static_cast<int>(verticalBar_->GetPosition()) : 0;
    grid_->SetGeometry(Rect(x, y, g.width, g.height));
    RequestRepaint();
}

void GridView::OnRender(XGraphics& g, const Rect&)
{
    Size before = grid_->GetGeometry().GetSize();
    // Layout runs before the bars are measured, so they see the grid's size for this frame.
    grid_->DoLayout();
    // However the grid came to a new size, the bars follow it.
    if (grid_->GetGeometry().GetSize() != before)
        barsDirty_ = true;
    if (barsDirty_) {
        UpdateVerticalBar();
        UpdateHorizontalBar();
        barsDirty_ = false;
    }
    Rect r(0, 0, GetWidth(), GetHeight());
    // A background image takes the place of the color, and a color of 0 paints no fill.
    if (backgroundColor_ != 0 && !backgroundImage_)
        g.FillRect(r, backgroundColor_);
    if (backgroundImage_)
        g.StretchImage(backgroundImage_, r);
}

void GridView::OnMessage(Message& message)
{
    // Only wheel input is handled, and only while the view is enabled and the vertical bar is
    // shown; the horizontal bar never follows the wheel.
    if (!IsEnabled() || !message.IsKind(InputMessageKind) || !verticalBar_ || !verticalBar_->IsShown())
        return;
    InputEvent e = InputMessage(message).GetEvent();
    if (e.type != Wheel || (e.id != MouseWheelUp && e.id != MouseWheelDown))
        return;
    // Each notch moves WheelStepLines line steps of the bar, so a line step of 3 gives 30. Up
    // lowers the position, which brings earlier content back into view.
    float step = static_cast<float>(WheelStepLines * static_cast<int>(verticalBar_->GetLineStep()));
    float pos = verticalBar_->GetPosition();
    verticalBar_->SetPosition(e.id == MouseWheelUp ? pos - step : pos + step);
    OnScroll();
}

} // namespace wui
