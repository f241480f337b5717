/*
 * Keeps a picture as premultiplied float RGBA and paints into it. Fill supersamples a shape test
 * over a clipped bounding box and hands each pixel's coverage to Blend; Ellipse and Triangle both
 * reach Blend through Fill. Blit, BlitScaled and Text lay other pixels over the picture with the
 * premultiplied over rule, and Text first renders through Pango and Cairo into a scratch surface
 * the size of the canvas. Trimmed and Silhouette build new canvases from this one. SavePng divides
 * alpha back out into 8-bit RGBA and writes the PNG through ReplaceFile.
 */
#include "ArtCanvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <pango/pangocairo.h>

#include "tools/ReplaceFile.h"

#include <algorithm>
#include <cmath>

namespace {
// Samples per pixel along each axis, so Fill tests 4 x 4 = 16 points and coverage moves in steps
// of 1/16.
constexpr int kSamples = 4;

// True when the point lies inside the triangle or on its edge, for either winding. Each edge
// function gives the point's side of one edge, and the point is outside only when the signs
// disagree.
bool Inside(float px, float py, float x0, float y0, float x1, float y1, float x2, float y2)
{
    auto edge = [](float ax, float ay, float bx, float by, float x, float y) {
        return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    };
    const float d0 = edge(x0, y0, x1, y1, px, py), d1 = edge(x1, y1, x2, y2, px, py), d2 = edge(x2, y2, x0, y0, px, py);
    const bool neg = d0 < 0 || d1 < 0 || d2 < 0, pos = d0 > 0 || d1 > 0 || d2 > 0;
    return !(neg && pos);
}
} // namespace

// Starts fully transparent, with four zero floats per pixel stored row by row.
ArtCanvas::ArtCanvas(int width, int height) : width_(width), height_(height), rgba_(size_t(width * height) * 4, 0.f) {}

