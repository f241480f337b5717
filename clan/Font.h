#pragma once
#include "clan/Color.h"
#include "clan/PixelBuffer.h"
#include "clan/Rect.h"
#include <memory>
#include <string>

namespace clan {

class Canvas;
class ResourceManager;

struct FontDescription {
    std::string typeface;  // "宋体", "黑体", "微软雅黑", "粗体" or a fontconfig family
    int height = 12;       // pixels
    int weight = 400;      // 700 and above draws bold
    bool italic = false;
};

// A TrueType font found through fontconfig. The Chinese typefaces the layouts
// name resolve to the installed CJK font. Works without a display.
// A handle: copies share the font.
class Font {
public:
    Font() = default;
    Font(Canvas& canvas, const std::string& typeface, int height);
    Font(Canvas& canvas, const FontDescription& desc);
    explicit Font(const FontDescription& desc);
    // A <font> resource; an unknown name gives an empty font and a logged line.
    static Font resource(Canvas& canvas, const std::string& name, const ResourceManager& resources);

    bool is_null() const;
    const FontDescription& get_description() const;
    std::string get_file_path() const;

    // Width of the text's advance and the font's line height.
    Size get_text_size(Canvas& canvas, const std::string& text) const;
    Size get_text_size(const std::string& text) const;
    int get_ascent() const;
    int get_descent() const;
    int get_height() const; // line height

    // (x, y) is the start of the baseline.
    void draw_text(Canvas& canvas, float x, float y, const std::string& text, const Colorf& color = Colorf::white()) const;
    void draw_text(Canvas& canvas, const Pointf& pos, const std::string& text, const Colorf& color = Colorf::white()) const {
        draw_text(canvas, pos.x, pos.y, text, color);
    }

    // The text as pixels, the top of the line box at row 0 (back ends use this).
    PixelBuffer render_text(const std::string& text, const Color& color) const;

    // The font file a typeface resolves to; empty when none is installed.
    static std::string find_font_file(const std::string& typeface, bool bold);
    // The same, but a file whose glyphs cover the text's characters wins over
    // the typeface's name.
    static std::string find_font_file_for(const std::string& typeface, const std::string& text, bool bold);

    bool operator==(const Font& o) const { return impl_ == o.impl_; }

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace clan
