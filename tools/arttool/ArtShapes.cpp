/*
 * Builds drawing helpers on ArtCanvas::Fill and Triangle, each given as an inside test plus a
 * bounding box: boxes, rounded and gradient boxes, rings, glows, stars, thick line strokes, a
 * strip of segmented digits and a few stroked letters. ArtWriter saves finished canvases under its
 * folder inside the output's Resources folder. It appends a matching image or sprite element to
 * the resource lines and keeps a single success flag across all saves.
 */
#include "ArtShapes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace art {

// Splits a 0xRRGGBB integer into channels scaled to 0..1; bits above the low 24 are ignored.
ArtColor Rgb(int hex, float a)
{
    return {((hex >> 16) & 255) / 255.f, ((hex >> 8) & 255) / 255.f, (hex & 255) / 255.f, a};
}

ArtColor WithAlpha(ArtColor c, float a)
{
    c.a = a;
    return c;
}

void Box(ArtCanvas& c, float l, float t, float r, float b, const ArtColor& color)
{
    // The test is half-open on the right and bottom, so boxes sharing an edge do not both cover
    // it.
    c.Fill([=](float x, float y) { return x >= l && x < r && y >= t && y < b; }, color, l, t, r, b);
}

namespace {
// Clamping the point into the box shrunk by the radius finds the nearest inner point. The point is
// inside when it lies within the radius of that point, which rounds only the corners.
bool InRoundBox(float x, float y, float l, float t, float r, float b, float radius)
{
    if (x < l || x >= r || y < t || y >= b) return false;
    const float cx = std::clamp(x, l + radius, r - radius), cy = std::clamp(y, t + radius, b - radius);
    return std::hypot(x - cx, y - cy) <= radius;
}
} // namespace

void RoundBox(ArtCanvas& c, float l, float t, float r, float b, float radius, const ArtColor& color)
{
    RoundBox(c, l, t, r, b, radius, color, color);
}

void RoundBox(ArtCanvas& c, float l, float t, float r, float b, float radius, const ArtColor& top,
              const ArtColor& bottom)
{
    // The colour runs from top at the box's top edge to bottom at its bottom edge, so with t 10
    // and b 30, y 20 gets an even mix. The divisor is at least 1, so thin boxes never divide by
    // nearly zero.
    c.Fill([=](float x, float y) { return InRoundBox(x, y, l, t, r, b, radius); },
           [=](float, float y) { return top.Mix(bottom, std::clamp((y - t) / std::max(1.f, b - t), 0.f, 1.f)); }, l,
           t, r, b);
}

void Ring(ArtCanvas& c, float cx, float cy, float r0, float r1, const ArtColor& color)
{
    // Covers the distances from r0 to r1 around the centre, both inclusive.
    c.Fill(
        [=](float x, float y) {
            const float d = std::hypot(x - cx, y - cy);
            return d >= r0 && d <= r1;
        },
        color, cx - r1, cy - r1, cx + r1, cy + r1);
}

void Glow(ArtCanvas& c, float cx, float cy, float r, const ArtColor& color)
{
    c.Ellipse(cx, cy, r, r, [=](float x, float y) {
        // Alpha falls with the square of the distance's share of r: halfway out it is a quarter of
        // color.a, and at r it is zero.
        const float d = std::min(1.f, std::hypot(x - cx, y - cy) / r);
        return WithAlpha(color, color.a * (1 - d) * (1 - d));
    });
}

void Star(ArtCanvas& c, float cx, float cy, float r0, float r1, int n, float turn, const ArtColor& color)
{
    for (int i = 0; i < n; ++i) {
        // Angles run clockwise from straight up, since y is cy minus the cosine. Each point's tip
        // at radius r1 is joined to radius r0 half a step either side, by two triangles from the
        // centre.
        const float a = turn + i * 2 * kPi / n, b = a + kPi / n, d = a - kPi / n;
        c.Triangle(cx, cy, cx + std::sin(a) * r1, cy - std::cos(a) * r1, cx + std::sin(b) * r0,
                   cy - std::cos(b) * r0, color);
        c.Triangle(cx, cy, cx + std::sin(a) * r1, cy - std::cos(a) * r1, cx + std::sin(d) * r0,
                   cy - std::cos(d) * r0, color);
    }
}

void Stroke(ArtCanvas& c, float x0, float y0, float x1, float y1, float width, const ArtColor& color)
{
    // The lower bound on len2 keeps the projection finite when both ends coincide, and the stroke
    // then draws a disc.
    const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(1e-6f, dx * dx + dy * dy), h = width / 2;
    c.Fill(
        [=](float x, float y) {
            // t is the nearest point's position along the segment, clamped to the ends, so the
            // shape is a bar with round caps of radius h.
            const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.f, 1.f);
            return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= h;
        },
        color, std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h);
}

