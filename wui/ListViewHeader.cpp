/*
 * Draws a list's column captions and lets the user resize or reorder the columns with the left
 * mouse button. The header owns its columns; the list's layout sets their rectangles and says
 * which are visible. A press picks the column under the pointer and, near an edge, the column to
 * resize; pointer moves widen or narrow that column, and a release elsewhere moves the pressed
 * column. Any change to the columns ends in a Rebuild of the list, which drops the selection.
 */
#include "wui/ListViewHeader.h"

#include "wui/DrawTextFormat.h"
#include "wui/ListView.h"
#include "wui/ListViewLayout.h"
#include "wui/Manager.h"
#include "wui/Message.h"
#include "wui/ResourceManager.h"
#include "wui/XGraphics.h"

namespace wui {

namespace {
// The divider image is centred on each column's right edge.
constexpr int DivideImageWidth = 4;
} // namespace

unsigned ListViewColumn::AlignmentFlags(int alignment)
{
    // Any code that is neither center nor right gives left alignment.
    return alignment == AlignCenter ? DT_CENTER : alignment == AlignRight ? DT_RIGHT : DT_LEFT;
}

ListViewHeader::ListViewHeader(ListView* listView) : Widget(listView), listView_(listView)
{
    SetTypeName("ListViewHeader");
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { OnHeaderRender(g, clip); });
    FuncProcessMessage().connect([this](Message& m) { OnHeaderMessage(m); });
}

ListViewHeader::~ListViewHeader()
{
    // The header owns its columns and deletes them, newest first.
    for (auto it = columns_.rbegin(); it != columns_.rend(); ++it)
        delete *it;
}

Size ListViewHeader::GetNaturalSize() { return Size(listView_->GetWidth(), 0); }

void ListViewHeader::AddColumn(ListViewColumn* column)
{
    if (!column)
        return;
    column->SetHeader(this);
    columns_.push_back(column);
    // The rows of the list depend on the columns, so they are rebuilt before the next use.
    listView_->MarkRowsStale();
}

ListViewColumn* ListViewHeader::GetColumn(int i) const
{
    // A column's position in the header, which reordering changes.
    return i >= 0 && i < GetColumnCount() ? columns_[static_cast<size_t>(i)] : nullptr;
}

ListViewColumn* ListViewHeader::GetColumnByIndex(int index) const
{
    // The column with that index attribute; when two share an index, the first in header order
    // wins.
    for (ListViewColumn* c : columns_)
        if (c->GetIndex() == index)
            return c;
    return nullptr;
}

int ListViewHeader::IndexOfColumn(const ListViewColumn* column) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] == column)
            return static_cast<int>(i);
    return -1;
}

void ListViewHeader::SetHeight(int height)
{
    // An unchanged height does nothing; a new one lays out the list again.
    if (height == height_)
        return;
    height_ = height;
    listView_->OnResized();
}

int ListViewHeader::UpdateTotalWidth()
{
    totalWidth_ = 0;
    // Hidden columns add nothing to the width.
    for (ListViewColumn* c : columns_)
        if (c->IsVisible())
            totalWidth_ += c->GetWidth();
    return totalWidth_;
}

void ListViewHeader::OnHeaderRender(XGraphics& g, const Rect&)
{
    Rect all(0, 0, GetWidth(), GetGeometry().height);
    if (backgroundImage_)
        g.StretchImage(backgroundImage_, all);
    Font* font = Manager::Instance().GetResourceManager().GetDefaultFont();
    for (ListViewColumn* c : listView_->GetLayout()->GetVisibleColumns()) {
        Rect r = c->GetRect();
        g.DrawText(c->GetCaption(), r, font, textColor_,
                   DT_SINGLELINE | DT_VCENTER | ListViewColumn::AlignmentFlags(c->GetAlignment()));
        if (divideImage_)
            g.DrawImage(divideImage_, c->GetRect().GetRight() - DivideImageWidth / 2, c->GetRect().y,
                        DivideImageWidth, c->GetRect().height);
    }
}

