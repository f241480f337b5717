// The pictures of the lottery, mission and relief layers: the lottery side
// panel, dialog, prize cells and box-opening animation, the mission side
// panel, its reward faces and badges, the mission popup and the relief icon.
// Sizes follow the places the layers draw them at.
#include <algorithm>
#include <cmath>
#include <string>

#include "ArtCanvas.h"
#include "ArtFamily.h"

namespace {

// Used for angles in Star, for the fish colours and for the relief icon's glow cycle.
constexpr float kPi = 3.14159265f;
// Number of lottery grades: GradeColor, kGradeNames and the per-grade loops all rely on it, and
// the grade name table holds exactly this many entries.
constexpr int kGrades = 6;
// Number of prize kinds: kPrizeNames and kPrizeTypeColors each hold this many, and PrizePicture
// draws kind 4 and any higher kind through its default case.
constexpr int kPrizeTypes = 5;
// Frames in the mission fish sprite, one per fish kind.
constexpr int kFishKinds = 40;
// Size of the full-screen dimmed backdrop behind the box animation.
constexpr int kScreenW = 1280, kScreenH = 734;
// Side of the square cell each treasure box is drawn in; TreasureBox derives every coordinate from
// it.
constexpr int kBoxSide = 185;

// Unpacks 0xRRGGBB into channels in 0..1, so 0xff8000 gives r 1, g about 0.502 and b 0; alpha is
// passed through unchanged.
ArtColor Rgb(int hex, float a = 1)
{
    return {((hex >> 16) & 255) / 255.f, ((hex >> 8) & 255) / 255.f, (hex & 255) / 255.f, a};
}
ArtColor WithAlpha(ArtColor c, float a)
{
    c.a = a;
    return c;
}
// Averages the three channels with equal weight and keeps alpha; StateColor uses it for the
// disabled state.
ArtColor Grey(const ArtColor& c)
{
    const float v = (c.r + c.g + c.b) / 3;
    return {v, v, v, c.a};
}

// One colour per lottery grade: bronze, silver, gold, jade, ruby, violet.
ArtColor GradeColor(int grade)
{
    static const int colors[kGrades] = {0xc07a3a, 0xc8d0dc, 0xffc824, 0x3ccf8a, 0xe2364e, 0x9a5cf0};
    // Out-of-range grades are clamped, so -1 gets the first colour and 9 gets the last.
    return Rgb(colors[std::clamp(grade, 0, kGrades - 1)]);
}

// Fills the half-open rectangle [l, r) x [t, b); the last four arguments give Fill the area to
// scan.
void Box(ArtCanvas& c, float l, float t, float r, float b, const ArtColor& color)
{
    c.Fill([=](float x, float y) { return x >= l && x < r && y >= t && y < b; }, color, l, t, r, b);
}

// Clamps the point into the rectangle shrunk by rad and measures the distance to that point, so
// only the corners get rounded. Example: rect 0..10 with rad 4 and point (1,1) gives nearest inner
// point (4,4) at distance about 4.24, which is more than 4, so the point is outside.
bool InRoundRect(float x, float y, float l, float t, float r, float b, float rad)
{
    if (x < l || x >= r || y < t || y >= b) return false;
    const float cx = std::clamp(x, l + rad, r - rad), cy = std::clamp(y, t + rad, b - rad);
    return std::hypot(x - cx, y - cy) <= rad;
}

// This overload takes a Paint, so the colour can vary per pixel; the colour overload below wraps a
// constant into one.
void RoundRect(ArtCanvas& c, float l, float t, float r, float b, float rad, const ArtCanvas::Paint& paint)
{
    c.Fill([=](float x, float y) { return InRoundRect(x, y, l, t, r, b, rad); }, paint, l, t, r, b);
}
void RoundRect(ArtCanvas& c, float l, float t, float r, float b, float rad, const ArtColor& color)
{
    RoundRect(c, l, t, r, b, rad, [color](float, float) { return color; });
}

// A vertical gradient inside a rounded rectangle with a rim.
void Plate(ArtCanvas& c, float l, float t, float r, float b, float rad, const ArtColor& top, const ArtColor& bottom,
           const ArtColor& rim, float rimWidth = 3)
{
    // The rim is the whole shape filled first. The gradient body is then drawn inset by rimWidth
    // over it, with its radius shrunk to match but kept at least 1.
    RoundRect(c, l, t, r, b, rad, rim);
    // The blend factor runs from 0 at the outer top t to 1 at the outer bottom b, so the inset
    // body never quite reaches either end colour.
    RoundRect(c, l + rimWidth, t + rimWidth, r - rimWidth, b - rimWidth, std::max(1.f, rad - rimWidth),
              [=](float, float y) { return top.Mix(bottom, std::clamp((y - t) / (b - t), 0.f, 1.f)); });
}

// A glowing rim around a w x h panel, for highlights drawn over it.
void Outline(ArtCanvas& c, int w, int h, const ArtColor& color)
{
    c.Fill([=](float x, float y) {
        // A 5-pixel band: inside the outer shape of radius 16 but outside the inset shape of
        // radius 12.
        return InRoundRect(x, y, 0, 0, float(w), float(h), 16) && !InRoundRect(x, y, 5, 5, w - 5.f, h - 5.f, 12);
    },
           color, 0, 0, float(w), float(h));
}

// Fills the annulus between radii r0 and r1, both bounds inclusive.
void Ring(ArtCanvas& c, float cx, float cy, float r0, float r1, const ArtColor& color)
{
    c.Fill(
        [=](float x, float y) {
            const float d = std::hypot(x - cx, y - cy);
            return d >= r0 && d <= r1;
        },
        color, cx - r1, cy - r1, cx + r1, cy + r1);
}

// Alpha falls with the square of the normalised distance: color.a at the centre, a quarter of that
// halfway out, and zero at the ellipse's edge.
void Glow(ArtCanvas& c, float cx, float cy, float rx, float ry, const ArtColor& color)
{
    c.Ellipse(cx, cy, rx, ry, [=](float x, float y) {
        const float d = std::min(1.f, std::hypot((x - cx) / rx, (y - cy) / ry));
        return WithAlpha(color, color.a * (1 - d) * (1 - d));
    });
}

// Each of the n points is two triangles from the centre. Both run to the tip at radius r1 on angle
// a, and each runs to an inner corner at radius r0 half a step to one side. Angles go clockwise
// from straight up (sin for x, minus cos for y). With n 5 the step is 72 degrees, so the inner
// corners sit 36 degrees from each tip.
void Star(ArtCanvas& c, float cx, float cy, float r0, float r1, int n, const ArtColor& color)
{
    for (int i = 0; i < n; ++i) {
        const float a = i * 2 * kPi / n, b = a + kPi / n, d = a - kPi / n;
        c.Triangle(cx, cy, cx + std::sin(a) * r1, cy - std::cos(a) * r1, cx + std::sin(b) * r0,
                   cy - std::cos(b) * r0, color);
        c.Triangle(cx, cy, cx + std::sin(a) * r1, cy - std::cos(a) * r1, cx + std::sin(d) * r0,
                   cy - std::cos(d) * r0, color);
    }
}

// A darker rim, a gold face, a darker ring and a small white highlight at the upper left, all
// scaled from r.
void Coin(ArtCanvas& c, float cx, float cy, float r)
{
    c.Ellipse(cx, cy, r, r, Rgb(0xb07810));
    c.Ellipse(cx, cy, r * 0.82f, r * 0.82f, Rgb(0xffd23c));
    Ring(c, cx, cy, r * 0.45f, r * 0.58f, Rgb(0xd09a18));
    c.Ellipse(cx - r * 0.3f, cy - r * 0.35f, r * 0.22f, r * 0.14f, Rgb(0xffffff, 0.7f));
}

// A fish facing right: body, tail, fin and eye.
void Fish(ArtCanvas& c, float cx, float cy, float len, const ArtColor& color)
{
    // The height is 0.42 of the length. Every part is placed as a fraction of len around (cx, cy),
    // with the tail on the left so the fish faces right.
    const float h = len * 0.42f;
    c.Triangle(cx - len * 0.28f, cy, cx - len * 0.5f, cy - h * 0.55f, cx - len * 0.5f, cy + h * 0.55f,
               color.Scaled(0.75f));
    c.Ellipse(cx + len * 0.06f, cy, len * 0.36f, h * 0.5f, color);
    c.Triangle(cx - len * 0.02f, cy - h * 0.42f, cx + len * 0.14f, cy - h * 0.42f, cx + len * 0.02f, cy - h * 0.75f,
               color.Scaled(0.8f));
    c.Ellipse(cx + len * 0.26f, cy - h * 0.1f, len * 0.05f, len * 0.05f, Rgb(0xffffff));
    c.Ellipse(cx + len * 0.27f, cy - h * 0.1f, len * 0.025f, len * 0.025f, Rgb(0x101010));
}

// Seven rounded segments per digit.
void Digit(ArtCanvas& c, float x0, float y0, float w, float h, int digit, const ArtColor& color, const ArtColor& edge)
{
    // Each digit's entry is a bit mask, and each bit tested below draws one bar when it is set.
    static const int segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // The bar thickness t is a fifth of the width but at least 1.6; m is the margin on each side.
    const float t = std::max(1.6f, w * 0.2f), m = w * 0.12f;
    const float l = x0 + m, r = x0 + w - m, top = y0 + h * 0.08f, bottom = y0 + h * 0.92f, mid = y0 + h * 0.5f;
    // Each bar is first filled in the edge colour, one pixel larger on every side, then in the
    // main colour, which leaves a one-pixel outline.
    auto bar = [&](float bl, float bt, float br, float bb) {
        RoundRect(c, bl - 1, bt - 1, br + 1, bb + 1, t / 2 + 1, edge);
        RoundRect(c, bl, bt, br, bb, t / 2, color);
    };
    // digit indexes the table directly; callers pass 0 to 9.
    const int s = segments[digit];
    if (s & 0x01) bar(l, top, r, top + t);
    if (s & 0x02) bar(r - t, top, r, mid + t / 2);
    if (s & 0x04) bar(r - t, mid - t / 2, r, bottom);
    if (s & 0x08) bar(l, bottom - t, r, bottom);
    if (s & 0x10) bar(l, mid - t / 2, l + t, bottom);
    if (s & 0x20) bar(l, top, l + t, mid + t / 2);
    if (s & 0x40) bar(l, mid - t / 2, r, mid + t / 2);
}

// Twelve cells: the digits, then plus and minus, as the number widgets expect.
ArtCanvas DigitStrip(int w, int h, const ArtColor& color, const ArtColor& edge)
{
    // Twelve cells side by side, so DigitStrip(13, 21, ...) gives a 156 x 21 strip.
    ArtCanvas c(w * 12, h);
    for (int d = 0; d < 10; ++d) Digit(c, float(d * w), 0, float(w), float(h), d, color, edge);
    const float t = std::max(1.6f, w * 0.2f), mid = h * 0.5f;
    for (int cell = 10; cell < 12; ++cell) {
        // Both signs span the cell minus a 15 percent margin on each side. The plus adds a
        // vertical bar as long as the horizontal one; cell 11 keeps only the horizontal bar.
        const float l = cell * w + w * 0.15f, r = (cell + 1) * w - w * 0.15f, cx = (l + r) / 2;
        RoundRect(c, l, mid - t / 2, r, mid + t / 2, t / 2, color);
        if (cell == 10) RoundRect(c, cx - t / 2, mid - (r - l) / 2, cx + t / 2, mid + (r - l) / 2, t / 2, color);
    }
    return c;
}

// A number written with digit glyphs, starting at x.
void Number(ArtCanvas& c, float x, float y, float w, float h, const std::string& text, const ArtColor& color,
            const ArtColor& edge)
{
    // Characters other than 0 to 9 draw nothing but still take up one cell width, so the spacing
    // stays fixed.
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') Digit(c, x, y, w, h, ch - '0', color, edge);
        x += w;
    }
}

