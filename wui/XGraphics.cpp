/*
 * Implements XGraphics on cairo and pango. The surface is made only on first use by GetSurface.
 * Each drawing call moves its rect by the innermost area on the clip stack, then opens a fresh
 * cairo context through Begin, clipped to that entry's clip; it draws and destroys the context.
 * Text goes through a pango layout built by BuildLayout, on a shared 1 by 1 scratch context when
 * only measuring. Image calls share PaintScaled, which scales a source surface to fill a
 * destination rect.
 */
#include "wui/XGraphics.h"

#include <algorithm>
#include <cairo.h>
#include <pango/pangocairo.h>

#include "wui/DrawTextFormat.h"
#include "wui/Font.h"
#include "wui/Image.h"
#include "wui/Scale9Image.h"

namespace wui {

namespace {

constexpr double Pi = 3.14159265358979323846;

void SetColor(cairo_t* cr, Color c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, ColorRed(c) / 255.0, ColorGreen(c) / 255.0, ColorBlue(c) / 255.0, alpha);
}

void RoundRectPath(cairo_t* cr, double l, double t, double r, double b, double ew, double eh)
{
    // Radii are half the ellipse size, capped at half the rect, e.g. a 100 by 20 rect with a 30 by
    // 30 ellipse gets rx 15 and ry 10; a zero or negative ellipse gives square corners.
    double rx = std::min(ew / 2, (r - l) / 2), ry = std::min(eh / 2, (b - t) / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, l, t, r - l, b - t);
        return;
    }
    cairo_new_sub_path(cr);
    // Corner centres run top-right, bottom-right, bottom-left, top-left, each with the start angle
    // of its quarter arc. The arcs therefore go clockwise, and cairo joins them with the straight
    // edges.
    const double corners[4][3] = {{r - rx, t + ry, -Pi / 2}, {r - rx, b - ry, 0}, {l + rx, b - ry, Pi / 2},
                                  {l + rx, t + ry, Pi}};
    for (const auto& c : corners) {
        cairo_save(cr);
        cairo_translate(cr, c[0], c[1]);
        // Each quarter is drawn on a unit circle scaled to rx by ry, which makes it elliptical;
        // save and restore keep that scale off the rest of the path.
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, c[2], c[2] + Pi / 2);
        cairo_restore(cr);
    }
    cairo_close_path(cr);
}

// Without the no-prefix flag "&x" shows x and "&&" shows "&".
std::string StripPrefixes(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A '&' with a character after it is skipped and the next character copied as is, while a
        // trailing '&' is dropped; e.g. "Save &As && Exit&" becomes "Save As & Exit".
        if (s[i] == '&' && i + 1 < s.size())
            ++i;
        else if (s[i] == '&')
            continue;
        out += s[i];
    }
    return out;
}

// Replaces invalid UTF-8 so pango never sees it.
std::string ValidUtf8(const std::string& s)
{
    const gchar* end = nullptr;
    if (g_utf8_validate(s.data(), static_cast<gssize>(s.size()), &end))
        return s;
    gchar* fixed = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
    std::string out(fixed);
    g_free(fixed);
    return out;
}

PangoFontDescription* StockFont()
{
    static Font font{FontDescription{}};
    return font.Handle();
}

cairo_t* ScratchContext()
{
    // A 1 by 1 surface is enough: this context is only used to create and measure layouts, never
    // drawn on.
    static cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    static cairo_t* cr = cairo_create(s);
    return cr;
}

// Owns the layout reference and drops it when it goes out of scope, so every return path in
// DrawText frees it.
struct TextLayout {
    PangoLayout* layout = nullptr;
    int width = 0;
    int height = 0;
    ~TextLayout()
    {
        if (layout)
            g_object_unref(layout);
    }
};

