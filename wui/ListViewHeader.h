#pragma once
#include <string>
#include <vector>

#include "wui/Color.h"
#include "wui/Widget.h"

namespace wui {

class Image;
class ListView;
class ListViewHeader;

// One column of a list's header: which cell of each item it shows, its
// caption, width and alignment.
class ListViewColumn {
public:
    enum Alignment { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };
    static constexpr int MinWidth = 10;

    virtual ~ListViewColumn() = default;

    // Text flags of an alignment code.
    static unsigned AlignmentFlags(int alignment);

    void SetCaption(const std::string& caption) { caption_ = caption; }
    const std::string& GetCaption() const { return caption_; }
    void SetAlignment(int alignment) { alignment_ = alignment; }
    int GetAlignment() const { return alignment_; }
    void SetWidth(int width) { width_ = width < MinWidth ? MinWidth : width; }
    int GetWidth() const { return width_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool IsVisible() const { return visible_; }
    void SetIndex(int index) { index_ = index; }
    int GetIndex() const { return index_; }
    void SetHeader(ListViewHeader* header) { header_ = header; }
    ListViewHeader* GetHeader() const { return header_; }
    // Header coordinates, given by the list's layout.
    void SetRect(const Rect& rect) { rect_ = rect; }
    const Rect& GetRect() const { return rect_; }

private:
    std::string caption_;
    int alignment_ = AlignLeft;
    int width_ = MinWidth;
    bool visible_ = true;
    int index_ = 0;
    ListViewHeader* header_ = nullptr;
    Rect rect_;
};

// The strip of columns across the top of a list; the user resizes a column
// by its edge and moves one by dragging it onto another.
class ListViewHeader : public Widget {
public:
    static constexpr int DefaultHeight = 20;
    // How near an edge the pointer resizes a column.
    static constexpr int EdgeReach = 4;

    explicit ListViewHeader(ListView* listView);
    ~ListViewHeader() override;
    virtual Size GetNaturalSize();

    // Takes the column.
    void AddColumn(ListViewColumn* column);
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    ListViewColumn* GetColumn(int i) const;
    ListViewColumn* GetColumnByIndex(int index) const;
    int IndexOfColumn(const ListViewColumn* column) const;
    // The header's own height setting; the widget's geometry follows it.
    void SetHeight(int height);
    int GetHeight() const { return height_; }
    int UpdateTotalWidth();
    int GetTotalWidth() const { return totalWidth_; }
    void SetTextColor(Color color) { textColor_ = color; }
    Color GetTextColor() const { return textColor_; }
    void SetBackgroundImage(Image* image) { backgroundImage_ = image; }
    Image* GetBackgroundImage() const { return backgroundImage_; }
    void SetDivideImage(Image* image) { divideImage_ = image; }
    Image* GetDivideImage() const { return divideImage_; }
    ListView* GetListView() const { return listView_; }
    ListViewColumn* GetResizingColumn() const { return resizingColumn_; }
    ListViewColumn* GetPressedColumn() const { return pressedColumn_; }

private:
    void OnHeaderRender(XGraphics& g, const Rect& clip);
    void OnHeaderMessage(Message& message);
    ListViewColumn* ColumnAt(const Point& p);
    ListViewColumn* EdgeColumnAt(const Point& p);
    void Reorder(const Point& p);
    void EndDrag();

    ListView* listView_;
    std::vector<ListViewColumn*> columns_;
    int totalWidth_ = 0;
    int height_ = DefaultHeight;
    Color textColor_ = 0;
    Image* backgroundImage_ = nullptr;
    Image* divideImage_ = nullptr;
    Point dragStart_;
    ListViewColumn* resizingColumn_ = nullptr;
    ListViewColumn* pressedColumn_ = nullptr;
    bool columnsChanged_ = false;
};

} // namespace wui
