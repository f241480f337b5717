#include "wui/Font.h"

#include <cstdlib>
#include <pango/pango.h>

namespace wui {

namespace {
// What the stock dialog font is on this desktop.
const char* const StockFace = "Sans";
const int StockPixelSize = 12;
// Faces the descriptions name, with a CJK face that Debian ships behind them.
const char* const CjkFallback = ",WenQuanYi Micro Hei,Noto Sans CJK SC,Sans";
} // namespace

int CharsetValue(int code)
{
    static const int values[] = {1, 0, 186, 136, 238, 134, 161, 129, 77, 255,
                                 204, 128, 2, 162, 163, 130, 178, 177, 222};
    if (code < 0 || code >= static_cast<int>(sizeof values / sizeof values[0]))
        return 1;
    return values[code];
}

Font::~Font()
{
    if (handle_)
        pango_font_description_free(handle_);
}

void Font::Create(const FontDescription& d)
{
    if (handle_)
        pango_font_description_free(handle_);
    description_ = d;
    handle_ = pango_font_description_new();
    std::string family = d.faceName.empty() ? std::string(StockFace) : d.faceName;
    family += CjkFallback;
    pango_font_description_set_family(handle_, family.c_str());
    int px = d.height == 0 ? StockPixelSize : std::abs(d.height);
    // Cap absurd sizes from files: pango would lay out megapixel glyphs.
    if (px > 512)
        px = 512;
    pixelSize_ = px;
    pango_font_description_set_absolute_size(handle_, px * PANGO_SCALE);
    int weight = d.weight <= 0 ? 400 : d.weight > 1000 ? 1000 : d.weight;
    pango_font_description_set_weight(handle_, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(handle_, d.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    underline_ = d.underline;
}

} // namespace wui
