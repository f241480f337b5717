#pragma once
#include "wui/Layout.h"

namespace wui {

// Places its children in equal cells with gaps and sizes itself to the grid.
class GridLayout : public Layout {
public:
    explicit GridLayout(Widget* parent = nullptr);

    // No grid or cell position goes past this many pixels either way: far
    // beyond any screen, and small enough that sums of positions fit an int.
    static constexpr int MaxExtent = 1 << 20;

    void SetColumn(int n);
    void SetRow(int n);
    void SetElementSize(const Size& size);
    void SetGapValue(int x, int y);
    int GetColumn() const { return column_; }
    int GetRow() const { return row_; }
    Size GetElementSize() const { return elementSize_; }
    Size GetGapValue() const { return gapValue_; }

    void DoLayout() override;

private:
    void ComputeGridSize(unsigned count);
    void PlaceElement(Widget* child, unsigned index);

    int column_ = 0;
    int row_ = 0;
    Size elementSize_;
    Size gapValue_;
};

} // namespace wui
