/*
 * Helpers the stock components call while drawing: style and font come from the GUI manager's
 * theme, falling back to a default style or the component's own font without a manager, and
 * outlines and arrows are built from plain rectangle fills.
 */
#include "clan/StockDrawing.h"

#include "clan/Canvas.h"
#include "clan/Font.h"
#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"

#include <algorithm>

namespace clan {
namespace stock {

ThemeStyle style(const GUIComponent& c, const std::vector<std::string>& states) {
    std::vector<std::string> all = states;
    // A disabled component gets the "disabled" state added to whatever states the caller passed.
    if (!c.is_enabled()) all.push_back("disabled");
    return c.get_gui_manager() ? c.get_gui_manager()->get_theme().get_style(c, all) : ThemeStyle();
}

Font font(const GUIComponent& c, const ThemeStyle& style) {
    return c.get_gui_manager() ? c.get_gui_manager()->get_theme().get_font(style) : c.get_font();
}

Colorf background(const ThemeStyle& style, const Colorf& fallback) {
    return style.has_background ? style.background : fallback;
}

Colorf disabled_text(const GUIComponent& c) {
    const Colorf disabled = style(c, {"disabled"}).color;
    // A theme with no distinct disabled colour matches the plain style's colour, and then the
    // border grey stands in.
    return disabled == style(c).color ? kBorder : disabled;
}

void selection_colors(const GUIComponent& c, Colorf& background, Colorf& text) {
    const ThemeStyle selected = style(c, {"selected"});
    background = selected.has_background ? selected.background : kHighlight;
    // Both colours come from the style only when it sets a background, so a theme's selected
    // background is never paired with the stock highlight text.
    text = selected.has_background ? selected.color : kHighlightText;
}

void frame(Canvas& canvas, const Rect& r, const Colorf& color) {
    if (r.is_empty()) return;
    const Rectf f(r);
    canvas.fill_rect(Rectf(f.left, f.top, f.right, f.top + 1), color);
    canvas.fill_rect(Rectf(f.left, f.bottom - 1, f.right, f.bottom), color);
    canvas.fill_rect(Rectf(f.left, f.top + 1, f.left + 1, f.bottom - 1), color);
    canvas.fill_rect(Rectf(f.right - 1, f.top + 1, f.right, f.bottom - 1), color);
}

void arrow(Canvas& canvas, const Rect& box, Arrow direction, const Colorf& color) {
    // Rows (or columns) one pixel deep, narrowing towards the point.
    const int size = std::max(1, std::min(box.get_width(), box.get_height()) / 3);
    const Point c = box.get_center();
    for (int i = 0; i < size; ++i) {
        // Up and left start at the point; down and right end there.
        const bool from_point = direction == Arrow::up || direction == Arrow::left;
        // With a 12x12 box, size is 4 and at runs -2..1; an up arrow's rows are 1, 3, 5, 7 pixels
        // wide going down, a down arrow's the reverse.
        const int half = from_point ? i : size - 1 - i;
        const int at = -size / 2 + i;
        if (direction == Arrow::up || direction == Arrow::down)
            canvas.fill_rect(Rect(c.x - half, c.y + at, c.x + half + 1, c.y + at + 1), color);
        else
            canvas.fill_rect(Rect(c.x + at, c.y - half, c.x + at + 1, c.y + half + 1), color);
    }
}

// Height 20, font height 14 and ascent 11 give top + 3 + 11; integer halving drops an odd leftover
// pixel.
int baseline(const Font& font, int top, int height) { return top + (height - font.get_height()) / 2 + font.get_ascent(); }

} // namespace stock
} // namespace clan