void BuildLayout(TextLayout& t, cairo_t* cr, const std::string& raw, const Rect& r, Font* font, unsigned format)
{
    std::string text = ValidUtf8((format & DT_NOPREFIX) ? raw : StripPrefixes(raw));
    t.layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(t.layout, font && font->Handle() ? font->Handle() : StockFont());
    if (font && font->IsUnderline()) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(t.layout, attrs);
        pango_attr_list_unref(attrs);
    }
    if (format & DT_SINGLELINE)
        pango_layout_set_single_paragraph_mode(t.layout, TRUE);
    bool ellipsis = (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0;
    // Wrapping wins over ellipsis: multi-line text with both DT_WORDBREAK and an ellipsis flag
    // wraps and is not ellipsized. A width of zero or less sets no width, so the text keeps its
    // natural size.
    if (r.width > 0 && ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))) {
        pango_layout_set_width(t.layout, r.width * PANGO_SCALE);
        pango_layout_set_wrap(t.layout, PANGO_WRAP_WORD_CHAR);
    } else if (r.width > 0 && ellipsis) {
        pango_layout_set_width(t.layout, r.width * PANGO_SCALE);
        // Path ellipsis cuts in the middle; end and word ellipsis both cut at the end.
        pango_layout_set_ellipsize(t.layout,
                                   (format & DT_PATH_ELLIPSIS) ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
    }
    pango_layout_set_text(t.layout, text.c_str(), static_cast<int>(text.size()));
    PangoRectangle logical;
    // The logical pixel extents give the size DT_CALCRECT reports and the height used for vertical
    // alignment.
    pango_layout_get_pixel_extents(t.layout, nullptr, &logical);
    t.width = logical.width;
    t.height = logical.height;
}

} // namespace

XGraphics::XGraphics(const Size& size) { Resize(size); }

XGraphics::~XGraphics()
{
    if (surface_)
        cairo_surface_destroy(surface_);
}

void XGraphics::Resize(const Size& size)
{
    // Negative sizes become zero, which GetSurface treats as having no surface.
    size_ = Size(std::max(0, size.width), std::max(0, size.height));
    RenewBitmap();
}

void XGraphics::RenewBitmap()
{
    // Allocated lazily: many windows are never drawn (tooltips, headless runs).
    if (surface_)
        cairo_surface_destroy(surface_);
    // The surface is only dropped here; GetSurface makes a new one at the current size on the next
    // draw.
    surface_ = nullptr;
}

_cairo_surface* XGraphics::GetSurface()
{
    // On failure the field stays null, so a later call tries again.
    if (!surface_ && size_.width > 0 && size_.height > 0) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size_.width, size_.height);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return nullptr;
        }
        surface_ = s;
    }
    return surface_;
}

Color XGraphics::GetPixel(int x, int y, int* alpha)
{
    if (alpha)
        *alpha = 0;
    cairo_surface_t* s = GetSurface();
    if (!s || x < 0 || y < 0 || x >= size_.width || y >= size_.height)
        return 0;
    cairo_surface_flush(s);
    // Rows are stride bytes apart, which can exceed width times four, so the row is found in bytes
    // and the pixel in 32-bit words.
    uint32_t px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
    int a = px >> 24;
    if (alpha)
        *alpha = a;
    if (a == 0)
        return 0;
    // Pixels are premultiplied, so each channel is divided back by alpha: red 64 at alpha 128
    // gives 64 * 255 / 128 = 127.
    return MakeColor(((px >> 16) & 0xFF) * 255 / a, ((px >> 8) & 0xFF) * 255 / a, (px & 0xFF) * 255 / a);
}

void XGraphics::PushClip(const Rect& r)
{
    ClipEntry e;
    if (stack_.empty()) {
        e.area = r;
        e.clip = r;
    } else {
        const ClipEntry& top = stack_.back();
        e.area = r;
        // A nested rect is relative to its parent's area, and its clip is cut down to the parent's
        // clip; e.g. (5, 5, 20, 20) inside an area at (10, 10) becomes (15, 15, 20, 20).
        e.area.Offset(top.area.x, top.area.y);
        e.clip = e.area;
        e.clip.Intersect(top.clip);
    }
    stack_.push_back(e);
}

void XGraphics::PopClip()
{
    if (!stack_.empty())
        stack_.pop_back();
}

Rect XGraphics::CurrentArea() const
{
    // With nothing pushed, the area is the whole surface at the origin.
    return stack_.empty() ? Rect(0, 0, size_.width, size_.height) : stack_.back().area;
}

