#pragma once
#include <memory>
#include <string>
#include <vector>

#include "wui/Color.h"
#include "wui/Rect.h"

namespace wui {

class ListView;
class ListViewColumn;
class ListViewItem;
class XGraphics;

// One text of an item, shown under the column whose index is the cell's
// position in its item.
class ListViewCell {
public:
    explicit ListViewCell(ListViewItem* item) : item_(item) {}
    virtual ~ListViewCell() = default;

    virtual std::string GetText(const ListViewColumn* column) const;
    virtual std::string GetText() const { return text_; }
    virtual std::string GetTooltipText() const { return tooltipText_; }
    virtual Color GetTextColor() const { return textColor_; }
    virtual Color GetBackgroundColor() const { return backgroundColor_; }
    virtual void SetText(const std::string& text) { text_ = text; }
    virtual void SetTooltipText(const std::string& text) { tooltipText_ = text; }
    virtual void SetTextColor(Color color) { textColor_ = color; }
    virtual void SetBackgroundColor(Color color) { backgroundColor_ = color; }
    virtual void Render(XGraphics& g, const Rect& rect, unsigned textFlags);
    // The header column showing this cell, or null.
    virtual ListViewColumn* GetColumn() const;

    ListViewItem* GetItem() const { return item_; }

private:
    std::string text_;
    std::string tooltipText_;
    Color textColor_ = 0;
    Color backgroundColor_ = NoColor;
    ListViewItem* item_;
};

// One entry of a list: its cells and its child entries, all owned.
class ListViewItem {
public:
    static constexpr int DefaultHeight = 20;

    explicit ListViewItem(ListView* listView) : listView_(listView) {}
    virtual ~ListViewItem();

    ListViewCell* AddCell();
    ListViewCell* GetCell(int i) const;
    int GetCellCount() const { return static_cast<int>(cells_.size()); }
    int IndexOfCell(const ListViewCell* cell) const;
    // Takes the child; its rows appear when the list rebuilds them.
    ListViewItem* AddChild(ListViewItem* child);
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    ListViewItem* GetChild(int i) const;
    bool HasChildren() const { return !children_.empty(); }

    ListViewItem* GetParent() const { return parent_; }
    ListView* GetListView() const { return listView_; }
    bool IsOpen() const { return open_; }
    bool IsSelected() const { return selected_; }
    void SetSelectedFlag(bool selected) { selected_ = selected; }
    int GetHeight() const { return height_; }

private:
    std::vector<std::unique_ptr<ListViewCell>> cells_;
    bool open_ = false;
    bool selected_ = false;
    int height_ = DefaultHeight;
    ListViewItem* parent_ = nullptr;
    std::vector<std::unique_ptr<ListViewItem>> children_;
    ListView* listView_;
};

} // namespace wui
