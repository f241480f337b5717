// The window frame of the table screen: the game icon, the frame pieces the
// view tiles around its edges and the title bar's button strips (normal,
// hover, pressed, disabled).
#include <cmath>
#include <string>

#include "ArtShapes.h"

namespace {

using namespace art;

// Sets the height of the top frame pieces and the span of the Bar gradient.
constexpr int kBarHeight = 34;   // the title bar the window is dragged by
constexpr int kBorder = 4;       // the side and bottom borders
constexpr int kCorner = 40;
// 0xRRGGBB values passed to Rgb wherever the frame needs them.
const int kBarTop = 0x2a6fa8, kBarBottom = 0x12365a, kRim = 0x8fd0ff;

// A 48x48 icon: a dark disc inside a rim ring from 20.5 to 23, a fish body with a triangular tail
// to its right and an eye, and three small rings above it.
void Icon(ArtWriter& out)
{
    ArtCanvas c(48, 48);
    c.Ellipse(24, 24, 23, 23, Rgb(0x0e3a5e));
    Ring(c, 24, 24, 20.5f, 23, Rgb(kRim));
    c.Ellipse(21, 25, 12, 7.5f, Rgb(0xffb030));           // a fish
    c.Triangle(31, 25, 41, 17, 41, 33, Rgb(0xff8a20));
    c.Ellipse(15, 23, 2, 2, Rgb(0x102030));
    for (int i = 0; i < 3; ++i)
        Ring(c, 12.f + i * 5, 12.f - i * 2, 1.2f, 2.2f, Rgb(0xffffff, 0.8f));
    out.Image("game_icon", c);
}

// The title bar's gradient at row y.
ArtColor Bar(float y) { return Rgb(kBarTop).Mix(Rgb(kBarBottom), std::min(1.f, y / kBarHeight)); }

void FramePieces(ArtWriter& out)
{
    // Makes a bar piece of width w filled with the Bar gradient; a rounded corner keeps points in
    // its 8x8 square only within 8 px of (8, 8).
    auto top = [](int w, bool roundLeft, bool roundRight) {
        ArtCanvas c(w, kBarHeight);
        const float r = 8;
        c.Fill(
            [=](float x, float y) {
                if (roundLeft && x < r && y < r) return std::hypot(x - r, y - r) <= r;
                if (roundRight && x > w - r && y < r) return std::hypot(x - (w - r), y - r) <= r;
                return true;
            },
            [](float, float y) { return Bar(y); }, 0, 0, float(w), float(kBarHeight));
        // A 2 px rim line along the bar's bottom edge.
        Box(c, 0, kBarHeight - 2.f, float(w), float(kBarHeight), Rgb(kRim, 0.6f));
        // A 0.25-alpha highlight row on the middle piece; the corner pieces get alpha 0, which
        // adds nothing.
        Box(c, 0, 1, float(w), 2, Rgb(0xffffff, roundLeft || roundRight ? 0.f : 0.25f));
        return c;
    };
    // The corners are kCorner wide and the middle piece 8 wide, the part the view tiles between
    // them.
    out.Image("frame_tl", top(kCorner, true, false));
    out.Image("frame_tm", top(8, false, false));
    out.Image("frame_tr", top(kCorner, false, true));

    // A 4x8 border piece with a half-alpha rim column at x 1..2; the same canvas is saved as both
    // left and right.
    ArtCanvas side(kBorder, 8);
    Box(side, 0, 0, kBorder, 8, Rgb(kBarBottom));
    Box(side, 1, 0, 2, 8, Rgb(kRim, 0.5f));
    out.Image("frame_l", side);
    out.Image("frame_r", side);

    // The bottom piece carries the rim as a row; the bottom corners are plain.
    ArtCanvas bottom(8, kBorder);
    Box(bottom, 0, 0, 8, kBorder, Rgb(kBarBottom));
    Box(bottom, 0, 1, 8, 2, Rgb(kRim, 0.5f));
    out.Image("frame_bm", bottom);
    ArtCanvas corner(8, kBorder);
    Box(corner, 0, 0, 8, kBorder, Rgb(kBarBottom));
    out.Image("frame_bl", corner);
    out.Image("frame_br", corner);
}

// A button strip of four cells; glyph draws the symbol in the colour given.
template <class Glyph>
void Button(ArtWriter& out, const std::string& name, int w, int h, int face, Glyph glyph)
{
    // Cell states: 0 normal, 1 hover (brighter by 1.25), 2 pressed (darker by 0.8 and shifted 1 px
    // down), 3 disabled (flat grey).
    ArtCanvas strip = Strip(w, h, 4, [&](ArtCanvas& c, int state) {
        const float light = state == 1 ? 1.25f : state == 2 ? 0.8f : 1.f;
        const ArtColor base = state == 3 ? Rgb(0x5a6670) : Rgb(face).Scaled(light);
        const float sink = state == 2 ? 1.f : 0.f;
        // A radius-5 face inset 1 px, shaded from 1.15 to 0.7 of the base colour.
        RoundBox(c, 1, 1 + sink, w - 1.f, h - 1.f + sink, 5, base.Scaled(1.15f), base.Scaled(0.7f));
        // The glyph is centred on the face, moves down with it when pressed, and turns grey when
        // disabled.
        glyph(c, w / 2.f, h / 2.f + sink, state == 3 ? Rgb(0xa0a8b0) : Rgb(0xffffff));
    });
    out.Image(name, strip);
}

void TitleButtons(ArtWriter& out)
{
    const int w = 26, h = 22;
    Button(out, "frame_btn_close", w, h, 0xc8402c, [](ArtCanvas& c, float x, float y, ArtColor col) {
        Stroke(c, x - 5, y - 5, x + 5, y + 5, 2.5f, col);
        Stroke(c, x + 5, y - 5, x - 5, y + 5, 2.5f, col);
    });
    Button(out, "frame_btn_min", w, h, 0x2f6e9c, [](ArtCanvas& c, float x, float y, ArtColor col) {
        Stroke(c, x - 6, y + 4, x + 6, y + 4, 2.5f, col);
    });
    Button(out, "frame_btn_max", w, h, 0x2f6e9c, [](ArtCanvas& c, float x, float y, ArtColor col) {
        Box(c, x - 6, y - 5, x + 6, y + 5, col);
        // The inner box in the face colour 0x2f6e9c leaves only an outline of the outer box.
        Box(c, x - 4, y - 2, x + 4, y + 3, Rgb(0x2f6e9c));
    });
    Button(out, "frame_btn_restore", w, h, 0x2f6e9c, [](ArtCanvas& c, float x, float y, ArtColor col) {
        // Two outlined boxes: the back one is drawn first, and the front one's fill then covers
        // part of it.
        Box(c, x - 3, y - 6, x + 7, y + 2, col);
        Box(c, x - 1, y - 4, x + 5, y + 0, Rgb(0x2f6e9c));
        Box(c, x - 7, y - 2, x + 3, y + 6, col);
        Box(c, x - 5, y, x + 1, y + 4, Rgb(0x2f6e9c));
    });
    Button(out, "frame_btn_help", w, h, 0x2f6e9c, [](ArtCanvas& c, float x, float y, ArtColor col) {
        Letter(c, '?', x - 4, y - 7, 8, 14, 2.2f, col);
    });
    Button(out, "frame_btn_setup", w, h, 0x2f6e9c, [](ArtCanvas& c, float x, float y, ArtColor col) {
        // Eight points between radii 5 and 8, with a small face-coloured disc at the centre.
        Star(c, x, y, 5, 8, 8, 0, col);
        c.Ellipse(x, y, 2.5f, 2.5f, Rgb(0x2f6e9c));
    });
    // The match buttons are wider and carry an arrow: leave, or play the next run.
    Button(out, "frame_btn_exit_match", 64, 26, 0xb05a28, [](ArtCanvas& c, float x, float y, ArtColor col) {
        // A shaft plus two heads, pointing left.
        Stroke(c, x + 10, y, x - 10, y, 3, col);
        Stroke(c, x - 10, y, x - 4, y - 6, 3, col);
        Stroke(c, x - 10, y, x - 4, y + 6, 3, col);
    });
    Button(out, "frame_btn_next_match", 64, 26, 0x2c9a4c, [](ArtCanvas& c, float x, float y, ArtColor col) {
        // Two triangles, both pointing right.
        c.Triangle(x - 10, y - 7, x - 10, y + 7, x, y, col);
        c.Triangle(x, y - 7, x, y + 7, x + 10, y, col);
    });
}

class FrameViewArt : public ArtFamily {
public:
    std::string Name() const override { return "frameview"; }

    bool Generate(ArtOutput& out) override
    {
        // The folder is the family name; `w.ok` is what Generate reports once every piece has been
        // written.
        ArtWriter w{out, Name()};
        Icon(w);
        FramePieces(w);
        TitleButtons(w);
        return w.ok;
    }
};

// A static instance passed to ArtFamily::Registration, which is how this family joins the
// generated families.
FrameViewArt frameViewArt;
ArtFamily::Registration registration(&frameViewArt);

} // namespace
