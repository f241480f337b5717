/*
 * Keeps a tree of rows that mirrors the list's item tree and draws it through a layout object,
 * with a header above and two scroll bars that show only when the content outgrows the view.
 * Changes to items or columns only mark the rows stale; EnsureRows runs before each render, input
 * message and right press and calls Rebuild, which makes the row tree again, lists the rows under
 * open parents in rows_ and lays them out. rows_, selection_, selectedRow_ and contextRow_ point
 * into the row tree owned by rootRow_, so a rebuild and the destructor clear them before the rows
 * go. Bar moves reach the layout as a scroll position in whole pixels.
 */
#include "wui/ListView.h"

#include <stdexcept>

#include "wui/ListViewHeader.h"
#include "wui/ListViewItem.h"
#include "wui/ListViewLayout.h"
#include "wui/ListViewRow.h"
#include "wui/Message.h"
#include "wui/ScrollBar.h"

namespace wui {

ListView::ListView(Widget* parent) : Widget(parent)
{
    SetTypeName("ListView");
    SetFocusPolicy(FocusLocal);
    // The header and both bars are children of the list. Each bar starts BarThickness thick;
    // UpdateLayout later places it from that thickness and shows it only when needed.
    header_ = new ListViewHeader(this);
    horizontalBar_ = new ScrollBar(this);
    horizontalBar_->SetHorizontal();
    horizontalBar_->SetGeometry(Rect(0, 0, 0, BarThickness));
    verticalBar_ = new ScrollBar(this);
    verticalBar_->SetVertical();
    verticalBar_->SetGeometry(Rect(0, 0, BarThickness, 0));
    // Lists from layout files name no skin for their bars: the toolkit's own
    // keeps them visible until a caller sets another.
    horizontalBar_->SetHorizontalImage(ScrollBar::DefaultSkin());
    verticalBar_->SetVerticalImage(ScrollBar::DefaultSkin());
    for (ScrollBar* bar : {horizontalBar_, verticalBar_}) {
        bar->SetVisible(false);
        bar->FuncScroll().connect([this] { OnScroll(); });
    }
    // The root item holds the top-level items, and the root row holds their rows; neither is drawn
    // as a row itself.
    rootItem_ = std::make_unique<ListViewItem>(this);
    rootRow_ = std::make_unique<ListViewRow>(this, rootItem_.get());
    FuncProcessMessage().connect([this](Message& m) { OnMessage(m); });
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { OnRender(g, clip); });
    FuncResized().connect([this] { OnResized(); });
    FuncRightPressed().connect([this](const InputEvent& e) { OnRightPressed(e); });
    SetMode(DetailsMode);
}

ListView::~ListView()
{
    // The raw row pointers go first, then the layout, which was given the root row, and only then
    // the row and item trees themselves.
    rows_.clear();
    selection_.clear();
    selectedRow_ = contextRow_ = nullptr;
    layout_.reset();
    rootRow_.reset();
    rootItem_.reset();
}

void ListView::SetMode(int mode)
{
    // Checked before the old layout goes: a refused mode must not leave the list without one.
    if (mode != DetailsMode)
        throw std::runtime_error("ListView doesn't support this mode yet");
    // The new layout replaces the old one and is handed the root row at once, so the list is never
    // left without a layout.
    layout_ = std::make_unique<ListViewLayoutDetails>(this);
    mode_ = mode;
    header_->SetVisible(true);
    layout_->SetRootRow(rootRow_.get());
}

void ListView::MarkRowsStale()
{
    // Many additions in a row cost one rebuild: adding 100 items marks the rows stale 100 times,
    // and the next render or click rebuilds them once.
    rowsStale_ = true;
    RequestRepaint();
}

void ListView::EnsureRows()
{
    if (rowsStale_)
        Rebuild();
}

void ListView::Rebuild()
{
    // The items of the selected rows lose their selected flag here, because the rows that record
    // the selection are about to be deleted.
    rowsStale_ = false;
    for (const ListViewRow* row : selection_)
        if (row->GetItem())
            row->GetItem()->SetSelectedFlag(false);
    rows_.clear();
    selection_.clear();
    // The rows these point at are about to go.
    selectedRow_ = nullptr;
    contextRow_ = nullptr;
    rootRow_->DeleteChildren();
    // Rows are made for every item, even under closed rows; Flatten then lists only the rows that
    // are shown.
    BuildRows(rootRow_.get(), rootItem_.get());
    for (int i = 0; i < rootRow_->GetChildCount(); ++i)
        Flatten(rootRow_->GetChild(i));
    UpdateLayout();
    layout_->Invalidate();
    RequestRepaint();
}

void ListView::BuildRows(ListViewRow* parentRow, ListViewItem* parentItem)
{
    for (int i = 0; i < parentItem->GetChildCount(); ++i) {
        ListViewItem* item = parentItem->GetChild(i);
        ListViewRow* row = parentRow->AddChild(new ListViewRow(this, item));
        Rect r = row->GetRect();
        // A row is as tall as the item it shows.
        r.height = item->GetHeight();
        row->SetRect(r);
        if (item->HasChildren())
            BuildRows(row, item);
    }
}

void ListView::Flatten(ListViewRow* row)
{
    // Depth-first, each parent before its children; the children of a closed row are left out of
    // rows_ and keep their old depth.
    rows_.push_back(row);
    if (!row->IsOpen())
        return;
    for (int i = 0; i < row->GetChildCount(); ++i) {
        ListViewRow* child = row->GetChild(i);
        // Each child sits one level deeper than its parent; the top-level rows keep the depth they
        // were made with.
        child->SetDepth(row->GetDepth() + 1);
        Flatten(child);
    }
}

