/*
 * Draws stretched image slices, numbers from a digit strip, and aligned text. Each public function
 * turns an alignment code into a start, middle or end side on each axis, computes a top-left from
 * it, and hands the pieces to draw_cell or draw_text_box.
 */
#include "ui/DrawHelpers.h"

#include "clan/Canvas.h"
#include "clan/Font.h"
#include "clan/Image.h"

namespace {

const int kDigitCells = 12;
const int kPlusCell = 10;
const int kMinusCell = 11;

enum class Side { start, middle, end };

Side horizontal(int align) {
    if (align == 0 || align == 3 || align == 6) return Side::start;
    if (align == 2 || align == 5 || align == 8) return Side::end;
    return Side::middle;
}

Side vertical(int align) {
    if (align == 0 || align == 1 || align == 2) return Side::start;
    if (align == 6 || align == 7 || align == 8) return Side::end;
    return Side::middle;
}

// One cell; a destination of zero or negative size draws nothing (it must not mirror).
void draw_cell(clan::Canvas& canvas, const clan::Image& image, int sx, int sy, int sw, int sh, int dx, int dy, int dw,
               int dh) {
    // A 3-slice rectangle narrower than two end cells gives the middle a negative width; that cell
    // is skipped here, while the two ends overlap.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    image.draw(canvas, clan::Rect(clan::Point(sx, sy), clan::Size(sw, sh)), clan::Rect(clan::Point(dx, dy), clan::Size(dw, dh)));
}

void draw_text_box(clan::Canvas& canvas, const clan::Font& font, const std::string& text, int left, int top,
                   const clan::Color& color) {
    // The font draws from the baseline, so the top of the box moves down by the ascent.
    const int baseline = top + font.get_ascent();
    font.draw_text(canvas, float(left), float(baseline), text, clan::Colorf(color));
}

} // namespace

void DrawImage3Slice(clan::Canvas& canvas, const clan::Image& image, const clan::Rect& rect) {
    if (image.is_null()) return;
    // Each cell is a third of the image, truncated: a 30-wide image on a 100-wide rectangle draws
    // 10-wide ends at left and at right - 10, and stretches the middle to 80.
    const int cw = image.get_width() / 3, h = image.get_height();
    const int width = rect.get_width();
    draw_cell(canvas, image, 0, 0, cw, h, rect.left, rect.top, cw, h);
    draw_cell(canvas, image, cw, 0, cw, h, rect.left + cw, rect.top, width - 2 * cw, h);
    draw_cell(canvas, image, 2 * cw, 0, cw, h, rect.right - cw, rect.top, cw, h);
}

void DrawImage9Slice(clan::Canvas& canvas, const clan::Image& image, const clan::Rect& rect) {
    if (image.is_null()) return;
    const int cw = image.get_width() / 3, ch = image.get_height() / 3;
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const int w = rect.get_width(), h = rect.get_height();
    draw_cell(canvas, image, 0, 0, cw, ch, l, t, cw, ch);
    draw_cell(canvas, image, cw, 0, cw, ch, l + cw, t, w - 2 * cw, ch);
    draw_cell(canvas, image, 2 * cw, 0, cw, ch, r - cw, t, cw, ch);
    draw_cell(canvas, image, 0, ch, cw, ch, l, t + ch, cw, h - 2 * ch);
    draw_cell(canvas, image, 2 * cw, ch, cw, ch, r - cw, t + ch, cw, h - 2 * ch);
    draw_cell(canvas, image, 0, 2 * ch, cw, ch, l, b - ch, cw, ch);
    draw_cell(canvas, image, cw, 2 * ch, cw, ch, l + cw, b - ch, w - 2 * cw, ch);
    draw_cell(canvas, image, 2 * cw, 2 * ch, cw, ch, r - cw, b - ch, cw, ch);
    // The centre is stretched both ways to fill what the corners and edges leave.
    if (2 * cw < w && 2 * ch < h) draw_cell(canvas, image, cw, ch, cw, ch, l + cw, t + ch, w - 2 * cw, h - 2 * ch);
}