// Saves pictures under the lotterymission folder and records each one as a resource entry in
// out.resourceXml.
struct Writer {
    ArtOutput& out;
    bool ok = true;

    std::string Save(const ArtCanvas& c, const std::string& file)
    {
        const std::string rel = "lotterymission/" + file;
        // ok stays false after the first failed save. From then on the && skips SavePng, so no
        // further files are written, although entries are still added to the list.
        ok = ok && c.SavePng(out.resourcesDir + rel);
        // Returns the path relative to resourcesDir, which is what the resource entries name.
        return rel;
    }
    void Image(const std::string& name, const ArtCanvas& c)
    {
        out.resourceXml.push_back("  <image name=\"" + name + "\"><image file=\"" + Save(c, name + ".png") +
                                  "\"/></image>");
    }
    // Frames side by side, placed by their top-left corner.
    void Sprite(const std::string& name, const ArtCanvas& strip, int w, int h, int frames, int delay, bool loop)
    {
        // The entry describes a one-row grid of frames cells of w x h, played at speed delay,
        // looping or not, and holding the last frame when it finishes.
        out.resourceXml.push_back("  <sprite name=\"" + name + "\"><image file=\"" + Save(strip, name + ".png") +
                                  "\"><grid pos=\"0,0\" size=\"" + std::to_string(w) + "," + std::to_string(h) +
                                  "\" array=\"" + std::to_string(frames) + ",1\"/></image><animation speed=\"" +
                                  std::to_string(delay) + "\" loop=\"" + (loop ? "yes" : "no") +
                                  "\" on_finish=\"last_frame\"/><alignment origin=\"top_left\"/></sprite>");
    }
};

