#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ArtColor {
    float r = 0, g = 0, b = 0, a = 1;
    ArtColor Mix(const ArtColor& o, float t) const
    {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    ArtColor Scaled(float k) const { return {r * k, g * k, b * k, a}; }
};

// A picture drawn in memory with soft-edged shapes, saved as PNG.
class ArtCanvas {
public:
    ArtCanvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Inside test in pixel coordinates; edges get 4x4 supersampling.
    using Shape = std::function<bool(float x, float y)>;
    // Colour per pixel centre, for gradients.
    using Paint = std::function<ArtColor(float x, float y)>;
    void Fill(const Shape& shape, const Paint& paint, float left, float top, float right, float bottom);
    void Fill(const Shape& shape, const ArtColor& color, float left, float top, float right, float bottom);

    void Ellipse(float cx, float cy, float rx, float ry, const Paint& paint);
    void Ellipse(float cx, float cy, float rx, float ry, const ArtColor& color);
    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, const ArtColor& color);

    // Words in the game's language, laid out by pango with fontconfig's
    // choice of a font that has their glyphs; centred on (cx, cy), a dark
    // outline of `outline` pixels around the letters keeps them legible on
    // any picture. `px` is the letters' height in pixels, `bold` their weight.
    // Answers the text's width in pixels.
    int Text(const std::string& text, float cx, float cy, float px, const ArtColor& color, bool bold = true,
             float outline = 0, const ArtColor& outlineColor = ArtColor{0, 0, 0, 0.85f});
    // The width `text` would take.
    static int TextWidth(const std::string& text, float px, bool bold = true);

    // Copies another canvas in at (x, y).
    void Blit(const ArtCanvas& source, int x, int y);
    // Lays another canvas over the rectangle (x, y, w, h), each pixel the
    // average of the source area it covers.
    void BlitScaled(const ArtCanvas& source, float x, float y, float w, float h);
    // The smallest part of the picture that holds all of its paint.
    ArtCanvas Trimmed() const;
    // Every pixel recoloured, keeping its coverage times alpha.
    ArtCanvas Silhouette(const ArtColor& color) const;

    bool SavePng(const std::string& path) const;

private:
    void Blend(int x, int y, const ArtColor& c, float coverage);

    int width_, height_;
    std::vector<float> rgba_;  // premultiplied
};
