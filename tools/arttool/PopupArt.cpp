// The pop-up dialogs' pictures: the common dialog panel and edit frame, button
// strips, the exit warning, the purchase dialogs, the cannon mounts, the
// prompt box, the match panel and notices, and the challenge result window.
// Colours that tests look for are named at the top.
#include <cmath>
#include <string>
#include <vector>

#include "ArtCanvas.h"
#include "ArtFamily.h"
#include "ArtShapes.h"

namespace {

using art::Box;
using art::DigitStrip;
using art::Rgb;
using art::Ring;
using art::Star;

// The dialog panel: body, title band and its grip.
constexpr int kPanelBody = 0x1d3f66;
// The panel's body, band and edge colours are also used for its grip.
constexpr int kPanelBand = 0x2f6fa8;
constexpr int kPanelEdge = 0x9cc8f0;
constexpr int kEditorFrame = 0xe0b040;
constexpr int kButtonFace = 0x3a8f4a;
constexpr int kPromptBody = 0x40304a;

// The same corner test as a rounded rectangle: clamp the point into the rect shrunk by radius, and
// keep the point if it lies within radius of that clamped point.
void RoundBox(ArtCanvas& c, float l, float t, float r, float b, float radius, const ArtColor& color)
{
    c.Fill(
        [=](float x, float y) {
            if (x < l || x >= r || y < t || y >= b) return false;
            const float cx = std::min(std::max(x, l + radius), r - radius);
            const float cy = std::min(std::max(y, t + radius), b - radius);
            return std::hypot(x - cx, y - cy) <= radius;
        },
        color, l, t, r, b);
}

// A frame of the given width just inside the rectangle.
void Frame(ArtCanvas& c, float l, float t, float r, float b, float w, const ArtColor& color)
{
    // Top, bottom, left and right bands, each w wide, overlapping at the corners.
    Box(c, l, t, r, t + w, color);
    Box(c, l, b - w, r, b, color);
    Box(c, l, t, l + w, b, color);
    Box(c, r - w, t, r, b, color);
}

// Two diagonals through (cx, cy), within a square of half-side r. |dx - dy| < w keeps pixels near
// one diagonal and |dx + dy| < w those near the other, so each stroke is about w * 1.41 thick
// across.
void Cross(ArtCanvas& c, float cx, float cy, float r, float w, const ArtColor& color)
{
    c.Fill(
        [=](float x, float y) {
            const float dx = x - cx, dy = y - cy;
            if (std::fabs(dx) > r || std::fabs(dy) > r) return false;
            return std::fabs(dx - dy) < w || std::fabs(dx + dy) < w;
        },
        color, cx - r, cy - r, cx + r, cy + r);
}


// Saves under the popups folder. ok stays false after the first failed save, and the && then skips
// every later SavePng.
struct Writer {
    ArtOutput& out;
    bool ok = true;

