#pragma once
#include <vector>

#include "wui/Rect.h"

namespace wui {

class ListView;
class ListViewColumn;
class ListViewRow;

// Which columns and rows of a list are on display, and where; both lists are
// kept until Invalidate.
class ListViewLayout {
public:
    // Directions of Navigate.
    enum Direction { NavigateParent = 0, NavigateFirstChild = 1, NavigatePrevious = 2, NavigateNext = 3 };

    explicit ListViewLayout(ListView* listView) : listView_(listView) {}
    virtual ~ListViewLayout() = default;

    virtual Size GetTotalSize() = 0;
    // A neighbour of a row below the root row in the tree; never null.
    virtual ListViewRow* Navigate(ListViewRow* row, int direction) = 0;
    virtual const std::vector<ListViewColumn*>& GetVisibleColumns() = 0;
    virtual const std::vector<ListViewRow*>& GetVisibleRows() = 0;

    void SetRootRow(ListViewRow* row) { rootRow_ = row; }
    void SetViewRect(const Rect& rect) { viewRect_ = rect; }
    const Rect& GetViewRect() const { return viewRect_; }
    void SetScrollPosition(const Point& p)
    {
        scrollX_ = p.x;
        scrollY_ = p.y;
    }
    Point GetScrollPosition() const { return Point(scrollX_, scrollY_); }
    void Invalidate()
    {
        rowsValid_ = false;
        columnsValid_ = false;
    }
    // The visible row under a point of the row area, or null.
    ListViewRow* RowAt(const Point& p);

protected:
    ListView* listView_;
    ListViewRow* rootRow_ = nullptr;
    Rect viewRect_;
    int scrollX_ = 0;
    int scrollY_ = 0;
    std::vector<ListViewColumn*> visibleColumns_;
    std::vector<ListViewRow*> visibleRows_;
    bool rowsValid_ = false;
    bool columnsValid_ = false;
};

// The details form: a header of columns over rows one below the other.
class ListViewLayoutDetails : public ListViewLayout {
public:
    using ListViewLayout::ListViewLayout;

    Size GetTotalSize() override;
    ListViewRow* Navigate(ListViewRow* row, int direction) override;
    const std::vector<ListViewColumn*>& GetVisibleColumns() override;
    const std::vector<ListViewRow*>& GetVisibleRows() override;

private:
    void AddRow(ListViewRow* row);

    int rowY_ = 0;
};

} // namespace wui