Rect XGraphics::Moved(const Rect& r) const
{
    Rect a = CurrentArea();
    return Rect(r).Offset(a.x, a.y);
}

Rect XGraphics::MovedIntersected(const Rect& r) const { return Moved(r).Intersect(CurrentArea()); }

// The caller owns the returned context and must cairo_destroy it; the result is null when there is
// no surface.
_cairo* XGraphics::Begin(const Rect* extra)
{
    cairo_surface_t* s = GetSurface();
    if (!s)
        return nullptr;
    cairo_t* cr = cairo_create(s);
    if (!stack_.empty()) {
        const Rect& c = stack_.back().clip;
        cairo_rectangle(cr, c.x, c.y, std::max(0, c.width), std::max(0, c.height));
        cairo_clip(cr);
    }
    if (extra) {
        cairo_rectangle(cr, extra->x, extra->y, std::max(0, extra->width), std::max(0, extra->height));
        cairo_clip(cr);
    }
    return cr;
}

void XGraphics::FillRect(const Rect& r, Color color)
{
    Rect d = MovedIntersected(r);
    if (d.width <= 0 || d.height <= 0)
        return;
    cairo_t* cr = Begin(nullptr);
    if (!cr)
        return;
    SetColor(cr, color);
    cairo_rectangle(cr, d.x, d.y, d.width, d.height);
    cairo_fill(cr);
    cairo_destroy(cr);
}

void XGraphics::FillRoundRect(const Rect& r, int ew, int eh, Color color)
{
    Rect d = MovedIntersected(r);
    if (d.width <= 0 || d.height <= 0)
        return;
    cairo_t* cr = Begin(nullptr);
    if (!cr)
        return;
    SetColor(cr, color);
    RoundRectPath(cr, d.x, d.y, d.GetRight(), d.GetBottom(), ew, eh);
    cairo_fill(cr);
    cairo_destroy(cr);
}

void XGraphics::DrawRoundFrame(const Rect& r, int ew, int eh, int penWidth, Color color)
{
    // Not intersected here, because cutting the rect would move the frame's edges; clipping is
    // left to the context.
    Rect d = Moved(r);
    if (d.width <= 0 || d.height <= 0 || penWidth <= 0)
        return;
    cairo_t* cr = Begin(nullptr);
    if (!cr)
        return;
    SetColor(cr, color);
    cairo_set_line_width(cr, penWidth);
    // A stroke is centred on its path, so insetting by half the pen keeps the line inside the
    // rect. With pen 2 the path runs 1 pixel in, and the ellipse shrinks by 2.
    double h = penWidth / 2.0;
    RoundRectPath(cr, d.x + h, d.y + h, d.GetRight() - h, d.GetBottom() - h, std::max(0.0, ew - 2 * h),
                  std::max(0.0, eh - 2 * h));
    cairo_stroke(cr);
    cairo_destroy(cr);
}

void XGraphics::FillAlpha(const Rect& r, Color color, float opacity)
{
    // Written as !(opacity > 0), so NaN is rejected as well as zero and negative values.
    if (!(opacity > 0))
        return;
    if (opacity > 1)
        opacity = 1;
    // Truncated to a byte, e.g. 0.5 gives 127, then turned back into 0 to 1 for cairo.
    int alpha = static_cast<int>(opacity * 255);
    Rect d = MovedIntersected(r);
    if (d.width <= 0 || d.height <= 0)
        return;
    cairo_t* cr = Begin(nullptr);
    if (!cr)
        return;
    SetColor(cr, color, alpha / 255.0);
    cairo_rectangle(cr, d.x, d.y, d.width, d.height);
    cairo_fill(cr);
    cairo_destroy(cr);
}

void XGraphics::DrawText(const std::string& text, Rect& r, Font* font, Color color, unsigned format)
{
    DrawText(text.c_str(), static_cast<int>(text.size()), r, font, color, format);
}