    std::string Save(const ArtCanvas& c, const std::string& file)
    {
        const std::string rel = "popups/" + file;
        ok = ok && c.SavePng(out.resourcesDir + rel);
        return rel;
    }
    void Image(const std::string& name, const ArtCanvas& c)
    {
        out.resourceXml.push_back("  <image name=\"" + name + "\"><image file=\"" + Save(c, name + ".png") +
                                  "\"/></image>");
    }
    // A one-frame sprite entry with no grid, placed by its top-left corner.
    void Sprite(const std::string& name, const ArtCanvas& c)
    {
        out.resourceXml.push_back("  <sprite name=\"" + name + "\"><image file=\"" + Save(c, name + ".png") +
                                  "\"/><alignment origin=\"top_left\"/></sprite>");
    }
};

// A strip of `cells` button states (normal, hover, pressed, disabled); draw
// paints one face into a cell with the state's colour.
template <class Draw>
ArtCanvas ButtonStrip(int w, int h, int cells, int face, Draw draw)
{
    ArtCanvas strip(w * cells, h);
    // Per-state brightness: normal 1, hover 1.25, pressed 0.75, disabled 0.5. s % 4 reuses these
    // values if more than four cells are asked for.
    const float shade[4] = {1.f, 1.25f, 0.75f, 0.5f};
    for (int s = 0; s < cells; ++s) {
        ArtCanvas cell(w, h);
        ArtColor color = Rgb(face).Scaled(shade[s % 4]);
        // Only cell 3 is also mixed 60 percent toward grey.
        if (s == 3) color = color.Mix(Rgb(0x808080), 0.6f);
        draw(cell, color, s);
        strip.Blit(cell, s * w, 0);
    }
    return strip;
}

void Panels(Writer& out)
{
    // The common pop-up panel; the title band from y 26 to 70 and the grip at
    // x 11 to 37 above it are where the player drags it.
    const int w = 440, h = 340;
    ArtCanvas panel(w, h);
    // The body starts at y 26, leaving room above it for the grip, which overlaps the body's top
    // edge down to y 30.
    RoundBox(panel, 0, 26, w, h, 10, Rgb(kPanelEdge));
    RoundBox(panel, 3, 29, w - 3, h - 3, 8, Rgb(kPanelBody));
    Box(panel, 3, 29, w - 3, 70, Rgb(kPanelBand));
    RoundBox(panel, 11, 2, 38, 30, 5, Rgb(kPanelEdge));
    RoundBox(panel, 14, 5, 35, 30, 4, Rgb(kPanelBand));
    out.Image("popdlg_back", panel);

    // Three cells: left end, stretched middle, right end.
    ArtCanvas editor(36, 25);
    // Each 12-pixel cell is filled in the frame colour, then given a white inset 3 pixels from the
    // top and bottom. The inset also leaves 3 pixels at the outer side of the two end cells only,
    // so the middle cell has no side edges and can be stretched.
    for (int cell = 0; cell < 3; ++cell) {
        const float l = cell * 12.f, r = l + 12;
        Box(editor, l, 0, r, 25, Rgb(kEditorFrame));
        Box(editor, cell == 0 ? l + 3 : l, 3, cell == 2 ? r - 3 : r, 22, Rgb(0xffffff));
    }
    out.Image("popdlg_editor_back", editor);

    ArtCanvas prompt(250, 150);
    RoundBox(prompt, 0, 0, 250, 150, 18, Rgb(0xd8c070));
    RoundBox(prompt, 5, 5, 245, 145, 14, Rgb(kPromptBody));
    out.Image("prompt_back", prompt);
}

void Buttons(Writer& out)
{
    // Factories that return draw callbacks for a given size. The state argument is ignored because
    // ButtonStrip has already folded the state into color.
    auto plain = [](int w, int h) {
        return [w, h](ArtCanvas& c, const ArtColor& color, int) {
            RoundBox(c, 0, 0, float(w), float(h), 6, color.Scaled(0.6f));
            RoundBox(c, 2, 2, float(w - 2), float(h - 2), 5, color);
        };
    };
    out.Image("popdlg_btn", ButtonStrip(96, 34, 4, kButtonFace, plain(96, 34)));
    out.Image("popdlg_btn_step", ButtonStrip(72, 30, 4, 0x3a6f9f, plain(72, 30)));
    out.Image("popdlg_btn_mini", ButtonStrip(30, 30, 4, 0x3a6f9f, plain(30, 30)));
    auto closer = [](int size) {
        return [size](ArtCanvas& c, const ArtColor& color, int) {
            const float r = size / 2.f;
            c.Ellipse(r, r, r - 1, r - 1, color.Scaled(0.6f));
            c.Ellipse(r, r, r - 3, r - 3, color);
            // The cross's arms reach 0.45 of the button's radius, in white for every state.
            Cross(c, r, r, r * 0.45f, 1.6f, Rgb(0xffffff));
        };
    };
    out.Image("popdlg_btn_close", ButtonStrip(28, 28, 4, 0xb03a30, closer(28)));
    out.Image("btn_rewardclose", ButtonStrip(24, 24, 4, 0x8a5a20, closer(24)));
}

void ExitWarning(Writer& out)
{
    ArtCanvas back(330, 200);
    RoundBox(back, 0, 0, 330, 200, 14, Rgb(0xf0c040));
    RoundBox(back, 4, 4, 326, 196, 11, Rgb(0x5a1a12));
    // A warning triangle in the rim colour, with a bar and a dot cut into it in the body colour.
    back.Triangle(40, 18, 66, 62, 14, 62, Rgb(0xf0c040));
    Box(back, 37, 32, 43, 50, Rgb(0x5a1a12));
    Box(back, 37, 53, 43, 58, Rgb(0x5a1a12));
    back.Text("长时间未操作", 190, 34, 22, Rgb(0xfff0c0));
    // The seconds left are drawn between these lines, at (165, 110).
    back.Text("游戏即将退出", 165, 88, 18, Rgb(0xffe0a0));
    back.Text("秒后退出，开炮即可继续游戏", 165, 170, 17, Rgb(0x90ff90));
    out.Image("exitwarn_back", back);
    out.Image("exitwarn_number", DigitStrip(24, 34, Rgb(0xffe070), Rgb(0x6a3000)));
}

void PurchaseDialogs(Writer& out)
{
    struct Back {
        const char* name;
        int color;
    } backs[] = {{"buy_vip_dlg_back", 0x5a2a7a}, {"recharge_dlg_back", 0x7a2a2a}, {"Yhlb_back", 0x2a6a4a}};
    // Each back has the same layout and differs only in its body colour.
    for (const Back& b : backs) {
        ArtCanvas c(420, 300);
        RoundBox(c, 0, 0, 420, 300, 14, Rgb(0xf0d080));
        RoundBox(c, 4, 4, 416, 296, 11, Rgb(b.color));
        Star(c, 60, 60, 14, 34, 5, 0, Rgb(0xffe070));
        Star(c, 360, 60, 14, 34, 5, 0, Rgb(0xffe070));
        out.Image(b.name, c);
    }
    ArtCanvas hint(260, 60);
    RoundBox(hint, 0, 0, 260, 60, 10, Rgb(0x202020, 0.85f));
    Ring(hint, 30, 30, 14, 18, Rgb(0xffa030));
    Box(hint, 28, 20, 32, 34, Rgb(0xffa030));
    out.Image("vip_is_recharge", hint);
    ArtCanvas tip(200, 40);
    RoundBox(tip, 0, 0, 200, 40, 8, Rgb(0xfff0c0));
    tip.Triangle(90, 40, 110, 40, 100, 39, Rgb(0xfff0c0));
    out.Image("vip_mall_tip", tip);
    out.Image("dlg_number", DigitStrip(16, 24, Rgb(0xffffff), Rgb(0x303030)));
}

void CannonMounts(Writer& out)
{
    // Two rows: the plate as the near seats see it, and turned for the far seats.
    auto mount = [](int level) {
        ArtCanvas c(160, 120);
        // Level 0 keeps the grey metal and level 9 is fully gold; level 7 mixes 7/9, about 0.78.
        const ArtColor metal = Rgb(0x607088).Mix(Rgb(0xd8b040), level / 9.f);
        for (int row = 0; row < 2; ++row) {
            // Row 0 covers y 0..60, with its flat block below the ellipse's centre at y 30..60.
            // Row 1 covers y 60..120, with its block above at y 60..90.
            const float top = row * 60.f, flat = row == 0 ? top + 30 : top + 0;
            c.Ellipse(80, top + 30, 76, 26, metal.Scaled(0.6f));
            c.Ellipse(80, top + 30, 68, 20, metal);
            Box(c, 20, flat, 140, flat + 30, metal.Scaled(0.8f));
            // Only levels above 6 get a star, so the plain mount(0) has none and sprites 7 to 9
            // each have one.
            if (level > 6) Star(c, 80, top + 30, 6, 16, 5, 0, Rgb(0xffe070));
        }
        return c;
    };
    out.Image("cannonmount", mount(0));
    // Levels 7 to 9 go out as one-frame sprites, the base mount as a plain image.
    for (int level = 7; level <= 9; ++level) out.Sprite("cannonmount" + std::to_string(level), mount(level));
}

void MatchPanels(Writer& out)
{
    ArtCanvas back(406, 140);
    RoundBox(back, 0, 0, 406, 140, 12, Rgb(0x8a6a30));
    RoundBox(back, 3, 3, 403, 137, 10, Rgb(0x202a40, 0.92f));
    // A one-pixel divider line.
    Box(back, 20, 50, 386, 51, Rgb(0x8a6a30));
    out.Image("match_back", back);
    ArtCanvas rest(90, 22), left(90, 22);
    RoundBox(rest, 0, 0, 90, 22, 6, Rgb(0x3a8a5a));
    RoundBox(left, 0, 0, 90, 22, 6, Rgb(0x8a3a3a));
    out.Image("match_RestTime", rest);
    out.Image("match_LeftTime", left);
    // colon holds two dots; day holds one short bar.
    ArtCanvas colon(10, 24), day(24, 24);
    colon.Ellipse(5, 7, 2.5f, 2.5f, Rgb(0xffe070));
    colon.Ellipse(5, 17, 2.5f, 2.5f, Rgb(0xffe070));
    Box(day, 4, 10, 20, 14, Rgb(0xffe070));
    out.Image("match_timeback", colon);
    out.Image("match_dayback", day);
    out.Image("match_numbertime", DigitStrip(14, 24, Rgb(0xffe070), Rgb(0x503000)));

    ArtCanvas reward(420, 300);
    RoundBox(reward, 0, 0, 420, 300, 16, Rgb(0xc89030));
    RoundBox(reward, 5, 5, 415, 295, 12, Rgb(0xf4e6c0));
    // Two one-pixel divider lines split the reward panel into three bands.
    Box(reward, 30, 100, 390, 101, Rgb(0xc89030));
    Box(reward, 30, 230, 390, 231, Rgb(0xc89030));
    Star(reward, 210, 50, 12, 30, 5, 0, Rgb(0xe0a020));
    out.Image("reward_back", reward);
}

void Challenge(Writer& out)
{
    ArtCanvas result(490, 130), info(490, 110);
    RoundBox(result, 0, 0, 490, 130, 10, Rgb(0x2a2040, 0.9f));
    // The straight frame bands are drawn over the rounded body, up to the canvas edges.
    Frame(result, 0, 0, 490, 130, 2, Rgb(0xb07c16));
    RoundBox(info, 0, 0, 490, 110, 10, Rgb(0x2a2040, 0.9f));
    Frame(info, 0, 0, 490, 110, 2, Rgb(0xb07c16));
    out.Image("challenge_result", result);
    out.Image("rechallenge_info", info);
    struct Pic {
        const char* name;
        int color;
        int shape;
    } pics[] = {{"challenge_pic_record", 0xffd040, 0},
                {"challenge_pic_first_ok", 0x60d060, 1},
                {"challenge_pic_first_fail", 0xd06060, 2},
                {"challenge_pic_failed", 0x8080a0, 2}};
    for (const Pic& p : pics) {
        ArtCanvas c(160, 60);
        RoundBox(c, 0, 0, 160, 60, 10, Rgb(p.color).Scaled(0.4f));
        if (p.shape == 0) Star(c, 80, 30, 10, 26, 5, 0, Rgb(p.color));
        if (p.shape == 1) Ring(c, 80, 30, 16, 22, Rgb(p.color));
        // Shape 2 serves both fail pictures, which differ only in colour.
        if (p.shape == 2) Cross(c, 80, 30, 20, 3, Rgb(p.color));
        out.Image(p.name, c);
    }
}

class PopupArt : public ArtFamily {
public:
    std::string Name() const override { return "popups"; }

    // Runs the seven sections in order through one Writer. The entries follow this order, and the
    // result is false after any failed save.
    bool Generate(ArtOutput& out) override
    {
        Writer w{out};
        Panels(w);
        Buttons(w);
        ExitWarning(w);
        PurchaseDialogs(w);
        CannonMounts(w);
        MatchPanels(w);
        Challenge(w);
        return w.ok;
    }
};

// A static instance, registered with ArtFamily when the program starts.
PopupArt popupArt;
ArtFamily::Registration registration(&popupArt);

} // namespace
