#include "wui/GridLayout.h"

#include <algorithm>

namespace wui {

namespace {

unsigned CeilDiv(unsigned a, unsigned b) { return a / b + (a % b ? 1 : 0); }

// Grid arithmetic runs in 64 bits and is held to the grid's extent, so huge
// counts or sizes from a layout file give a large grid, never a wrapped one,
// and positions added to it elsewhere stay inside an int.
int ToCoordinate(long long v)
{
    return static_cast<int>(std::max<long long>(-GridLayout::MaxExtent, std::min<long long>(GridLayout::MaxExtent, v)));
}

// Extent of n cells of size e with gaps g between them and around the edges.
int Span(unsigned n, int e, int g)
{
    return ToCoordinate(static_cast<long long>(n) * e + (static_cast<long long>(n) + 1) * g);
}

// Offset of the cell at 1-based place i.
int CellOffset(unsigned i, int e, int g)
{
    return ToCoordinate((static_cast<long long>(i) - 1) * e + static_cast<long long>(i) * g);
}

} // namespace

GridLayout::GridLayout(Widget* parent) : Layout(parent) {}

// A negative count would wrap in the unsigned cell arithmetic; it counts as none.
void GridLayout::SetColumn(int n)
{
    n = n < 0 ? 0 : n;
    if (n == column_)
        return;
    column_ = n;
    SetDirty(true);
}

void GridLayout::SetRow(int n)
{
    n = n < 0 ? 0 : n;
    if (n == row_)
        return;
    row_ = n;
    SetDirty(true);
}

void GridLayout::SetElementSize(const Size& size)
{
    if (!(size != elementSize_))
        return;
    elementSize_ = size;
    SetDirty(true);
}

void GridLayout::SetGapValue(int x, int y)
{
    gapValue_ = Size(x, y);
    SetDirty(true);
}

void GridLayout::DoLayout()
{
    if (!IsDirty())
        return;
    std::vector<Widget*> children = GetChildren();
    if (!children.empty()) {
        ComputeGridSize(static_cast<unsigned>(children.size()));
        for (size_t i = 0; i < children.size(); ++i)
            PlaceElement(children[i], static_cast<unsigned>(i + 1));
    }
    Layout::SetDirty(false);
}

void GridLayout::ComputeGridSize(unsigned n)
{
    unsigned cols = static_cast<unsigned>(column_), rows = static_cast<unsigned>(row_);
    int ew = elementSize_.width, eh = elementSize_.height, gx = gapValue_.width, gy = gapValue_.height;
    Rect r = GetGeometry();
    if (cols == 0 && rows == 0)
        return;
    if (cols == 0) {
        r.width = Span(CeilDiv(n, rows), ew, gx);
        r.height = Span(rows, eh, gy);
    } else {
        r.width = Span(cols, ew, gx);
        unsigned usedRows = (rows == 0 || static_cast<unsigned long long>(rows) * cols < n) ? CeilDiv(n, cols) : rows;
        r.height = Span(usedRows, eh, gy);
    }
    // Straight to the widget: the grid's own geometry change would mark it dirty again.
    Widget::SetGeometry(r);
}

void GridLayout::PlaceElement(Widget* child, unsigned i)
{
    unsigned cols = static_cast<unsigned>(column_), rows = static_cast<unsigned>(row_);
    unsigned col, row;
    if (cols != 0) {
        col = i % cols ? i % cols : cols;
        row = (i - col) / cols + 1;
    } else if (rows != 0) {
        row = i % rows ? i % rows : rows;
        col = (i - row) / rows + 1;
    } else {
        return;
    }
    int ew = ToCoordinate(elementSize_.width), eh = ToCoordinate(elementSize_.height);
    child->SetGeometry(Rect(CellOffset(col, ew, gapValue_.width), CellOffset(row, eh, gapValue_.height), ew, eh));
}

} // namespace wui
