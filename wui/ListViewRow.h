/*
 * Declares the row tree used for display. Each row owns its children through unique pointers,
 * knows its parent and its index among its siblings, and holds the rect the layout assigned it.
 */
#pragma once
#include <memory>
#include <vector>

#include "wui/Rect.h"

namespace wui {

class ListView;
class ListViewItem;
class XGraphics;

// The row on display for one item, with the rows of its child items.
class ListViewRow {
public:
    ListViewRow(ListView* listView, ListViewItem* item) : listView_(listView), item_(item) {}
    virtual ~ListViewRow();
    virtual void Render(XGraphics& g);

    // Takes the row.
    ListViewRow* AddChild(ListViewRow* row);
    void DeleteChildren();
    ListViewRow* GetChild(int i) const;
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    bool HasChildren() const { return !children_.empty(); }
    ListViewRow* GetFirstChild() const { return GetChild(0); }
    ListViewRow* GetLastChild() const { return GetChild(GetChildCount() - 1); }
    ListViewRow* GetPreviousSibling() const;
    ListViewRow* GetNextSibling() const;
    ListViewRow* GetParentRow() const { return parentRow_; }
    int GetIndexInParent() const { return indexInParent_; }
    // The rows above this one, the root row included.
    int CountAncestors() const;
    ListViewRow* FindRowOfItem(const ListViewItem* item, bool deep) const;

    bool IsOpen() const;
    void SetDepth(int depth) { depth_ = depth; }
    int GetDepth() const { return depth_; }
    void SetRect(const Rect& rect) { rect_ = rect; }
    const Rect& GetRect() const { return rect_; }
    bool IsSelected() const;
    void SetSelected(bool selected);
    ListViewItem* GetItem() const { return item_; }

private:
    ListView* listView_;
    ListViewItem* item_;
    // Set only by a parent's AddChild. A row without a parent answers null for both siblings, and
    // indexInParent_ stays -1 until that call.
    ListViewRow* parentRow_ = nullptr;
    std::vector<std::unique_ptr<ListViewRow>> children_;
    int depth_ = 0;
    int indexInParent_ = -1;
    // The layout reads this rect's height as the row's height, so until something changes it every
    // row counts 25 in GetTotalSize and in AddRow.
    Rect rect_{0, 0, 19, 25};
};

} // namespace wui