// Draws `frames` cells of w x h with draw(cell canvas, frame) into one strip.
template <class Draw>
ArtCanvas Strip(int w, int h, int frames, Draw draw)
{
    // Each frame is drawn on its own fresh w x h canvas and then copied into the strip at x f * w.
    ArtCanvas strip(w * frames, h);
    for (int f = 0; f < frames; ++f) {
        ArtCanvas cell(w, h);
        draw(cell, f);
        strip.Blit(cell, f * w, 0);
    }
    return strip;
}

// Button states left to right: normal, hover, pressed, disabled.
enum ButtonState { kNormal, kHover, kPressed, kDisabled };
// Maps a ButtonState to a face colour. Hover mixes in a quarter of white, pressed darkens to 0.75,
// and disabled greys and darkens to 0.7; any other value, including kNormal, keeps the base.
ArtColor StateColor(const ArtColor& base, int state)
{
    switch (state) {
    case kHover: return base.Mix(Rgb(0xffffff), 0.25f);
    case kPressed: return base.Scaled(0.75f);
    case kDisabled: return Grey(base).Scaled(0.7f);
    default: return base;
    }
}

// ---- Lottery side panel ----

void LotterySidePanel(Writer& out)
{
    {
        // The 290 x 86 lottery panel back, with two darker wells laid over the plate.
        ArtCanvas c(290, 86);
        Plate(c, 0, 0, 290, 86, 16, Rgb(0x3a2a78), Rgb(0x1c1240), Rgb(0xe0b040));
        RoundRect(c, 140, 47, 265, 74, 8, Rgb(0x0c0820, 0.85f));  // the score's well
        RoundRect(c, 165, 9, 255, 36, 8, Rgb(0x0c0820, 0.6f));    // the counts' well
        Star(c, 40, 43, 9, 24, 5, Rgb(0xffd040));
        out.Image("lottery_expand_back", c);
    }
    {
        ArtCanvas c(290, 86);
        // Only the rim band from Outline, on an otherwise untouched canvas.
        Outline(c, 290, 86, Rgb(0xfff0a0, 0.9f));
        out.Image("lottery_expand_back_high_light", c);
    }
    // Digits of 13 x 21, twelve cells per strip.
    out.Image("lottery_number", DigitStrip(13, 21, Rgb(0xfff4c0), Rgb(0x6a3a00)));
    {
        ArtCanvas c(12, 22);
        Fish(c, 6, 11, 12, Rgb(0x7ad0ff));
        out.Image("sprit_fish", c);
    }
    {
        // A fish and three dots: "catch".
        ArtCanvas c(78, 26);
        RoundRect(c, 0, 0, 78, 26, 12, Rgb(0x5a3aa8));
        Fish(c, 14, 13, 20, Rgb(0x7ad0ff));
        c.Text("奖金鱼", 49, 13, 14, Rgb(0xfff4c0));
        out.Image("lottery_fish_text", c);
    }
    {
        // A gold ribbon with a star: "draw now".
        ArtCanvas c(160, 34);
        Plate(c, 0, 0, 160, 34, 15, Rgb(0xffe070), Rgb(0xd08a10), Rgb(0x7a4a00), 2);
        Star(c, 22, 17, 5, 11, 5, Rgb(0xfffff0));
        Star(c, 138, 17, 5, 11, 5, Rgb(0xfffff0));
        c.Text("点击抽奖", 80, 17, 19, Rgb(0x6a3a00));
        out.Image("lottery_draw_text", c);
    }
}