// Lays a straight colour over one pixel with premultiplied over, and coverage scales its alpha.
// For example, c.a 1 at coverage 0.5 over a clear pixel stores half the colour with alpha 0.5.
// Pixels off the canvas and zero coverage are ignored.
void ArtCanvas::Blend(int x, int y, const ArtColor& c, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    float* p = &rgba_[size_t(y * width_ + x) * 4];
    const float a = std::clamp(c.a * coverage, 0.f, 1.f);
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void ArtCanvas::Fill(const Shape& shape, const Paint& paint, float left, float top, float right, float bottom)
{
    // The box is widened to whole pixels and clipped, with both ends inclusive: left 2.3 and right
    // 5.7 visit columns 2 through 6.
    const int x0 = std::max(0, int(std::floor(left))), x1 = std::min(width_ - 1, int(std::ceil(right)));
    const int y0 = std::max(0, int(std::floor(top))), y1 = std::min(height_ - 1, int(std::ceil(bottom)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            // Samples sit at the centres of a 4 x 4 subgrid, at offsets 0.125, 0.375, 0.625 and
            // 0.875.
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += shape(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
            // Coverage is the share of samples inside, so 6 hits give 0.375. The paint is asked
            // only once, at the pixel centre.
            if (hits) Blend(x, y, paint(x + 0.5f, y + 0.5f), float(hits) / (kSamples * kSamples));
        }
    }
}

void ArtCanvas::Fill(const Shape& shape, const ArtColor& color, float left, float top, float right, float bottom)
{
    // A flat colour becomes a Paint that ignores its position.
    Fill(shape, [color](float, float) { return color; }, left, top, right, bottom);
}

void ArtCanvas::Ellipse(float cx, float cy, float rx, float ry, const Paint& paint)
{
    // A point is inside when its offsets, scaled by the radii, fall within the unit circle.
    Fill([=](float x, float y) {
             const float dx = (x - cx) / rx, dy = (y - cy) / ry;
             return dx * dx + dy * dy <= 1;
         },
         paint, cx - rx, cy - ry, cx + rx, cy + ry);
}

void ArtCanvas::Ellipse(float cx, float cy, float rx, float ry, const ArtColor& color)
{
    Ellipse(cx, cy, rx, ry, [color](float, float) { return color; });
}

void ArtCanvas::Triangle(float x0, float y0, float x1, float y1, float x2, float y2, const ArtColor& color)
{
    // The triangle's bounding box limits the pixels Fill visits.
    Fill([=](float x, float y) { return Inside(x, y, x0, y0, x1, y1, x2, y2); }, color, std::min({x0, x1, x2}),
         std::min({y0, y1, y2}), std::max({x0, x1, x2}), std::max({y0, y1, y2}));
}

// Source pixels are already premultiplied, so they are added over the destination as they are.
// Pixels landing outside this canvas are skipped.
void ArtCanvas::Blit(const ArtCanvas& source, int x, int y)
{
    for (int sy = 0; sy < source.height_; ++sy)
        for (int sx = 0; sx < source.width_; ++sx) {
            const int dx = x + sx, dy = y + sy;
            if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) continue;
            const float* s = &source.rgba_[size_t(sy * source.width_ + sx) * 4];
            float* d = &rgba_[size_t(dy * width_ + dx) * 4];
            for (int i = 0; i < 4; ++i) d[i] = s[i] + d[i] * (1 - s[3]);
        }
}

void ArtCanvas::BlitScaled(const ArtCanvas& source, float x, float y, float w, float h)
{
    if (w <= 0 || h <= 0 || source.width_ <= 0 || source.height_ <= 0) return;
    // Source pixels per target pixel along each axis; a 100-wide source drawn at w 50 gives kx 2.
    const float kx = source.width_ / w, ky = source.height_ / h;
    const int x0 = std::max(0, int(std::floor(x))), x1 = std::min(width_, int(std::ceil(x + w)));
    const int y0 = std::max(0, int(std::floor(y))), y1 = std::min(height_, int(std::ceil(y + h)));
    for (int dy = y0; dy < y1; ++dy) {
        // The source rows under this pixel, clipped to the target rectangle.
        const float sy0 = std::max(0.f, (dy - y) * ky), sy1 = std::min(float(source.height_), (dy + 1 - y) * ky);
        for (int dx = x0; dx < x1; ++dx) {
            const float sx0 = std::max(0.f, (dx - x) * kx), sx1 = std::min(float(source.width_), (dx + 1 - x) * kx);
            float sum[4] = {0, 0, 0, 0};
            // Each source pixel that the target pixel's footprint touches adds its channels
            // weighted by the overlapping area, which is partial at both ends.
            for (int sy = int(sy0); sy < int(std::ceil(sy1)); ++sy) {
                const float wy = std::min(sy1, sy + 1.f) - std::max(sy0, float(sy));
                for (int sx = int(sx0); sx < int(std::ceil(sx1)); ++sx) {
                    const float wxy = wy * (std::min(sx1, sx + 1.f) - std::max(sx0, float(sx)));
                    const float* p = &source.rgba_[size_t(sy * source.width_ + sx) * 4];
                    for (int i = 0; i < 4; ++i) sum[i] += p[i] * wxy;
                }
            }
            // A pixel the rectangle's edge cuts gets the share it covers.
            float* d = &rgba_[size_t(dy * width_ + dx) * 4];
            // Dividing by the whole footprint's area, kx * ky, turns the weighted sum into an
            // average, and that average's alpha decides how much of the destination shows through.
            const float area = kx * ky;
            const float a = std::clamp(sum[3] / area, 0.f, 1.f);
            for (int i = 0; i < 4; ++i) d[i] = sum[i] / area + d[i] * (1 - a);
        }
    }
}

ArtCanvas ArtCanvas::Trimmed() const
{
    // The bounds start inverted, so any pixel with alpha above zero pulls them in.
    int left = width_, top = height_, right = -1, bottom = -1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (rgba_[size_t(y * width_ + x) * 4 + 3] > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // With no painted pixel the result is an empty 0 x 0 canvas.
    if (right < 0) return ArtCanvas(0, 0);
    ArtCanvas out(right - left + 1, bottom - top + 1);
    // Blitting at the negative corner shifts the painted box to the new canvas's origin, onto
    // clear pixels.
    out.Blit(*this, -left, -top);
    return out;
}

namespace {
// The game's typeface; the font list has no family of that name, so
// fontconfig answers with an installed font that covers the text (WenQuanYi).
const char* const kTypeface = "黑体";

// The caller owns the returned layout and must unref it. The size is absolute, in device pixels
// scaled by PANGO_SCALE as Pango expects.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& text, float px, bool bold)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(kTypeface);
    pango_font_description_set_absolute_size(desc, double(px) * PANGO_SCALE);
    pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}
} // namespace

int ArtCanvas::TextWidth(const std::string& text, float px, bool bold)
{
    // A 1 x 1 surface only supplies a Cairo context for the layout; nothing is drawn.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = MakeLayout(cr, text, px, bold);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // Gives the logical width, the line's advance, which is the same measure Text returns.
    return logical.width;
}

int ArtCanvas::Text(const std::string& text, float cx, float cy, float px, const ArtColor& color, bool bold,
                    float outline, const ArtColor& outlineColor)
{
    // Text is drawn into a clear scratch surface the size of the canvas, so its coordinates match
    // the picture's pixels.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = MakeLayout(cr, text, px, bold);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Centre the letters' ink vertically, the line's advance horizontally.
    const double x = cx - logical.width / 2.0, y = cy - (ink.y + ink.height / 2.0);
    cairo_move_to(cr, x, y);
    // The glyphs become a path, so the outline can be stroked and the letters filled from that
    // same path.
    pango_cairo_layout_path(cr, layout);
    if (outline > 0) {
        cairo_set_source_rgba(cr, outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a);
        // A stroke is centred on the path, so its width is twice the outline. The fill drawn next
        // covers the inner half, leaving outline pixels only outside the letters, and
        // stroke_preserve keeps the path for that fill.
        cairo_set_line_width(cr, 2.0 * outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_fill(cr);
    // Flushing makes Cairo finish drawing before its pixel memory is read directly.
    cairo_surface_flush(surface);
    // Cairo's pixels are premultiplied too: lay them over the picture.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int py = 0; py < height_; ++py)
        for (int pxl = 0; pxl < width_; ++pxl) {
            // Cairo's ARGB32 stores each pixel as a native-endian 32-bit word with alpha in the
            // top byte, so reading a uint32 and shifting gives the channels on any byte order.
            const uint32_t v = *reinterpret_cast<const uint32_t*>(data + py * stride + pxl * 4);
            const float a = float(v >> 24) / 255.f;
            // Clear pixels are skipped, leaving the picture as it was.
            if (a <= 0) continue;
            float* d = &rgba_[size_t(py * width_ + pxl) * 4];
            const float src[4] = {float((v >> 16) & 0xFF) / 255.f, float((v >> 8) & 0xFF) / 255.f,
                                  float(v & 0xFF) / 255.f, a};
            for (int i = 0; i < 4; ++i) d[i] = src[i] + d[i] * (1 - a);
        }
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return logical.width;
}

ArtCanvas ArtCanvas::Silhouette(const ArtColor& color) const
{
    ArtCanvas out(width_, height_);
    // Each pixel takes the colour at its own alpha times color.a, stored premultiplied, and the
    // old colour channels are dropped.
    for (size_t i = 0; i < rgba_.size(); i += 4) {
        const float a = rgba_[i + 3] * color.a;
        out.rgba_[i] = color.r * a;
        out.rgba_[i + 1] = color.g * a;
        out.rgba_[i + 2] = color.b * a;
        out.rgba_[i + 3] = a;
    }
    return out;
}

bool ArtCanvas::SavePng(const std::string& path) const
{
    // Pixels go into an 8-bit surface whose bytes run R, G, B, A.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const float* p = &rgba_[size_t(y * width_ + x) * 4];
            uint8_t* o = pixels + y * surface->pitch + x * 4;
            const float a = p[3];
            // Premultiplied channels are divided by alpha to get the straight colour that PNG
            // stores, and fully clear pixels write black.
            for (int i = 0; i < 3; ++i) o[i] = uint8_t(std::lround(std::clamp(a > 0 ? p[i] / a : 0.f, 0.f, 1.f) * 255));
            o[3] = uint8_t(std::lround(std::clamp(a, 0.f, 1.f) * 255));
        }
    // The PNG is written to the temporary path that ReplaceFile hands over, and success requires
    // IMG_SavePNG to return 0.
    const bool ok = ReplaceFile(path, [&](const std::string& temp) { return IMG_SavePNG(surface, temp.c_str()) == 0; });
    SDL_FreeSurface(surface);
    return ok;
}