ArtCanvas DigitStrip(int w, int h, const ArtColor& color, const ArtColor& edge)
{
    static const int segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // Twelve cells of width w sit side by side: digits 0 to 9 in cells 0 to 9, then two signs.
    ArtCanvas c(w * 12, h);
    // Bar thickness is 18% of the cell width but at least 2 pixels; m is the side margin.
    const float t = std::max(2.f, w * 0.18f), m = w * 0.12f;
    for (int cell = 0; cell < 12; ++cell) {
        const float x0 = cell * w + m, x1 = (cell + 1) * w - m, y0 = h * 0.08f, y1 = h * 0.92f, ym = h * 0.5f;
        auto bar = [&](float l, float tp, float r, float b) {
            // The edge colour is drawn one pixel larger first, so the bar colour drawn over it
            // leaves a one-pixel rim.
            Box(c, l - 1, tp - 1, r + 1, b + 1, edge);
            Box(c, l, tp, r, b, color);
        };
        if (cell < 10) {
            // Each set bit of the digit's mask draws one bar.
            const int s = segments[cell];
            if (s & 0x01) bar(x0, y0, x1, y0 + t);
            if (s & 0x02) bar(x1 - t, y0, x1, ym);
            if (s & 0x04) bar(x1 - t, ym, x1, y1);
            if (s & 0x08) bar(x0, y1 - t, x1, y1);
            if (s & 0x10) bar(x0, ym, x0 + t, y1);
            if (s & 0x20) bar(x0, y0, x0 + t, ym);
            if (s & 0x40) bar(x0, ym - t / 2, x1, ym + t / 2);
        } else {
            // Cells 10 and 11 both get the middle bar; cell 10 adds a vertical bar as long as the
            // cell's inner width.
            bar(x0, ym - t / 2, x1, ym + t / 2);
            if (cell == 10) bar((x0 + x1) / 2 - t / 2, ym - (x1 - x0) / 2, (x0 + x1) / 2 + t / 2, ym + (x1 - x0) / 2);
        }
    }
    return c;
}

namespace {
// Letters as polylines on a 4 x 6 grid; -1 lifts the pen.
using Path = std::vector<std::pair<float, float>>;
// Searches a short list one entry at a time; any other character gets the empty list, so Letter
// draws nothing for it.
const std::vector<Path>& Glyph(char ch)
{
    static const std::vector<Path> none;
    static const std::vector<std::pair<char, std::vector<Path>>> glyphs = {
        {'E', {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
        {'Q', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}, {{2.5f, 4}, {4, 6.2f}}}},
        {'R', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}}},
        {'W', {{{0, 0}, {1, 6}, {2, 3}, {3, 6}, {4, 0}}}},
        {'?', {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {2, 3.5f}, {2, 4.3f}}, {{2, 5.7f}, {2, 6}}}},
    };
    for (const auto& g : glyphs)
        if (g.first == ch) return g.second;
    return none;
}
} // namespace

void Letter(ArtCanvas& c, char letter, float left, float top, float width, float height, float stroke,
            const ArtColor& color)
{
    // Grid units scale to the box, so a letter drawn 20 x 30 uses 5 pixels per unit both ways.
    const float sx = width / 4, sy = height / 6;
    for (const Path& path : Glyph(letter))
        for (size_t i = 1; i < path.size(); ++i)
            Stroke(c, left + path[i - 1].first * sx, top + path[i - 1].second * sy, left + path[i].first * sx,
                   top + path[i].second * sy, stroke, color);
}

std::string ArtWriter::Save(const ArtCanvas& c, const std::string& file)
{
    const std::string rel = folder + "/" + file;
    // ok sticks at false: after one failed save, the && skips later writes, though the relative
    // path is still returned.
    ok = ok && c.SavePng(out.resourcesDir + rel);
    return rel;
}

void ArtWriter::Image(const std::string& name, const ArtCanvas& c)
{
    // The element names the picture and points at its file relative to Resources.
    out.resourceXml.push_back("  <image name=\"" + name + "\"><image file=\"" + Save(c, name + ".png") +
                              "\"/></image>");
}

void ArtWriter::Sprite(const std::string& name, const ArtCanvas& strip, int w, int h, int frames, int delay,
                       bool loop, const std::string& origin)
{
    // The strip is one row of frames, each w x h, starting at the top-left. delay becomes the
    // animation speed, and the animation stays on its last frame when it ends.
    out.resourceXml.push_back("  <sprite name=\"" + name + "\"><image file=\"" + Save(strip, name + ".png") +
                              "\"><grid pos=\"0,0\" size=\"" + std::to_string(w) + "," + std::to_string(h) +
                              "\" array=\"" + std::to_string(frames) + ",1\"/></image><animation speed=\"" +
                              std::to_string(delay) + "\" loop=\"" + (loop ? "yes" : "no") +
                              "\" on_finish=\"last_frame\"/><alignment origin=\"" + origin + "\"/></sprite>");
}

} // namespace art