ListViewColumn* ListViewHeader::ColumnAt(const Point& p)
{
    for (ListViewColumn* c : listView_->GetLayout()->GetVisibleColumns())
        if (c->GetRect().Contains(p))
            return c;
    return nullptr;
}

ListViewColumn* ListViewHeader::EdgeColumnAt(const Point& p)
{
    const std::vector<ListViewColumn*>& columns = listView_->GetLayout()->GetVisibleColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const Rect& r = columns[i]->GetRect();
        if (!r.Contains(p))
            continue;
        // Near a column's right edge, that column resizes. Near its left edge, the previous one
        // does, because its right edge is there. Example: columns at 0–100 and 100–200 with the
        // pointer at 102 give the first column. The first column's left edge resizes nothing.
        if (r.GetRight() - p.x <= EdgeReach)
            return columns[i];
        if (p.x - r.x <= EdgeReach && i > 0)
            return columns[i - 1];
        return nullptr;
    }
    return nullptr;
}

void ListViewHeader::Reorder(const Point& p)
{
    ListViewColumn* target = ColumnAt(p);
    if (!target)
        return;
    int ti = IndexOfColumn(target), pi = IndexOfColumn(pressedColumn_);
    // Released on the column it was pressed on: a click on the caption, no move.
    if (ti < 0 || pi < 0 || ti == pi)
        return;
    const Rect& r = target->GetRect();
    float half = static_cast<float>(r.width) * 0.5f;
    // The column lands after the target when the pointer is past the target's middle. At exactly
    // the middle, a column moving right goes after and one moving left goes before: with a width
    // of 100 and d = 50, the result depends on direction.
    float d = static_cast<float>(p.x - r.x);
    // Insert at the new place first, then take the column out of its old one.
    bool after = ti > pi ? d >= half : d > half;
    columns_.insert(columns_.begin() + ti + (after ? 1 : 0), pressedColumn_);
    // A, B, C, D with A dragged onto C's right half: inserting at 3 gives A, B, C, A, D, and
    // erasing at 0 gives B, C, A, D. Moving left, the insertion shifts the old copy one place,
    // hence pi + 1.
    columns_.erase(columns_.begin() + (ti > pi ? pi : pi + 1));
    columnsChanged_ = true;
}

void ListViewHeader::EndDrag()
{
    pressedColumn_ = nullptr;
    resizingColumn_ = nullptr;
    // The resize cursor a press may have set goes back to the arrow.
    SetCursor(CursorArrow);
}

void ListViewHeader::OnHeaderMessage(Message& message)
{
    WidgetRef alive(this);
    Widget::ProcessMessage(message);
    if (!alive)
        return;
    if (message.IsKind(InputMessageKind)) {
        InputEvent e = InputMessage(message).GetEvent();
        Point p = e.pointerPosition;
        if (e.type == Pressed && e.id == MouseLeft) {
            pressedColumn_ = ColumnAt(p);
            resizingColumn_ = EdgeColumnAt(p);
            if (resizingColumn_)
                SetCursor(CursorSizeWE);
            dragStart_ = p;
        } else if (e.type == PointerMoved) {
            if (resizingColumn_) {
                // Each move adds the distance since the last move; SetWidth keeps the column at
                // least MinWidth.
                resizingColumn_->SetWidth(resizingColumn_->GetWidth() + p.x - dragStart_.x);
                dragStart_ = p;
                columnsChanged_ = true;
            } else {
                SetCursor(EdgeColumnAt(p) ? CursorSizeWE : CursorArrow);
            }
        } else if (e.type == Released && e.id == MouseLeft) {
            // A release after a resize never reorders.
            if (pressedColumn_ && !resizingColumn_)
                Reorder(p);
            EndDrag();
        }
    } else if (message.IsKind(PointerMessageKind) && PointerMessage(message).GetPointerType() == 1) {
        EndDrag();
    }
    // Set by a resize or a reorder: the rows are rebuilt to match the new columns.
    if (columnsChanged_) {
        columnsChanged_ = false;
        listView_->Rebuild();
    }
}

} // namespace wui
