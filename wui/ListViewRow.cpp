/*
 * Builds a tree of rows in which each row owns its child rows and points at its item and list
 * view. Selection is stored both with the list view and as the item's flag. Render draws one cell
 * per visible column and then tints the row if it is selected.
 */
#include "wui/ListViewRow.h"

#include "wui/DrawTextFormat.h"
#include "wui/ListView.h"
#include "wui/ListViewHeader.h"
#include "wui/ListViewItem.h"
#include "wui/ListViewLayout.h"
#include "wui/XGraphics.h"

namespace wui {

namespace {
constexpr float SelectionOpacity = 0.6f;
} // namespace

ListViewRow::~ListViewRow() = default;

ListViewRow* ListViewRow::AddChild(ListViewRow* row)
{
    // The index is the child's position, taken before the push. It stays correct because children
    // are only appended or cleared all at once, never removed one by one.
    row->parentRow_ = this;
    row->indexInParent_ = GetChildCount();
    children_.emplace_back(row);
    return row;
}

void ListViewRow::DeleteChildren() { children_.clear(); }

ListViewRow* ListViewRow::GetChild(int i) const
{
    return i >= 0 && i < GetChildCount() ? children_[static_cast<size_t>(i)].get() : nullptr;
}

ListViewRow* ListViewRow::GetPreviousSibling() const
{
    return parentRow_ ? parentRow_->GetChild(indexInParent_ - 1) : nullptr;
}

ListViewRow* ListViewRow::GetNextSibling() const
{
    return parentRow_ ? parentRow_->GetChild(indexInParent_ + 1) : nullptr;
}

int ListViewRow::CountAncestors() const
{
    int n = 0;
    for (const ListViewRow* r = parentRow_; r; r = r->parentRow_)
        ++n;
    return n;
}

ListViewRow* ListViewRow::FindRowOfItem(const ListViewItem* item, bool deep) const
{
    // Searches only descendants, never this row, in pre-order, and returns the first match.
    for (const auto& c : children_) {
        if (c->item_ == item)
            return c.get();
        if (deep)
            if (ListViewRow* r = c->FindRowOfItem(item, true))
                return r;
    }
    return nullptr;
}

bool ListViewRow::IsOpen() const { return item_ && item_->IsOpen(); }

bool ListViewRow::IsSelected() const { return listView_ && listView_->IsRowSelected(this); }

void ListViewRow::SetSelected(bool selected)
{
    if (listView_)
        listView_->SetRowSelected(this, selected);
    if (item_)
        item_->SetSelectedFlag(selected);
}

void ListViewRow::Render(XGraphics& g)
{
    if (!listView_ || !item_)
        return;
    for (ListViewColumn* column : listView_->GetLayout()->GetVisibleColumns()) {
        // A cell is chosen by the column's index, not by its place among the visible columns; an
        // item with fewer cells leaves later columns blank.
        ListViewCell* cell = item_->GetCell(column->GetIndex());
        if (!cell)
            continue;
        unsigned flags = DT_SINGLELINE | DT_VCENTER | ListViewColumn::AlignmentFlags(column->GetAlignment());
        cell->Render(g, Rect(column->GetRect().x, rect_.y, column->GetRect().width, rect_.height), flags);
    }
    // The tint is drawn after the cells, so it covers their text at the given opacity.
    if (IsSelected())
        g.FillAlpha(rect_, listView_->GetSelectionColor(), SelectionOpacity);
}

} // namespace wui