void XGraphics::DrawText(const char* text, int length, Rect& r, Font* font, Color color, unsigned format)
{
    if (!text)
        return;
    // A negative length means the text ends at its terminating zero.
    std::string s(text, length < 0 ? std::char_traits<char>::length(text) : static_cast<size_t>(length));
    Rect d = Moved(r);
    const bool calc = (format & DT_CALCRECT) != 0;
    // Measuring needs no target, so no context is opened. DT_NOCLIP skips the extra clip to the
    // text rect, but the area clip still holds.
    cairo_t* cr = calc ? nullptr : Begin((format & DT_NOCLIP) ? nullptr : &d);
    if (!calc && !cr)
        return;
    TextLayout t;
    BuildLayout(t, cr ? cr : ScratchContext(), s, d, font, format);
    // Only r's width and height change; its origin is left as passed.
    if (calc) {
        // Reported in the caller's coordinates.
        r.width = t.width;
        r.height = t.height;
        return;
    }
    int y0 = d.y;
    // Vertical alignment applies to single-line text only, and other text starts at the top; e.g.
    // DT_VCENTER with a rect 30 high and text 14 high puts the top 8 down.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y0 = d.y + (d.height - t.height) / 2;
        else if (format & DT_BOTTOM)
            y0 = d.GetBottom() - t.height;
    }
    SetColor(cr, color);
    PangoLayoutIter* it = pango_layout_get_iter(t.layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        // Each line is placed on its own, so centred and right-aligned text aligns line by line;
        // e.g. a 40-pixel line in a 100-pixel rect starts at x + 30.
        int lineWidth = logical.width / PANGO_SCALE;
        int x = d.x;
        if (format & DT_CENTER)
            x = d.x + (d.width - lineWidth) / 2;
        else if (format & DT_RIGHT)
            x = d.GetRight() - lineWidth;
        // The baseline is measured from the top of the layout, so each line lands at its own
        // height below y0.
        double baseline = pango_layout_iter_get_baseline(it) / static_cast<double>(PANGO_SCALE);
        cairo_move_to(cr, x, y0 + baseline);
        pango_cairo_show_layout_line(cr, line);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    cairo_destroy(cr);
}

_PangoLayout* XGraphics::CreateLayout(Font* font)
{
    // Built on the shared scratch context, so the layout is tied to no single drawing call. Only
    // the font and underline are set, with no wrap or ellipsis.
    PangoLayout* layout = pango_cairo_create_layout(ScratchContext());
    pango_layout_set_font_description(layout, font && font->Handle() ? font->Handle() : StockFont());
    if (font && font->IsUnderline()) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    return layout;
}

void XGraphics::DrawLayout(_PangoLayout* layout, int x, int y, Color color, const Rect* clip)
{
    if (!layout)
        return;
    Rect c;
    if (clip) {
        c = MovedIntersected(*clip);
        if (c.width <= 0 || c.height <= 0)
            return;
    }
    cairo_t* cr = Begin(clip ? &c : nullptr);
    if (!cr)
        return;
    Rect a = CurrentArea();
    SetColor(cr, color);
    // x and y are relative to the current area, like every other drawing call.
    cairo_move_to(cr, a.x + x, a.y + y);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
}

Size XGraphics::MeasureText(const std::string& text, Font* font)
{
    // Empty text measures 0 by 0 without building a layout.
    if (text.empty())
        return Size(0, 0);
    // A zero-size rect sets no width, so the text's natural size is returned.
    Rect r;
    DrawText(text, r, font, 0, DT_CALCRECT);
    return Size(r.width, r.height);
}

bool XGraphics::DrawImage(Image* image, int x, int y, int width, int height, const Rect* clip, bool smooth)
{
    if (!image || !image->IsValid())
        return false;
    // -1 in either dimension takes the image's own size.
    if (width == -1)
        width = image->GetWidth();
    if (height == -1)
        height = image->GetHeight();
    return DrawImage(image, Rect(x, y, width, height), clip, smooth);
}

