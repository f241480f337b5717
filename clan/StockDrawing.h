#pragma once
#include "clan/Color.h"
#include "clan/GUITheme.h"
#include "clan/Rect.h"
#include <string>
#include <vector>

namespace clan {

class Canvas;
class Font;
class GUIComponent;

// What the stock components share when they draw: their theme style, the
// colours used where the theme gives none, and shapes the canvas lacks.
namespace stock {

constexpr Colorf kFace(0.85f, 0.85f, 0.85f, 1);      // buttons, bars, headers
constexpr Colorf kFacePressed(0.65f, 0.65f, 0.65f, 1);
constexpr Colorf kField(1, 1, 1, 1);                 // text and list areas
constexpr Colorf kBorder(0.45f, 0.45f, 0.45f, 1);
constexpr Colorf kMark(0.15f, 0.15f, 0.15f, 1);      // arrows, radio dots
constexpr Colorf kHighlight(0.2f, 0.4f, 0.75f, 1);   // selection, progress
constexpr Colorf kHighlightText(1, 1, 1, 1);
constexpr Colorf kHover(0.75f, 0.82f, 0.95f, 1);

// The style the manager's theme gives c (defaults without a manager).
ThemeStyle style(const GUIComponent& c, const std::vector<std::string>& states = {});
Font font(const GUIComponent& c, const ThemeStyle& style);
Colorf background(const ThemeStyle& style, const Colorf& fallback);
// The ":disabled" style's colour for a disabled part, grey when the theme
// gives it the same colour as the enabled one.
Colorf disabled_text(const GUIComponent& c);
// The ":selected" style's background and colour, else the highlight pair.
void selection_colors(const GUIComponent& c, Colorf& background, Colorf& text);

// A one-pixel outline just inside r.
void frame(Canvas& canvas, const Rect& r, const Colorf& color);
enum class Arrow { up, down, left, right };
// A small triangle centred in box.
void arrow(Canvas& canvas, const Rect& box, Arrow direction, const Colorf& color);
// The baseline that centres one line of the font in [top, top + height).
int baseline(const Font& font, int top, int height);

} // namespace stock
} // namespace clan
