#include "wui/GridLayout.h"

namespace wui {

namespace {

unsigned CeilDiv(unsigned a, unsigned b) { return a / b + (a % b ? 1 : 0); }

// Extent of n cells of size e with gaps g between them and around the edges.
int Span(unsigned n, int e, int g) { return static_cast<int>(n) * e + static_cast<int>(n + 1) * g; }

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
        unsigned usedRows = (rows == 0 || rows * cols < n) ? CeilDiv(n, cols) : rows;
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
    int ew = elementSize_.width, eh = elementSize_.height;
    int c = static_cast<int>(col), r = static_cast<int>(row);
    child->SetGeometry(Rect((c - 1) * ew + c * gapValue_.width, (r - 1) * eh + r * gapValue_.height, ew, eh));
}

} // namespace wui
