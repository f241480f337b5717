#pragma once
#include "clan/Color.h"
#include "clan/Rect.h"
#include <cstdint>
#include <string>

namespace clan {
class Canvas;
class Font;
class Image;
} // namespace clan

// Free drawing helpers over the canvas. Alignment codes 0 to 8 run row by row
// from the top-left (0 top-left, 4 centre, 8 bottom-right); horizontally
// 0/3/6 are left and 2/5/8 right, vertically 0/1/2 top and 6/7/8 bottom, and
// anything else (also codes outside 0..8) is centred. Halvings truncate.
// Nothing is drawn for an empty image (or font).

// Three cells side by side: the ends at natural size, the middle stretched;
// drawn at the image's height whatever the rectangle's.
void DrawImage3Slice(clan::Canvas& canvas, const clan::Image& image, const clan::Rect& rect);
// A 3 x 3 grid: corners at natural size, edges stretched along one axis, the
// centre both ways (only when the rectangle is wider and taller than two cells).
void DrawImage9Slice(clan::Canvas& canvas, const clan::Image& image, const clan::Rect& rect);

// A value from a strip of twelve cells (digits 0-9, plus, minus). A negative
// value always shows its minus sign.
void DrawNumber(clan::Canvas& canvas, const clan::Image& digits, int32_t value, int x, int y, int align,
                bool show_sign);
// As DrawNumber with at least min_digits digits (leading zeros).
void DrawNumberPadded(clan::Canvas& canvas, const clan::Image& digits, int32_t value, int x, int y, int align,
                      bool show_sign, int min_digits);

// The code's point of the text's box lies on (x, y).
void DrawTextAt(clan::Canvas& canvas, const clan::Font& font, const std::string& text, int x, int y, int align,
                const clan::Color& color);
// The text aligned inside the rectangle.
void DrawTextInRect(clan::Canvas& canvas, const clan::Font& font, const std::string& text, const clan::Rect& rect,
                    int align, const clan::Color& color);
