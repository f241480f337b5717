#pragma once
#include <string>

struct _PangoFontDescription;

namespace wui {

struct FontDescription {
    std::string faceName;
    int height = 0;
    int averageWidth = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    bool fixedPitch = false;
    bool antiAlias = true;
    bool subpixel = true;
    int charset = 0;
};

// Character set codes of FontDescription::charset and the platform value each
// stands for (pango picks glyphs by coverage, so the value is informative).
int CharsetValue(int code);

// One font, laid out with pango. Heights follow the usual rule: positive is the
// cell height, negative the character height, both in pixels.
class Font {
public:
    Font() = default;
    explicit Font(const FontDescription& description) { Create(description); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    virtual ~Font();

    void Create(const FontDescription& description);
    // Null until created.
    _PangoFontDescription* Handle() const { return handle_; }
    bool IsUnderline() const { return underline_; }
    int PixelSize() const { return pixelSize_; }
    // What the font was made from.
    const FontDescription& GetDescription() const { return description_; }

private:
    FontDescription description_;
    _PangoFontDescription* handle_ = nullptr;
    bool underline_ = false;
    int pixelSize_ = 0;
};

} // namespace wui