// ---- Lottery dialog and prize cells ----

// The grades' and prize kinds' names, in the game's language.
const char* const kGradeNames[] = {"青铜", "白银", "黄金", "白金", "钻石", "至尊"};
// Indexed by prize kind 0 to 4, in the same order as PrizePicture's cases and kPrizeTypeColors.
const char* const kPrizeNames[] = {"金币", "碎片", "水晶", "奖券", "礼物"};

// Draws prize kind type centred on (cx, cy), with every part scaled from size.
void PrizePicture(ArtCanvas& c, int type, float cx, float cy, float size)
{
    switch (type) {
    case 0:  // fish gold: a pile of coins
        // Five coins of radius 0.2 size. i 0 to 2 form the lower row and i 3 and 4 the upper one,
        // with x chosen by i % 3. With size 30 the lower row sits at cx - 9, cx and cx + 9, 4.5
        // below cy.
        for (int i = 0; i < 5; ++i) Coin(c, cx - size * 0.3f + (i % 3) * size * 0.3f, cy + (i < 3 ? 0.15f : -0.12f) * size,
                                         size * 0.2f);
        break;
    case 1:  // an item: a blue crystal
        c.Triangle(cx, cy - size * 0.45f, cx + size * 0.3f, cy - size * 0.05f, cx - size * 0.3f, cy - size * 0.05f,
                   Rgb(0x9fe8ff));
        c.Triangle(cx - size * 0.3f, cy - size * 0.05f, cx + size * 0.3f, cy - size * 0.05f, cx, cy + size * 0.45f,
                   Rgb(0x3a9ee0));
        break;
    case 2:  // a rare item: a green gem
        c.Ellipse(cx, cy, size * 0.34f, size * 0.34f, Rgb(0x1a8a4a));
        Star(c, cx, cy, size * 0.12f, size * 0.3f, 6, Rgb(0x7af0a8));
        break;
    case 3:  // cannon patches: a stitched square
        RoundRect(c, cx - size * 0.3f, cy - size * 0.3f, cx + size * 0.3f, cy + size * 0.3f, 5, Rgb(0xb07040));
        RoundRect(c, cx - size * 0.2f, cy - size * 0.2f, cx + size * 0.2f, cy + size * 0.2f, 3, Rgb(0xe0a060));
        break;
    default:  // a heart
        c.Ellipse(cx - size * 0.14f, cy - size * 0.1f, size * 0.17f, size * 0.17f, Rgb(0xff5070));
        c.Ellipse(cx + size * 0.14f, cy - size * 0.1f, size * 0.17f, size * 0.17f, Rgb(0xff5070));
        c.Triangle(cx - size * 0.3f, cy - size * 0.04f, cx + size * 0.3f, cy - size * 0.04f, cx, cy + size * 0.35f,
                   Rgb(0xff5070));
        break;
    }
}

// Plate colour per prize kind, indexed like kPrizeNames.
const int kPrizeTypeColors[kPrizeTypes] = {0xe0a020, 0x3a8ee0, 0x2aa860, 0xb06a3a, 0xd84060};

