/*
 * Items form a tree in which each parent owns its children and its cells, and each knows the list
 * it belongs to. Adding a cell repaints the list; adding a child marks the list's rows stale, so
 * the change appears at the next render. A cell finds its column by its own position among its
 * item's cells.
 */
#include "wui/ListViewItem.h"

#include "wui/ListView.h"
#include "wui/ListViewHeader.h"
#include "wui/Manager.h"
#include "wui/ResourceManager.h"
#include "wui/XGraphics.h"

namespace wui {

// The column does not change the text.
std::string ListViewCell::GetText(const ListViewColumn*) const { return GetText(); }

void ListViewCell::Render(XGraphics& g, const Rect& rect, unsigned textFlags)
{
    // A cell with NoColor as its background leaves what is behind it.
    if (backgroundColor_ != NoColor)
        g.FillRect(rect, backgroundColor_);
    Rect r = rect;
    g.DrawText(GetText(), r, Manager::Instance().GetResourceManager().GetDefaultFont(), textColor_, textFlags);
}

ListViewColumn* ListViewCell::GetColumn() const
{
    ListView* list = item_ ? item_->GetListView() : nullptr;
    if (!list)
        return nullptr;
    // The cell's position is matched against the columns' index attributes; a cell not found in
    // its item looks up index -1.
    return list->GetHeader()->GetColumnByIndex(item_->IndexOfCell(this));
}

ListViewItem::~ListViewItem() = default;

ListViewCell* ListViewItem::AddCell()
{
    cells_.push_back(std::make_unique<ListViewCell>(this));
    if (listView_)
        listView_->RequestRepaint();
    return cells_.back().get();
}

ListViewCell* ListViewItem::GetCell(int i) const
{
    return i >= 0 && i < GetCellCount() ? cells_[static_cast<size_t>(i)].get() : nullptr;
}

int ListViewItem::IndexOfCell(const ListViewCell* cell) const
{
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].get() == cell)
            return static_cast<int>(i);
    return -1;
}

ListViewItem* ListViewItem::AddChild(ListViewItem* child)
{
    if (!child)
        return nullptr;
    child->parent_ = this;
    child->listView_ = listView_;
    // The item takes ownership of the child, which joins the parent's list.
    children_.emplace_back(child);
    if (listView_)
        listView_->MarkRowsStale();
    return child;
}

ListViewItem* ListViewItem::GetChild(int i) const
{
    // A position out of range gives null.
    return i >= 0 && i < GetChildCount() ? children_[static_cast<size_t>(i)].get() : nullptr;
}

} // namespace wui
