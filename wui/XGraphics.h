#pragma once
#include <string>
#include <vector>

#include "wui/Color.h"
#include "wui/Rect.h"

struct _cairo;
struct _cairo_surface;
struct _PangoLayout;

namespace wui {

class Font;
class Image;
class Scale9Image;

// The toolkit's drawing surface: a cairo image in memory with a stack of
// nested areas. Drawing is relative to the innermost area and clipped to it.
class XGraphics {
public:
    explicit XGraphics(const Size& size);
    XGraphics(const XGraphics&) = delete;
    XGraphics& operator=(const XGraphics&) = delete;
    virtual ~XGraphics();

    void Resize(const Size& size);
    // A fresh, cleared bitmap of the same size.
    void RenewBitmap();
    const Size& GetSize() const { return size_; }
    // The pixels (ARGB32, premultiplied); made on first use. Null for an empty size.
    _cairo_surface* GetSurface();
    // Colour of one surface pixel, for checks; alpha through the pointer.
    Color GetPixel(int x, int y, int* alpha = nullptr);

    void PushClip(const Rect& r);
    void PopClip();
    Rect CurrentArea() const;
    size_t ClipDepth() const { return stack_.size(); }

    void FillRect(const Rect& r, Color color);
    void FillRect(int x, int y, int width, int height, Color color) { FillRect(Rect(x, y, width, height), color); }
    void FillRoundRect(const Rect& r, int ellipseWidth, int ellipseHeight, Color color);
    void DrawRoundFrame(const Rect& r, int ellipseWidth, int ellipseHeight, int penWidth, Color color);
    void FillAlpha(const Rect& r, Color color, float opacity);
    void DrawText(const char* text, int length, Rect& r, Font* font, Color color, unsigned format);
    void DrawText(const std::string& text, Rect& r, Font* font, Color color, unsigned format);
    Size MeasureText(const std::string& text, Font* font);
    // A pango layout in a font, laid out as DrawText lays text out; for
    // widgets that keep their own (the caller unrefs it).
    static _PangoLayout* CreateLayout(Font* font);
    // Draws a layout with its top-left at (x, y), clipped to clip when given.
    void DrawLayout(_PangoLayout* layout, int x, int y, Color color, const Rect* clip = nullptr);
    bool DrawImage(Image* image, int x, int y, int width = -1, int height = -1, const Rect* clip = nullptr,
                   bool smooth = false);
    bool DrawImage(Image* image, const Rect& dest, const Rect* clip, bool smooth);
    void DrawImageCropped(Image* image, const Rect& source, const Rect* size, const Rect& dest);
    bool StretchImage(Image* image, const Rect& dest);
    void DrawScale9(Scale9Image* nine, int x, int y, int width, int height);

private:
    struct ClipEntry {
        Rect clip;
        Rect area;
    };
    // A cairo context clipped to the innermost area (and to extra when given).
    _cairo* Begin(const Rect* extra);
    Rect Moved(const Rect& r) const;
    Rect MovedIntersected(const Rect& r) const;

    Size size_;
    _cairo_surface* surface_ = nullptr;
    std::vector<ClipEntry> stack_;
};

} // namespace wui