void LotteryDialog(Writer& out)
{
    {
        // The dialog back; its wells sit under the prize row and the progress bar.
        ArtCanvas c(666, 440);
        Plate(c, 0, 0, 666, 440, 22, Rgb(0x2e1e6a), Rgb(0x140c34), Rgb(0xe8b848), 4);
        RoundRect(c, 14, 8, 300, 46, 12, Rgb(0x5a3aa8));  // title band
        Star(c, 38, 27, 6, 15, 5, Rgb(0xffd040));
        c.Text("幸运抽奖", 160, 27, 24, Rgb(0xffe070), true, 1.5f);
        c.Text("捕获奖金鱼积累奖池，选择档次开启宝箱", 333, 302, 15, Rgb(0xd8d0ff), false);
        RoundRect(c, 8, 100, 658, 250, 12, Rgb(0x0c0820, 0.55f));  // under the prizes
        RoundRect(c, 229, 326, 425, 364, 10, Rgb(0x0c0820, 0.9f));  // the progress bar's well
        out.Image("lottery_layer_bg", c);
    }
    {
        ArtCanvas c(184, 26);
        // The colour blends by y / 26, from the top colour at y 0 toward the lower one at the
        // bottom.
        RoundRect(c, 0, 0, 184, 26, 8, [](float, float y) { return Rgb(0xffe070).Mix(Rgb(0xe08a10), y / 26); });
        out.Image("lottery_progress", c);
    }
    // The grade the progress aims at: its number and its colour.
    out.Sprite("lottery_chinese",
               Strip(66, 24, kGrades,
                     [](ArtCanvas& c, int f) {
                         // Frame f is grade f: its colour darkened to 0.8, behind the grade's
                         // name.
                         RoundRect(c, 0, 0, 66, 24, 10, GradeColor(f).Scaled(0.8f));
                         c.Text(kGradeNames[f], 33, 12, 15, Rgb(0xffffff), true, 1.2f);
                     }),
               66, 24, kGrades, 100, false);
    // Three cells only: normal, hover and pressed.
    out.Image("lottery_btn_close", Strip(36, 36, 3, [](ArtCanvas& c, int s) {
                  c.Ellipse(18, 18, 17, 17, StateColor(Rgb(0xc83a3a), s));
                  const ArtColor x = Rgb(0xffffff);
                  c.Fill([](float px, float py) {
                      // a and b are zero on the two diagonals of the 36 x 36 cell. Pixels within 3
                      // of either diagonal, with x between 9 and 27, form the white cross.
                      const float a = px - py, b = px + py - 36;
                      return std::fabs(a) < 3 && px > 9 && px < 27 ? true : std::fabs(b) < 3 && px > 9 && px < 27;
                  },
                         x, 0, 0, 36, 36);
              }));
    out.Image("lottery_btn_luck_draw", Strip(140, 48, 4, [](ArtCanvas& c, int s) {
                  const ArtColor base = StateColor(Rgb(0xffb020), s);
                  Plate(c, 0, 0, 140, 48, 20, base.Mix(Rgb(0xffffff), 0.3f), base.Scaled(0.8f), base.Scaled(0.5f), 3);
                  // The pressed face moves the label down one pixel, and the disabled face greys
                  // it.
                  c.Text("抽  奖", 70, 24 + (s == 2 ? 1 : 0), 22, s == kDisabled ? Rgb(0xb0b0b0) : Rgb(0xfffff0), true,
                         1.5f, Rgb(0x603000, 0.9f));
              }));
    for (int g = 0; g < kGrades; ++g) {
        // Off, then on.
        out.Image("lottery_grade_" + std::to_string(g), Strip(100, 40, 2, [g](ArtCanvas& c, int on) {
                      const ArtColor col = GradeColor(g);
                      Plate(c, 0, 0, 100, 40, 14, on ? col : col.Scaled(0.45f), on ? col.Scaled(0.7f) : col.Scaled(0.3f),
                            on ? Rgb(0xffffff) : col.Scaled(0.6f), 2);
                      c.Text(kGradeNames[g], 50, 20, 17, on ? Rgb(0xffffff) : Rgb(0xfff4c0, 0.8f), true, 1.2f);
                  }));
    }
    // Frame t is prize kind t: its picture on the left of a plate in that kind's colour, and its
    // name on the right.
    out.Sprite("prize_chinese", Strip(105, 65, kPrizeTypes, [](ArtCanvas& c, int t) {
                   Plate(c, 4, 8, 101, 60, 12, Rgb(kPrizeTypeColors[t]), Rgb(kPrizeTypeColors[t]).Scaled(0.6f),
                         Rgb(0xfff0c0), 2);
                   PrizePicture(c, t, 30, 34, 30);
                   c.Text(kPrizeNames[t], 70, 34, 15, Rgb(0xffffff), true, 1.2f);
               }),
               105, 65, kPrizeTypes, 100, false);
    {
        ArtCanvas c(105, 70);
        RoundRect(c, 2, 0, 103, 70, 10, Rgb(0x241850));
        Glow(c, 52, 30, 46, 30, Rgb(0xfff0a0, 0.35f));
        // A one-frame sprite written in the same sprite form as the prize strips.
        out.Sprite("prize_bg", c, 105, 70, 1, 100, false);
    }
    // The same five kinds as prize_chinese, but the picture alone, larger and higher in a 105 x 70
    // cell.
    out.Sprite("prize", Strip(105, 70, kPrizeTypes, [](ArtCanvas& c, int t) { PrizePicture(c, t, 52, 30, 52); }), 105,
               70, kPrizeTypes, 100, false);
    out.Image("prize_num", DigitStrip(11, 18, Rgb(0xffffff), Rgb(0x402000)));
}