void ListView::RepaintItem(ListViewItem* item, bool deep)
{
    if (ListViewRow* row = rootRow_->FindRowOfItem(item, deep))
        RequestRepaint(row->GetRect());
    else
        RequestRepaint();
}

bool ListView::IsRowSelected(const ListViewRow* row) const { return selection_.count(row) != 0; }

void ListView::SetRowSelected(ListViewRow* row, bool selected)
{
    if (selected)
        selection_.insert(row);
    else
        selection_.erase(row);
}

void ListView::OnResized()
{
    if (header_->IsVisible())
        header_->SetGeometry(Rect(0, 0, GetWidth(), header_->GetHeight()));
    UpdateLayout();
}

void ListView::UpdateLayout()
{
    // r is the whole widget; c is the part left for rows below the header. Example: a 200×150 list
    // with a 20-high header and content 180×300 gives c = 200×130. Only the vertical bar shows,
    // because 300 > 130 and 180 ≤ 200, and c narrows to 180 beside it.
    Rect r(0, 0, GetWidth(), GetHeight());
    Rect c = r;
    if (header_->IsVisible())
        c.Shrink(0, header_->GetHeight(), 0, 0);
    Size t = layout_->GetTotalSize();
    horizontalBar_->SetVisible(t.width > c.width);
    verticalBar_->SetVisible(t.height > c.height);
    if (verticalBar_->IsShown())
        c.width -= verticalBar_->GetWidth();
    if (horizontalBar_->IsShown())
        c.height -= horizontalBar_->GetHeight();
    horizontalBar_->CalculateRanges(c.width, t.width);
    verticalBar_->CalculateRanges(c.height, t.height);
    // An axis whose bar is hidden keeps scroll 0, so the rows go back to the start when the
    // content fits again.
    Point s;
    if (horizontalBar_->IsVisible()) {
        s.x = static_cast<int>(horizontalBar_->GetPosition());
        int h = horizontalBar_->GetHeight();
        // The horizontal bar spans the full width along the bottom of the widget.
        horizontalBar_->SetGeometry(Rect(r.x, r.y + r.height - h, r.width, h));
    }
    if (verticalBar_->IsVisible()) {
        s.y = static_cast<int>(verticalBar_->GetPosition());
        // Beside the rows, under the header: the captions stay in view and in reach.
        verticalBar_->SetGeometry(Rect(c.x + c.width, c.y, verticalBar_->GetWidth(), c.height));
    }
    layout_->SetViewRect(c);
    layout_->SetScrollPosition(s);
}

bool ListView::OverShownBar(const Point& p) const
{
    // Presses and wheel turns over a visible bar belong to the bar, so they do not select rows or
    // scroll twice.
    for (const ScrollBar* bar : {horizontalBar_, verticalBar_})
        if (bar->IsVisible() && bar->GetGeometry().Contains(p))
            return true;
    return false;
}

void ListView::OnMessage(Message& message)
{
    WidgetRef alive(this);
    // The base behaviour first: it turns a right press into the right_pressed signal.
    Widget::ProcessMessage(message);
    // Nothing more is done if the list was destroyed while the base processing ran, or if the
    // message is not input.
    if (!alive || !message.IsKind(InputMessageKind))
        return;
    // Hit tests below need rows that match the items.
    EnsureRows();
    InputEvent e = InputMessage(message).GetEvent();
    if (OverShownBar(e.pointerPosition))
        return;
    if (e.type == Pressed && e.id == MouseLeft) {
        SelectAt(e.pointerPosition);
        SetFocus(true);
    } else if (e.type == Wheel && (e.id == MouseWheelUp || e.id == MouseWheelDown)) {
        // Each wheel notch moves one line step, and only wheel messages are marked consumed.
        float step = verticalBar_->GetLineStep();
        float pos = verticalBar_->GetPosition();
        verticalBar_->SetPosition(e.id == MouseWheelUp ? pos - step : pos + step);
        OnScroll();
        message.SetConsumed();
    }
}

void ListView::SelectAt(const Point& p)
{
    ListViewRow* row = layout_->RowAt(p);
    if (!row)
        return;
    // One row is selected at a time: the old one is cleared and repainted before the new one is
    // selected and repainted.
    if (selectedRow_) {
        selectedRow_->SetSelected(false);
        RequestRepaint(selectedRow_->GetRect());
    }
    row->SetSelected(true);
    RequestRepaint(row->GetRect());
    selectedRow_ = row;
}

void ListView::OnRightPressed(const InputEvent& e)
{
    EnsureRows();
    // A right press that misses every row leaves no context row.
    contextRow_ = layout_->RowAt(e.pointerPosition);
}

void ListView::OnScroll()
{
    // Both positions are cut to whole pixels and written back, so the bars and the layout agree.
    // For example, a position of 37.6 becomes 37 on the bar and in the layout.
    int x = static_cast<int>(horizontalBar_->GetPosition());
    int y = static_cast<int>(verticalBar_->GetPosition());
    horizontalBar_->SetPosition(static_cast<float>(x));
    verticalBar_->SetPosition(static_cast<float>(y));
    layout_->SetScrollPosition(Point(x, y));
    layout_->Invalidate();
    RequestRepaint();
}

void ListView::OnRender(XGraphics& g, const Rect&)
{
    EnsureRows();
    // The clip rectangle is ignored; the layout decides which rows are visible.
    for (ListViewRow* row : layout_->GetVisibleRows())
        row->Render(g);
}

} // namespace wui