namespace {

void PaintScaled(cairo_t* cr, cairo_surface_t* src, int sw, int sh, const Rect& d, bool smooth)
{
    cairo_translate(cr, d.x, d.y);
    // Scales so the whole sw by sh source fills d, e.g. a 16-pixel image in a 48-pixel rect is
    // scaled by 3.
    cairo_scale(cr, static_cast<double>(d.width) / sw, static_cast<double>(d.height) / sh);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    // Pad extends the edge pixels outward, so filtering at the border does not blend in
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, sw, sh);
    cairo_fill(cr);
}
} // namespace

bool XGraphics::DrawImage(Image* image, const Rect& dest, const Rect* clip, bool smooth)
{
    // Returns false only for a missing or invalid image, and true even when nothing ends up
    // visible.
    if (!image || !image->IsValid())
        return false;
    Rect d = Moved(dest);
    // Without a clip, the destination itself is the clip, cut to the current area.
    Rect c = MovedIntersected(clip ? *clip : dest);
    if (d.width <= 0 || d.height <= 0 || c.width <= 0 || c.height <= 0)
        return true;
    cairo_t* cr = Begin(&c);
    if (!cr)
        return true;
    PaintScaled(cr, image->Surface(), image->GetWidth(), image->GetHeight(), d, smooth);
    cairo_destroy(cr);
    return true;
}

void XGraphics::DrawImageCropped(Image* image, const Rect& s, const Rect* size, const Rect& dest)
{
    if (!image || !image->IsValid())
        return;
    // size, when given, overrides the source width and height; the crop starts at the source's
    // top-left either way.
    int w = size ? size->width : s.width, h = size ? size->height : s.height;
    std::unique_ptr<Image> part = image->Crop(s.x, s.y, s.x + w, s.y + h);
    if (!part->IsValid())
        return;
    Rect d = MovedIntersected(dest);
    if (d.width <= 0 || d.height <= 0)
        return;
    cairo_t* cr = Begin(&d);
    if (!cr)
        return;
    PaintScaled(cr, part->OpaqueSurface(), part->GetWidth(), part->GetHeight(), d, false);
    cairo_destroy(cr);
}

bool XGraphics::StretchImage(Image* image, const Rect& dest)
{
    if (!image || !image->IsValid())
        return false;
    // Only moved, not intersected; Begin supplies the area clip, so the full stretch is kept and
    // its edges are clipped.
    Rect d = Moved(dest);
    if (d.width <= 0 || d.height <= 0)
        return true;
    cairo_t* cr = Begin(nullptr);
    if (!cr)
        return true;
    PaintScaled(cr, image->OpaqueSurface(), image->GetWidth(), image->GetHeight(), d, false);
    cairo_destroy(cr);
    return true;
}

void XGraphics::DrawScale9(Scale9Image* nine, int x, int y, int w, int h)
{
    if (!nine)
        return;
    auto piece = [nine](Scale9Image::Piece p) -> Image* {
        Image* i = nine->GetPiece(p);
        return i && i->IsValid() ? i : nullptr;
    };
    // Centre first, edges next and corners last, so each corner is drawn over the edge and centre
    // pieces below it; edges stretch along the full length of their side.
    if (Image* c = piece(Scale9Image::Center))
        StretchImage(c, Rect(x, y, w, h));
    if (Image* l = piece(Scale9Image::Left))
        StretchImage(l, Rect(x, y, l->GetWidth(), h));
    if (Image* r = piece(Scale9Image::Right))
        StretchImage(r, Rect(x + w - r->GetWidth(), y, r->GetWidth(), h));
    if (Image* t = piece(Scale9Image::Top))
        StretchImage(t, Rect(x, y, w, t->GetHeight()));
    if (Image* b = piece(Scale9Image::Bottom))
        StretchImage(b, Rect(x, y + h - b->GetHeight(), w, b->GetHeight()));
    if (Image* i = piece(Scale9Image::TopLeft))
        DrawImage(i, x, y);
    if (Image* i = piece(Scale9Image::TopRight))
        DrawImage(i, x + w - i->GetWidth(), y);
    if (Image* i = piece(Scale9Image::BottomLeft))
        DrawImage(i, x, y + h - i->GetHeight());
    if (Image* i = piece(Scale9Image::BottomRight))
        DrawImage(i, x + w - i->GetWidth(), y + h - i->GetHeight());
}

} // namespace wui