// ---- Box-opening animation ----

// A treasure box whose lid is lifted by `open` (0 shut, 1 open), in a cell of kBoxSide.
void TreasureBox(ArtCanvas& c, const ArtColor& color, float open)
{
    // Every measure is a fraction of s = kBoxSide; with open 1 the lid rises by lift = 55.5.
    const float s = kBoxSide;
    const ArtColor wood = color.Scaled(0.55f), band = color;
    // The glow and the star burst are drawn only for an open box. The glow comes first, so the box
    // covers it.
    if (open > 0) Glow(c, s / 2, s * 0.42f, s * 0.45f, s * 0.4f, Rgb(0xfff4b0, 0.9f));
    RoundRect(c, s * 0.12f, s * 0.45f, s * 0.88f, s * 0.92f, 10, wood);
    Box(c, s * 0.12f, s * 0.6f, s * 0.88f, s * 0.66f, band);
    Box(c, s * 0.44f, s * 0.45f, s * 0.56f, s * 0.92f, band);
    const float lift = open * s * 0.3f;
    RoundRect(c, s * 0.1f, s * 0.24f - lift, s * 0.9f, s * 0.47f - lift, 14, wood.Mix(Rgb(0xffffff), 0.1f));
    Box(c, s * 0.1f, s * 0.4f - lift, s * 0.9f, s * 0.46f - lift, band);
    // While shut, the clasp's bottom stays at s * 0.52, so it spans both lid and body; once open,
    // it moves up with the lid.
    RoundRect(c, s * 0.44f, s * 0.36f - lift, s * 0.56f, s * 0.52f - lift * (open > 0 ? 1 : 0), 4, band);
    if (open > 0) Star(c, s / 2, s * 0.4f, 8, 26, 8, Rgb(0xffffff, 0.9f));
}

void BoxAnimation(Writer& out)
{
    {
        // A dimmed table with a pool of light under the centre box.
        ArtCanvas c(kScreenW, kScreenH);
        // Every pixel passes the test, so the whole screen gets a 55 percent black layer.
        c.Fill([](float, float) { return true; }, Rgb(0x000000, 0.55f), 0, 0, kScreenW, kScreenH);
        // The light's centre is at x 547 + 92.5 and y 314 + 111, taken from the box side.
        Glow(c, 547 + kBoxSide / 2.f, 314 + kBoxSide * 0.6f, 300, 200, Rgb(0x8a60ff, 0.45f));
        out.Image("lottery_ani_back", c);
    }
    for (int g = 0; g < kGrades; ++g) {
        const ArtColor col = GradeColor(g);
        // Four state cells per grade; only the hover cell adds a white glow behind the box.
        out.Image("box_level_" + std::to_string(g), Strip(kBoxSide, kBoxSide, 4, [&](ArtCanvas& c, int s) {
                      if (s == kHover) Glow(c, kBoxSide / 2.f, kBoxSide / 2.f, 90, 90, Rgb(0xffffff, 0.5f));
                      TreasureBox(c, StateColor(col, s), 0);
                  }));
        // A shut box and an open box per grade, in the plain grade colour, saved as separate
        // images.
        ArtCanvas shut(kBoxSide, kBoxSide), open(kBoxSide, kBoxSide);
        TreasureBox(shut, col, 0);
        TreasureBox(open, col, 1);
        out.Image("box_ani_c_" + std::to_string(g), shut);
        out.Image("box_ani_o_" + std::to_string(g), open);
    }
    {
        ArtCanvas c(36, 30);
        c.Fill([](float x, float y) {
            // The two diagonals of the 36 x 30 cell, with y scaled by 36/30 so they run corner to
            // corner; pixels within 5 of either are filled.
            const float a = x - y * 36 / 30.f, b = x + y * 36 / 30.f - 36;
            return std::fabs(a) < 5 || std::fabs(b) < 5;
        },
               Rgb(0xffe070), 0, 0, 36, 30);
        out.Image("lottert_ani_x", c);
    }
    // Twelve cells of 26 x 35, so the strip is 312 x 35.
    out.Image("lottert_ani_number", DigitStrip(26, 35, Rgb(0xffe070), Rgb(0x603000)));
}

// ---- Mission side panel ----

