/*
 * Implements a region as a map from row y to that row's spans. Each span is half-open [x0, x1),
 * the spans are sorted and do not overlap, and rows with no spans are not stored. The builders
 * fill rows directly, Union and AddSpan combine rows through Merge, and Subtract trims rows
 * through Cut and drops rows left empty. GetBounds, equality and ToRects rely on this form. Sorted
 * spans give each row's extent from its first and last span, and joining touching spans keeps a
 * single representation per pixel set.
 */
#include "wui/Region.h"

#include <algorithm>
#include <cmath>

namespace wui {

Region Region::FromRect(const Rect& r)
{
    Region g;
    // A zero or negative side gives the empty region.
    if (r.width <= 0 || r.height <= 0)
        return g;
    for (int y = r.y; y < r.GetBottom(); ++y)
        g.rows_[y] = {{r.x, r.GetRight()}};
    return g;
}

Region Region::FromRoundRect(int left, int top, int right, int bottom, int ew, int eh)
{
    Region g;
    if (right <= left || bottom <= top)
        return g;
    // The corner ellipse is clamped to the rectangle's size and halved into radii; a non-positive
    // ellipse size leaves the corners square.
    double rx = std::max(0, std::min(ew, right - left)) / 2.0;
    double ry = std::max(0, std::min(eh, bottom - top)) / 2.0;
    for (int y = top; y < bottom; ++y) {
        double inset = 0;
        if (rx > 0 && ry > 0) {
            double cy = y + 0.5;
            double dy = 0;
            if (cy < top + ry)
                dy = top + ry - cy;
            else if (cy > bottom - ry)
                dy = cy - (bottom - ry);
            if (dy > 0) {
                // Each row is tested at its centre, and inset is how far the ellipse lies inside
                // the edge at vertical distance dy from the corner centre. With a 10 by 10 ellipse
                // and top 0, row 0 has dy 4.5, t 0.19 and inset 5 - 5*0.436 ≈ 2.82, which rounds
                // to 3.
                double t = 1.0 - (dy * dy) / (ry * ry);
                inset = rx - rx * std::sqrt(std::max(0.0, t));
            }
        }
        int x0 = left + static_cast<int>(std::lround(inset));
        int x1 = right - static_cast<int>(std::lround(inset));
        // Rows narrowed to nothing are skipped, which keeps empty rows out of the map.
        if (x1 > x0)
            g.rows_[y] = {{x0, x1}};
    }
    return g;
}

Region::Spans Region::Merge(const Spans& a, const Spans& b)
{
    Spans all(a);
    all.insert(all.end(), b.begin(), b.end());
    std::sort(all.begin(), all.end());
    Spans out;
    for (const auto& s : all) {
        // Touching spans join as well as overlapping ones: [0,5) and [5,8) become [0,8).
        if (!out.empty() && s.first <= out.back().second)
            out.back().second = std::max(out.back().second, s.second);
        else
            out.push_back(s);
    }
    return out;
}

Region::Spans Region::Cut(const Spans& a, const Spans& b)
{
    Spans out;
    // x walks each span of a, emitting the gap before each cutter in b and jumping past it, so b
    // must be sorted. [0,10) cut by [2,4) and [6,8) gives [0,2), [4,6), [8,10).
    for (auto s : a) {
        int x = s.first;
        for (const auto& c : b) {
            if (c.second <= x || c.first >= s.second)
                continue;
            if (c.first > x)
                out.emplace_back(x, c.first);
            x = std::max(x, c.second);
            if (x >= s.second)
                break;
        }
        if (x < s.second)
            out.emplace_back(x, s.second);
    }
    return out;
}

void Region::AddSpan(int y, int x0, int x1)
{
    // An empty or reversed span adds nothing, so it never creates an empty row.
    if (x1 <= x0)
        return;
    rows_[y] = Merge(rows_[y], {{x0, x1}});
}

void Region::Union(const Region& other)
{
    for (const auto& r : other.rows_)
        rows_[r.first] = Merge(rows_[r.first], r.second);
}

void Region::Subtract(const Region& other)
{
    for (const auto& r : other.rows_) {
        auto it = rows_.find(r.first);
        if (it == rows_.end())
            continue;
        it->second = Cut(it->second, r.second);
        if (it->second.empty())
            rows_.erase(it);
    }
}

void Region::Offset(int dx, int dy)
{
    // A new map is built because every key changes.
    std::map<int, Spans> moved;
    for (auto& r : rows_) {
        Spans s = r.second;
        for (auto& p : s) {
            p.first += dx;
            p.second += dx;
        }
        moved[r.first + dy] = std::move(s);
    }
    rows_ = std::move(moved);
}

bool Region::Contains(const Point& p) const
{
    auto it = rows_.find(p.y);
    if (it == rows_.end())
        return false;
    for (const auto& s : it->second)
        if (p.x >= s.first && p.x < s.second)
            return true;
    return false;
}

Rect Region::GetBounds() const
{
    if (rows_.empty())
        return Rect();
    // Since rows are non-empty with sorted spans, front().first and back().second give each row's
    // extent.
    int x0 = rows_.begin()->second.front().first;
    int x1 = rows_.begin()->second.back().second;
    for (const auto& r : rows_) {
        x0 = std::min(x0, r.second.front().first);
        x1 = std::max(x1, r.second.back().second);
    }
    int y0 = rows_.begin()->first;
    // The last row is included, so the bottom is one past its y.
    int y1 = rows_.rbegin()->first + 1;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

std::vector<Rect> Region::ToRects() const
{
    std::vector<Rect> out;
    auto it = rows_.begin();
    while (it != rows_.end()) {
        int y0 = it->first;
        const Spans& spans = it->second;
        auto next = std::next(it);
        int y1 = y0 + 1;
        // Consecutive rows with identical spans grow one band, and each span of the band becomes
        // one rectangle. Rows 0..2 each holding [0,10) give the single rectangle (0,0,10,3).
        while (next != rows_.end() && next->first == y1 && next->second == spans) {
            ++y1;
            ++next;
        }
        for (const auto& s : spans)
            out.emplace_back(s.first, y0, s.second - s.first, y1 - y0);
        it = next;
    }
    return out;
}

} // namespace wui
