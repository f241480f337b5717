#pragma once
#include <memory>
#include <set>
#include <vector>

#include "wui/Color.h"
#include "wui/Widget.h"

namespace wui {

class ListViewHeader;
class ListViewItem;
class ListViewLayout;
class ListViewRow;
class ScrollBar;

// A table of items in rows under a header of columns; a click selects a row,
// two bars scroll the rows and the columns.
class ListView : public Widget {
public:
    static constexpr int DetailsMode = 4;
    static constexpr Color DefaultSelectionColor = 0x9163A4;
    static constexpr int BarThickness = 20;

    explicit ListView(Widget* parent);
    ~ListView() override;
    virtual Size GetNaturalSize() { return Size(0, 0); }

    // Only the details form exists; another mode throws and leaves the list as it was.
    void SetMode(int mode);
    int GetMode() const { return mode_; }
    ListViewHeader* GetHeader() const { return header_; }
    ListViewItem* GetRootItem() const { return rootItem_.get(); }
    ListViewRow* GetRootRow() const { return rootRow_.get(); }
    ListViewLayout* GetLayout() const { return layout_.get(); }
    ScrollBar* GetHorizontalBar() const { return horizontalBar_; }
    ScrollBar* GetVerticalBar() const { return verticalBar_; }
    Color GetSelectionColor() const { return selectionColor_; }

    // Makes the rows again from the items; the selection goes with the old rows.
    void Rebuild();
    // Items or columns changed: the rows are made again before they are next drawn or clicked.
    void MarkRowsStale();
    void RepaintItem(ListViewItem* item, bool deep);
    const std::vector<ListViewRow*>& GetRows() const { return rows_; }
    bool IsRowSelected(const ListViewRow* row) const;
    void SetRowSelected(ListViewRow* row, bool selected);
    ListViewRow* GetSelectedRow() const { return selectedRow_; }
    ListViewRow* GetContextRow() const { return contextRow_; }

    void OnResized();
    void UpdateLayout();

private:
    void EnsureRows();
    void BuildRows(ListViewRow* parentRow, ListViewItem* parentItem);
    void Flatten(ListViewRow* row);
    void OnMessage(Message& message);
    void OnRender(XGraphics& g, const Rect& clip);
    void OnRightPressed(const InputEvent& e);
    void OnScroll();
    void SelectAt(const Point& p);
    bool OverShownBar(const Point& p) const;

    int mode_ = DetailsMode;
    ListViewHeader* header_ = nullptr;
    ScrollBar* horizontalBar_ = nullptr;
    ScrollBar* verticalBar_ = nullptr;
    std::unique_ptr<ListViewLayout> layout_;
    std::unique_ptr<ListViewItem> rootItem_;
    std::unique_ptr<ListViewRow> rootRow_;
    std::vector<ListViewRow*> rows_;
    std::set<const ListViewRow*> selection_;
    Color selectionColor_ = DefaultSelectionColor;
    ListViewRow* selectedRow_ = nullptr;
    ListViewRow* contextRow_ = nullptr;
    bool rowsStale_ = false;
};

} // namespace wui