void MissionSidePanel(Writer& out)
{
    // The bar's slot is left open: the panel draws the bar under this picture.
    {
        ArtCanvas c(290, 86);
        // True outside the bar's slot (x 100..270, y 52..68). Every fill below tests it, so the
        // slot stays unpainted.
        const auto open = [](float x, float y) { return !(x >= 100 && x < 270 && y >= 52 && y < 68); };
        c.Fill([&](float x, float y) { return open(x, y) && InRoundRect(x, y, 0, 0, 290, 86, 16); }, Rgb(0x60e0b0),
               0, 0, 290, 86);
        c.Fill([&](float x, float y) { return open(x, y) && InRoundRect(x, y, 3, 3, 287, 83, 13); },
               [](float, float y) { return Rgb(0x1a5a4a).Mix(Rgb(0x0c2a24), y / 86); }, 0, 0, 290, 86);
        // The slot's rim: the rounded rect 97..273 by 49..71, minus the slot, leaves a 3-pixel
        // frame around it.
        c.Fill([&](float x, float y) { return open(x, y) && InRoundRect(x, y, 97, 49, 273, 71, 6); }, Rgb(0x60e0b0),
               97, 49, 273, 71);
        Star(c, 236, 25, 7, 17, 5, Rgb(0xffd040, 0.5f));  // behind the needed count
        out.Image("mission_expand_back", c);
    }
    {
        ArtCanvas c(290, 86);
        Outline(c, 290, 86, Rgb(0xc0ffe0, 0.9f));
        out.Image("mission_expand_back_high_light", c);
    }
    {
        ArtCanvas c(170, 16);
        Box(c, 0, 0, 170, 16, Rgb(0x0a1a16));
        out.Image("mission_progress_back", c);
    }
    {
        ArtCanvas c(170, 16);
        Box(c, 0, 0, 170, 16, Rgb(0x40e060));
        // A lighter 3-pixel stripe near the top of the bar.
        Box(c, 0, 2, 170, 5, Rgb(0xb0ffc0));
        out.Image("mission_progress_mask", c);
    }
    {
        ArtCanvas c(14, 22);
        // The two triangles make one slanted bar, leaning from the top right to the bottom left.
        c.Triangle(9, 1, 13, 1, 5, 21, Rgb(0xe0fff0));
        c.Triangle(5, 21, 13, 1, 9, 21, Rgb(0xe0fff0));
        out.Image("mission_progress_sprit", c);
    }
    {
        // A chest and an arrow: "collect".
        ArtCanvas c(180, 34);
        Plate(c, 0, 0, 180, 34, 15, Rgb(0x70f0a0), Rgb(0x209050), Rgb(0x0a4020), 2);
        RoundRect(c, 18, 8, 44, 28, 4, Rgb(0xc08030));
        Box(c, 18, 15, 44, 18, Rgb(0xffd040));
        c.Text("领取奖励", 106, 17, 19, Rgb(0xffffff), true, 1.5f, Rgb(0x0a4020, 0.9f));
        out.Image("mission_get_reward_text", c);
    }
    out.Image("mission_expand_number", DigitStrip(12, 18, Rgb(0xffffff), Rgb(0x0a3020)));

    // The expand button's faces by reward kind.
    struct Face {
        const char* name;
        int color;
        int shape;
    } faces[] = {{"mission_expand_layer_btn_fish_gold", 0xe0a020, 0},
                 {"mission_expand_layer_btn_cannon_patch", 0xb07040, 1},
                 {"mission_expand_layer_btn_auto_fire", 0x3aa0e0, 2}};
    for (const Face& f : faces) {
        // Four state cells per face. Shape 0 draws a coin, 1 a square patch, and any other value
        // two white triangles.
        out.Image(f.name, Strip(72, 72, 4, [&](ArtCanvas& c, int s) {
                      const ArtColor col = StateColor(Rgb(f.color), s);
                      c.Ellipse(36, 36, 34, 34, col.Scaled(0.5f));
                      c.Ellipse(36, 36, 29, 29, col);
                      if (f.shape == 0) {
                          Coin(c, 36, 36, 16);
                      } else if (f.shape == 1) {
                          RoundRect(c, 22, 22, 50, 50, 4, col.Scaled(0.6f));
                          RoundRect(c, 28, 28, 44, 44, 2, Rgb(0xfff0d0));
                      } else {
                          c.Triangle(40, 12, 24, 40, 38, 40, Rgb(0xffffff));
                          c.Triangle(34, 32, 48, 32, 32, 60, Rgb(0xffffff));
                      }
                      // Slid in, this face is what stands for the panel at the table's
                      // edge: it names it above the amount badge the table puts below.
                      RoundRect(c, 12, 4, 60, 24, 9, Rgb(0x0c2030, 0.85f));
                      c.Text("任务", 36, 14, 15, Rgb(0xffffff), true, 1.2f, Rgb(0x0c2030, 0.9f));
                  }));
    }
    // Badges showing the reward amounts.
    for (int amount : {30, 50, 100, 200, 500, 1000, 20000, 50000, 600000}) {
        const std::string text = std::to_string(amount);
        // 9 pixels per digit plus 7 on each side, so 1000 gives a 50-pixel badge and 600000 a
        // 68-pixel one.
        const int w = int(text.size()) * 9 + 14;
        ArtCanvas c(w, 20);
        RoundRect(c, 0, 0, float(w), 20, 9, Rgb(0xd02a3a));
        // Digits start 7 pixels in and are 9 x 16 each, which matches the width formula.
        Number(c, 7, 2, 9, 16, text, Rgb(0xffffff), Rgb(0x600010));
        out.Image("mission_expand_layer_btn_num_" + text, c);
    }
}

