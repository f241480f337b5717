#pragma once
#include <map>
#include <utility>
#include <vector>

#include "wui/Rect.h"

namespace wui {

// A set of pixels kept as sorted spans per row; what window shapes are made of.
class Region {
public:
    Region() = default;
    static Region FromRect(const Rect& r);
    // A rectangle (left, top, right, bottom) with elliptic corners of the given
    // ellipse width and height.
    static Region FromRoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

    void Union(const Region& other);
    void Subtract(const Region& other);
    void Offset(int dx, int dy);
    // Adds the span [x0, x1) of row y.
    void AddSpan(int y, int x0, int x1);

    bool Contains(const Point& p) const;
    bool IsEmpty() const { return rows_.empty(); }
    Rect GetBounds() const;
    // Rows with equal spans merged into rectangles.
    std::vector<Rect> ToRects() const;
    bool operator==(const Region& o) const { return rows_ == o.rows_; }

private:
    using Spans = std::vector<std::pair<int, int>>;
    static Spans Merge(const Spans& a, const Spans& b);
    static Spans Cut(const Spans& a, const Spans& b);
    std::map<int, Spans> rows_;
};

} // namespace wui
