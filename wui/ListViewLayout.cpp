/*
 * Lays out the details form of a list. Columns are placed left to right from the header, shifted
 * by the horizontal scroll, and rows top to bottom through the open part of the row tree, shifted
 * by the vertical scroll. Each list is rebuilt on the first request after Invalidate and otherwise
 * served from its cache, so a caller changing the scroll, the view rect, the root row or column
 * widths must invalidate first. Navigate walks the same tree for keyboard movement.
 */
#include "wui/ListViewLayout.h"

#include "wui/ListView.h"
#include "wui/ListViewHeader.h"
#include "wui/ListViewRow.h"

namespace wui {

ListViewRow* ListViewLayout::RowAt(const Point& p)
{
    // Rows scrolled under the header or a bar are not there to be clicked.
    if (!viewRect_.Contains(p))
        return nullptr;
    for (ListViewRow* row : GetVisibleRows())
        if (row->GetRect().Contains(p))
            return row;
    return nullptr;
}

Size ListViewLayoutDetails::GetTotalSize()
{
    int height = 0;
    for (ListViewRow* row : listView_->GetRows())
        height += row->GetRect().height;
    return Size(listView_->GetHeader()->UpdateTotalWidth(), height);
}

const std::vector<ListViewColumn*>& ListViewLayoutDetails::GetVisibleColumns()
{
    if (columnsValid_)
        return visibleColumns_;
    visibleColumns_.clear();
    ListViewHeader* header = listView_->GetHeader();
    Size h = header->GetSize();
    // Column rects are in header coordinates. With scrollX_ 50 and widths 40 and 100, the first
    // column spans -50..-10 and is dropped, and the second spans -10..90 and is kept. Hidden
    // columns take no width and keep their old rect.
    int x = -scrollX_;
    for (int i = 0; i < header->GetColumnCount(); ++i) {
        ListViewColumn* column = header->GetColumn(i);
        if (!column->IsVisible())
            continue;
        column->SetRect(Rect(x, 0, column->GetWidth(), h.height));
        x += column->GetWidth();
        if (column->GetRect().x < h.width && column->GetRect().GetRight() > 0)
            visibleColumns_.push_back(column);
    }
    columnsValid_ = true;
    return visibleColumns_;
}

const std::vector<ListViewRow*>& ListViewLayoutDetails::GetVisibleRows()
{
    if (rowsValid_)
        return visibleRows_;
    visibleRows_.clear();
    rowY_ = viewRect_.y - scrollY_;
    if (rootRow_)
        for (int i = 0; i < rootRow_->GetChildCount(); ++i)
            AddRow(rootRow_->GetChild(i));
    rowsValid_ = true;
    return visibleRows_;
}

void ListViewLayoutDetails::AddRow(ListViewRow* row)
{
    // Rows wholly above the view keep the rect they had and are not listed. A row that starts
    // above the view but reaches into it is placed and listed. With viewRect_.y 20, scrollY_ 30
    // and rows 20 high, the first row ends at 10 and is skipped, and the second is placed at y 10,
    // partly above the view.
    int h = row->GetRect().height;
    int bottom = viewRect_.y + viewRect_.height;
    if (rowY_ + h > viewRect_.y) {
        row->SetRect(Rect(viewRect_.x, rowY_, viewRect_.width, h));
        if (rowY_ <= bottom)
            visibleRows_.push_back(row);
    }
    rowY_ += h;
    if (row->HasChildren() && row->IsOpen())
        for (int i = 0; i < row->GetChildCount() && rowY_ <= bottom; ++i)
            AddRow(row->GetChild(i));
}

ListViewRow* ListViewLayoutDetails::Navigate(ListViewRow* row, int direction)
{
    if (!row)
        return nullptr;
    switch (direction) {
    case NavigateParent: {
        // The parent row; a top-level row answers itself, never the root row.
        ListViewRow* parent = row->GetParentRow();
        return parent && parent != rootRow_ ? parent : row;
    }
    case NavigateFirstChild: return row->HasChildren() ? row->GetFirstChild() : row;
    case NavigatePrevious: {
        ListViewRow* r = row->GetPreviousSibling();
        if (!r)
            return Navigate(row, NavigateParent);
        while (r->HasChildren() && r->IsOpen())
            r = r->GetLastChild();
        return r;
    }
    case NavigateNext: {
        if (row->IsOpen() && row->HasChildren())
            return row->GetFirstChild();
        // Climbs from the row through its ancestors below the root until one has a next sibling;
        // the last row of the tree answers itself.
        for (ListViewRow* r = row; r && r != rootRow_; r = r->GetParentRow())
            if (ListViewRow* next = r->GetNextSibling())
                return next;
        return row;
    }
    default: return row;
    }
}

} // namespace wui