// ---- Mission popup ----

void MissionPopup(Writer& out)
{
    {
        ArtCanvas c(260, 140);
        Plate(c, 0, 0, 260, 140, 14, Rgb(0x1c3a6a, 0.92f), Rgb(0x0c1830, 0.92f), Rgb(0x70b0ff), 3);
        RoundRect(c, 10, 80, 82, 114, 8, Rgb(0x000000, 0.5f));  // the clock's well
        c.Ellipse(47, 92, 2, 2, Rgb(0xffffff));
        c.Ellipse(47, 102, 2, 2, Rgb(0xffffff));
        // Under the fish and count the popup draws at its top right.
        c.Text("限时任务", 170, 74, 20, Rgb(0xffe070), true, 1.2f);
        c.Text("限时内捕获指定的鱼", 170, 104, 13, Rgb(0xd0e4ff), false);
        // A ring for the clock's rim; the two white boxes after it are its hands, one pointing up
        // from the centre and one pointing right.
        Ring(c, 46, 44, 20, 25, Rgb(0x70b0ff));  // a clock face
        Box(c, 45, 28, 48, 45, Rgb(0xffffff));
        Box(c, 45, 43, 58, 46, Rgb(0xffffff));
        out.Image("mission_layer_back", c);
    }
    out.Sprite("mission_fish_spr", Strip(32, 26, kFishKinds, [](ArtCanvas& c, int kind) {
                   // A colour wheel of kinds, the bigger kinds a little larger.
                   const float hue = kind * 0.61803f;
                   // The hue steps a fixed fraction per kind and wraps, spreading the kinds around
                   // the wheel. The three channels are sines a third of a turn apart.
                   const ArtColor col{0.5f + 0.5f * std::sin(hue * 2 * kPi), 0.5f + 0.5f * std::sin((hue + 0.33f) * 2 * kPi),
                                      0.5f + 0.5f * std::sin((hue + 0.67f) * 2 * kPi), 1};
                   // kind % 4 gives lengths of 22, 24.5, 27 and 29.5.
                   Fish(c, 16, 13, 22.f + (kind % 4) * 2.5f, col);
               }),
               32, 26, kFishKinds, 100, false);
    out.Image("mission_num", DigitStrip(10, 16, Rgb(0xffffff), Rgb(0x102040)));
}

// ---- Relief icon ----

void ReliefIcon(Writer& out)
{
    // The shared plate: glow 0 gives the plain dark colours and 1 the bright ones.
    auto plate = [](ArtCanvas& c, float glow) {
        Plate(c, 0, 0, 300, 56, 24, Rgb(0x6a4a1a).Mix(Rgb(0xffd060), glow), Rgb(0x3a2408).Mix(Rgb(0xc08020), glow),
              Rgb(0xffd880), 3);
        // A bag of coins.
        c.Ellipse(40, 33, 20, 17, Rgb(0xc89040));
        c.Triangle(30, 8, 50, 8, 40, 20, Rgb(0xc89040));
        Coin(c, 64, 36, 10);
    };
    {
        ArtCanvas c(300, 56);
        plate(c, 0);
        c.Text("救济金", 150, 20, 17, Rgb(0xffe8a0), true, 1.2f);
        RoundRect(c, 228, 24, 298, 46, 8, Rgb(0x000000, 0.55f));  // the countdown's well
        c.Ellipse(262, 31, 1.6f, 1.6f, Rgb(0xffffff));
        c.Ellipse(262, 38, 1.6f, 1.6f, Rgb(0xffffff));
        out.Image("alms_icon", c);
    }
    out.Sprite("ani_enable_get_alms", Strip(300, 56, 6, [&](ArtCanvas& c, int f) {
                   // Six frames cover one full sine cycle, looping at speed 120. glow is 0.5 at
                   // frame 0, about 0.93 at frame 1 and 0.07 at frame 4, so the plate's mix swings
                   // between about 0.33 and 0.77.
                   const float glow = 0.5f + 0.5f * std::sin(f * 2 * kPi / 6);
                   plate(c, 0.3f + 0.5f * glow);
                   c.Text("点击领取救济金", 180, 28, 20, Rgb(0xffffff), true, 1.5f, Rgb(0x402000, 0.9f));
               }),
               300, 56, 6, 120, true);
    out.Image("alms_count_down_num", DigitStrip(11, 13, Rgb(0xffffff), Rgb(0x402000)));
}

class LotteryMissionArt : public ArtFamily {
public:
    std::string Name() const override { return "lotterymission"; }

    // Runs the six sections in order through one shared Writer. The resource entries follow this
    // order, and the result is false if any save failed.
    bool Generate(ArtOutput& out) override
    {
        Writer w{out};
        LotterySidePanel(w);
        LotteryDialog(w);
        BoxAnimation(w);
        MissionSidePanel(w);
        MissionPopup(w);
        ReliefIcon(w);
        return w.ok;
    }
};

// A static instance, registered with ArtFamily at program start through the Registration object.
LotteryMissionArt lotteryMissionArt;
ArtFamily::Registration registration(&lotteryMissionArt);

}  // namespace
