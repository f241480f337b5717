#pragma once
// Shapes, digit strips, letters and the resource-list writer shared by the
// families of the views and the HUD.
#include <string>

#include "ArtCanvas.h"
#include "ArtFamily.h"

namespace art {

constexpr float kPi = 3.14159265f;

ArtColor Rgb(int hex, float a = 1);
ArtColor WithAlpha(ArtColor c, float a);

void Box(ArtCanvas& c, float l, float t, float r, float b, const ArtColor& color);
void RoundBox(ArtCanvas& c, float l, float t, float r, float b, float radius, const ArtColor& color);
// A vertical gradient from top to bottom colour.
void RoundBox(ArtCanvas& c, float l, float t, float r, float b, float radius, const ArtColor& top,
              const ArtColor& bottom);
void Ring(ArtCanvas& c, float cx, float cy, float r0, float r1, const ArtColor& color);
void Glow(ArtCanvas& c, float cx, float cy, float r, const ArtColor& color);
void Star(ArtCanvas& c, float cx, float cy, float r0, float r1, int n, float turn, const ArtColor& color);
// A line with round ends.
void Stroke(ArtCanvas& c, float x0, float y0, float x1, float y1, float width, const ArtColor& color);

// Seven-segment digits 0-9, then plus and minus, in one strip of cells w x h.
ArtCanvas DigitStrip(int w, int h, const ArtColor& color, const ArtColor& edge);

// One of the key-cap letters Q, W, E, R or a question mark, drawn with strokes into the box.
void Letter(ArtCanvas& c, char letter, float left, float top, float width, float height, float stroke,
            const ArtColor& color);

// Saves pictures under Resources/<folder>/ and describes them in the family's list.
struct ArtWriter {
    ArtOutput& out;
    std::string folder;
    bool ok = true;

    std::string Save(const ArtCanvas& c, const std::string& file);
    void Image(const std::string& name, const ArtCanvas& c);
    // Frames side by side; origin as the sprite description names it.
    void Sprite(const std::string& name, const ArtCanvas& strip, int w, int h, int frames, int delay, bool loop,
                const std::string& origin = "center");
};

// Draws `frames` cells of w x h with draw(cell canvas, frame) into one strip.
template <class Draw>
ArtCanvas Strip(int w, int h, int frames, Draw draw)
{
    ArtCanvas strip(w * frames, h);
    for (int f = 0; f < frames; ++f) {
        ArtCanvas cell(w, h);
        draw(cell, f);
        strip.Blit(cell, f * w, 0);
    }
    return strip;
}

} // namespace art