void DrawNumberPadded(clan::Canvas& canvas, const clan::Image& digits, int32_t value, int x, int y, int align,
                      bool show_sign, int min_digits) {
    if (digits.is_null()) return;
    // The strip holds twelve equal cells, and cell k starts at k * cw.
    const int cw = digits.get_width() / kDigitCells, ch = digits.get_height();
    const bool negative = value < 0;
    if (negative) show_sign = true;
    // 64 bits: the magnitude of INT32_MIN does not fit in 32.
    const int64_t magnitude = negative ? -int64_t(value) : int64_t(value);
    int n = 1;
    // Counts the digits of the magnitude; zero still takes one cell.
    for (int64_t m = magnitude; m >= 10; m /= 10) ++n;
    if (min_digits > 0 && n < min_digits) n = min_digits;
    const int cells = n + (show_sign ? 1 : 0);

    int cx = 0;
    switch (horizontal(align)) {
    // cx is the rightmost cell, and digits are drawn right to left, lowest first. For -42 with cw
    // 10, x 100 and a left code there are three cells and cx is 120, so 2 is drawn at 120, 4 at
    // 110 and the minus at 100.
    case Side::start: cx = x + cells * cw - cw; break;
    // Right-aligned: the last cell ends at x.
    case Side::end: cx = x - cw; break;
    case Side::middle: cx = x + (cells * cw) / 2 - cw; break;
    }
    int top = 0;
    switch (vertical(align)) {
    case Side::start: top = y; break;
    case Side::end: top = y - ch; break;
    case Side::middle: top = y - ch / 2; break;
    }
    int64_t m = magnitude;
    // Beyond the value's own digits m is zero, so the padding draws zero cells.
    for (int i = 0; i < n; ++i) {
        const int d = int(m % 10);
        m /= 10;
        draw_cell(canvas, digits, d * cw, 0, cw, ch, cx, top, cw, ch);
        cx -= cw;
    }
    // The sign takes the cell to the left of the highest digit.
    if (show_sign) draw_cell(canvas, digits, (negative ? kMinusCell : kPlusCell) * cw, 0, cw, ch, cx, top, cw, ch);
}

void DrawNumber(clan::Canvas& canvas, const clan::Image& digits, int32_t value, int x, int y, int align,
                bool show_sign) {
    DrawNumberPadded(canvas, digits, value, x, y, align, show_sign, 0);
}

void DrawTextAt(clan::Canvas& canvas, const clan::Font& font, const std::string& text, int x, int y, int align,
                const clan::Color& color) {
    if (font.is_null()) return;
    const clan::Size s = font.get_text_size(canvas, text);
    // Uses the measured text size; a centred box starts half its width, truncated, before x.
    const int left = horizontal(align) == Side::start ? x : horizontal(align) == Side::end ? x - s.width : x - s.width / 2;
    const int top = vertical(align) == Side::start ? y : vertical(align) == Side::end ? y - s.height : y - s.height / 2;
    draw_text_box(canvas, font, text, left, top, color);
}

void DrawTextInRect(clan::Canvas& canvas, const clan::Font& font, const std::string& text, const clan::Rect& rect,
                    int align, const clan::Color& color) {
    if (font.is_null()) return;
    const clan::Size s = font.get_text_size(canvas, text);
    // The middle is the truncated midpoint of the rectangle's edges.
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const int left = horizontal(align) == Side::start ? rect.left
                     : horizontal(align) == Side::end ? rect.right - s.width
                                                      : cx - s.width / 2;
    const int top = vertical(align) == Side::start ? rect.top
                    : vertical(align) == Side::end ? rect.bottom - s.height
                                                   : cy - s.height / 2;
    draw_text_box(canvas, font, text, left, top, color);
}
