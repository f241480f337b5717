// The table's own pictures: scene backgrounds and the tide's split, digit
// strips, cannons, bullets, nets, coins, banners, lock marks, particle
// textures, the freeze and summon effects and the item icons of catches.
#include <cmath>
#include <string>
#include <vector>

#include "ArtCanvas.h"
#include "ArtFamily.h"
#include "ArtShapes.h"

namespace {

using namespace art;
constexpr int kSceneW = 1320, kSceneH = 764;  // the table screen plus the background's margin

// Writer gathers everything the table family produces: it saves PNGs under the table folder and
// appends resource XML lines and outline lines to the shared ArtOutput.
struct Writer {
    ArtOutput& out;
    // ok starts true and is cleared by the first failed save; nothing sets it back. Because of the
    // && short-circuit, once it is false every later Save skips SavePng, yet still returns the
    // path, so XML lines keep being recorded.
    bool ok = true;

    std::string Save(const ArtCanvas& c, const std::string& file)
    {
        // The returned path is relative ("table/" + file) and is what goes into the XML. The PNG
        // itself is written at resourcesDir + rel, so resourcesDir must already end in a slash;
        // main appends one when it is missing.
        const std::string rel = "table/" + file;
        ok = ok && c.SavePng(out.resourcesDir + rel);
        return rel;
    }
    void Image(const std::string& name, const ArtCanvas& c)
    {
        // The PNG name is the resource name plus ".png". For example, Image("sceneback0", c)
        // writes table/sceneback0.png and records an image element pointing at it.
        out.resourceXml.push_back("  <image name=\"" + name + "\"><image file=\"" + Save(c, name + ".png") +
                                  "\"/></image>");
    }
    // Frames side by side; origin as the sprite description names it.
    void Sprite(const std::string& name, const ArtCanvas& strip, int w, int h, int frames, int delay, bool loop,
                const std::string& origin = "center", const std::string& extra = "")
    {
        // The grid declares frames cells of w by h in one row, so the strip must be frames * w
        // wide. Delay becomes the animation speed. Rotation always pivots on the centre, whatever
        // alignment origin is passed, and extra is pasted in verbatim just before the closing tag.
        out.resourceXml.push_back("  <sprite name=\"" + name + "\"><image file=\"" + Save(strip, name + ".png") +
                                  "\"><grid pos=\"0,0\" size=\"" + std::to_string(w) + "," + std::to_string(h) +
                                  "\" array=\"" + std::to_string(frames) + ",1\"/></image><animation speed=\"" +
                                  std::to_string(delay) + "\" loop=\"" + (loop ? "yes" : "no") +
                                  "\" on_finish=\"last_frame\"/><alignment origin=\"" + origin +
                                  "\"/><rotation origin=\"center\"/>" + extra + "</sprite>");
    }
};


void Scenes(Writer& out)
{
    const int deep[3] = {0x0a2a4a, 0x123d2e, 0x2a1848}, shallow[3] = {0x1f78a8, 0x2f8f6a, 0x5a3a98};
    for (int s = 0; s < 3; ++s) {
        ArtCanvas c(kSceneW, kSceneH);
        const ArtColor top = Rgb(shallow[s]), bottom = Rgb(deep[s]);
        // The always-true predicate fills the whole canvas. The mix factor y / kSceneH runs from 0
        // at the top (shallow colour) to nearly 1 at the bottom (deep colour).
        c.Fill([](float, float) { return true; },
               [&](float, float y) { return top.Mix(bottom, y / kSceneH); }, 0, 0, kSceneW, kSceneH);
        // Sand ridges and a few rocks, different per scene.
        for (int i = 0; i < 9; ++i) {
            // Positions are a fixed scatter, so every run draws the same picture. For example, i =
            // 1, s = 0 gives x = 397 and y = 764 - 40 - 53 = 671. The y values stay between
            // kSceneH - 159 and kSceneH - 40, near the bottom.
            const float x = float((i * 397 + s * 211) % kSceneW), y = kSceneH - 40.f - float((i * 53 + s * 31) % 120);
            c.Ellipse(x, y, 90.f + (i % 3) * 40, 26.f + (i % 2) * 12, WithAlpha(Rgb(0xc8b27a), 0.35f));
            // i % 3 == s holds for exactly three of the nine ridges (i = s, s + 3, s + 6), so each
            // scene gets three rocks in different places.
            if (i % 3 == s) c.Ellipse(x + 40, y - 20, 38, 30, WithAlpha(Rgb(0x30343c), 0.6f));
        }
        for (int i = 0; i < 24; ++i) {
            // Taking y modulo kSceneH - 200 (564) keeps the bubbles above the sand band.
            const float x = float((i * 173 + s * 97) % kSceneW), y = float((i * 211 + s * 43) % (kSceneH - 200));
            Ring(c, x, y, 3, 5, WithAlpha(Rgb(0xffffff), 0.18f));
        }
        out.Image("sceneback" + std::to_string(s), c);
    }
    ArtCanvas split(80, 734);
    split.Fill([](float, float) { return true; },
               [](float x, float y) {
                   // The centre line sways 10 pixels either side of x = 40 with y. d is the
                   // distance from that line in units of 40 pixels. Alpha is (1 - d²) * 0.9 and
                   // drops to zero from d = 1 on. At y = 0, x = 60 gives d = 0.5 and alpha 0.675.
                   const float wave = 10 * std::sin(y / 37.f);
                   const float d = std::fabs(x - 40 - wave) / 40.f;
                   return WithAlpha(Rgb(0xe8f8ff), std::max(0.f, 1 - d * d) * 0.9f);
               },
               0, 0, 80, 734);
    out.Image("scenesplit", split);
}

void Digits(Writer& out)
{
    struct Spec {
        const char* name;
        int w, h;
        int color, edge;
    } specs[] = {{"effect_medium_num", 30, 42, 0xffe066, 0x7a4a00},
                 {"effect_big_num", 48, 66, 0xffd040, 0x803000},
                 {"cannontimesnumber", 14, 20, 0xffffff, 0x202020},
                 {"floatscore_fishgold_min", 24, 32, 0xfff2a0, 0x8a5a00}};
    for (const Spec& s : specs) {
        out.Image(s.name, DigitStrip(s.w, s.h, Rgb(s.color), Rgb(s.edge)));
    }
}

void Cannons(Writer& out)
{
    for (int type = 0; type < 10; ++type) {
        const int w = 72, h = 112;
        // The body colour runs from grey-blue at type 0 to gold at type 9, and the dark trim is
        // that colour at 60% brightness.
        const ArtColor body = Rgb(0x6a7a90).Mix(Rgb(0xd0a040), type / 9.f), dark = body.Scaled(0.6f);
        ArtCanvas strip = Strip(w, h, 3, [&](ArtCanvas& c, int f) {
            // Frame 0 is the barrel at rest, frame 1 is pushed back 8 pixels with the muzzle
            // flash, and frame 2 is halfway back at 4 pixels. With loop off, the shot ends on
            // frame 2.
            const float recoil = f == 1 ? 8.f : f == 2 ? 4.f : 0.f;
            // This is half the barrel width. Type 9 gives 12 + 10.8 = 22.8, a 45.6-pixel barrel
            // inside the 72-pixel cell.
            const float bw = 12.f + type * 1.2f;
            Box(c, w / 2.f - bw, 6 + recoil, w / 2.f + bw, h * 0.65f + recoil, body);
            Box(c, w / 2.f - bw - 3, 6 + recoil, w / 2.f + bw + 3, 16 + recoil, dark);
            c.Ellipse(w / 2.f, h * 0.72f, 30, 30, dark);
            c.Ellipse(w / 2.f, h * 0.72f, 22, 22, body);
            if (f == 1) Glow(c, w / 2.f, 8, 14, Rgb(0xfff0a0, 0.9f));
        });
        out.Sprite("cannon" + std::to_string(type), strip, w, h, 3, 60, false, "top_left");
    }
}

void Bullets(Writer& out)
{
    const int colors[10] = {0x9ad0ff, 0xffe070, 0x80ffb0, 0xff9a80, 0xd0a0ff, 0x80f0ff,
                            0xffffff, 0xff6060, 0x60ff60, 0x6080ff};
    for (int n = 0; n < 10; ++n) {
        ArtCanvas strip = Strip(24, 24, 2, [&](ArtCanvas& c, int f) {
            // Small bets' bullets (frame 0) stay nearly as big and as bright
            // as big bets': a player must see every shot of their own.
            const float r = f == 0 ? 8.5f : 10.f;
            Glow(c, 12, 12, r + 2, Rgb(colors[n]));
            c.Ellipse(12, 12 - r * 0.2f, r * 0.5f, r, Rgb(colors[n]));
            c.Ellipse(12, 12 - r * 0.4f, r * 0.25f, r * 0.5f, Rgb(0xffffff));
        });
        out.Sprite("bullet" + std::to_string(n), strip, 24, 24, 2, 100, true);
        // Only the first bullet colour gets an outline list line. Its path must match what Save
        // wrote for "bullet0".
        if (n == 0) out.out.outlines.push_back("bullet table/bullet0.png 24 24 2 4");
    }
}

void Nets(Writer& out)
{
    const int colors[6] = {0xb0e0ff, 0xffe080, 0x90ffc0, 0xffa090, 0xe0b0ff, 0xffffff};
    const int w = 140, frames = 6;
    for (int n = 0; n < 6; ++n) {
        ArtCanvas strip = Strip(w, w, frames, [&](ArtCanvas& c, int f) {
            // The radius grows by 7 pixels per frame, from 30 to 65, staying inside the 70-pixel
            // half cell. Alpha stays 1 for frames 0 to 3, then fades to 0.7 and 0.4 in frames 4
            // and 5.
            const float r = 30.f + f * 7.f, alpha = f < 4 ? 1.f : 1.f - (f - 3) * 0.3f;
            Ring(c, w / 2.f, w / 2.f, r - 3, r, WithAlpha(Rgb(colors[n]), alpha));
            for (int i = 0; i < 8; ++i) {
                // The angles step by pi/8 from 0 to 7pi/8. Each test below keeps a band about 2
                // pixels wide along a whole line through the centre, so the eight lines show as
                // sixteen evenly spaced spokes.
                const float a = i * kPi / 8;
                c.Fill(
                    [=](float x, float y) {
                        const float dx = x - w / 2.f, dy = y - w / 2.f;
                        // The cross term is the perpendicular distance from the line at angle a.
                        // The hypot test cuts the spokes off at the ring's outer radius.
                        return std::hypot(dx, dy) < r && std::fabs(dx * std::sin(a) - dy * std::cos(a)) < 1.f;
                    },
                    WithAlpha(Rgb(colors[n]), alpha * 0.7f), 0, 0, w, w);
            }
        });
        out.Sprite("fishnet" + std::to_string(n), strip, w, w, frames, 70, false);
    }
    // The outline disc is saved with Save only, so it has no resource XML entry. Only the outline
    // list line names it, under fishnet1.
    ArtCanvas outline(w, w);
    outline.Ellipse(w / 2.f, w / 2.f, 62, 62, Rgb(0xffffff));
    out.Save(outline, "net_outline.png");
    out.out.outlines.push_back("fishnet1 table/net_outline.png 140 140 1 4");
}

void Coins(Writer& out)
{
    const int faces[4] = {0xffd700, 0xe0e0e8, 0xd08840, 0x70e0ff};
    for (int kind = 0; kind < 4; ++kind) {
        const int frames = 8, w = 40;
        ArtCanvas strip = Strip(w, w, frames, [&](ArtCanvas& c, int f) {
            // The horizontal squeeze follows |cos(f * pi / 8)|. It is 1 at frame 0 and 0 at frame
            // 4, where rx is held at 2 pixels so the coin never vanishes edge-on.
            const float squeeze = std::fabs(std::cos(f * kPi / frames));
            const float rx = std::max(2.f, 16 * squeeze);
            c.Ellipse(20, 20, rx, 16, Rgb(faces[kind]).Scaled(0.7f));
            c.Ellipse(20, 20, rx * 0.8f, 13, Rgb(faces[kind]));
            // The highlight is drawn only when the face is wide enough: frames 0, 1, 2, 6 and 7
            // (squeeze about 0.92 or 0.71). Frames 3, 4 and 5 (about 0.38 or 0) have none.
            if (squeeze > 0.4f) c.Ellipse(20 - rx * 0.2f, 16, rx * 0.2f, 4, Rgb(0xffffff, 0.8f));
        });
        out.Sprite("coin" + std::to_string(kind), strip, w, w, frames, 50, true);
    }
}

void Banners(Writer& out)
{
    // Effect rings of marked fish (0-5) and the two catch banners (6, 7).
    for (int mark = 0; mark < 6; ++mark) {
        ArtCanvas ring(160, 160);
        // The ring colour moves from gold at mark 0 to blue at mark 5, one fifth of the way per
        // mark.
        Ring(ring, 80, 80, 62, 74, WithAlpha(Rgb(0xffe070).Mix(Rgb(0x70c0ff), mark / 5.f), 0.55f));
        Star(ring, 80, 80, 66, 78, 8, 0, WithAlpha(Rgb(0xffffff), 0.35f));
        out.Sprite("effect" + std::to_string(mark), ring, 160, 160, 1, 100, true);
    }
    ArtCanvas wheel = Strip(300, 300, 2, [](ArtCanvas& c, int f) {
        // The two frames differ only in the star's angle, 0 for frame 0 and pi/12 for frame 1, so
        // looping them makes the rays flicker.
        Star(c, 150, 150, 70, 145, 12, f * kPi / 12, Rgb(0xffd040, 0.5f));
        c.Ellipse(150, 150, 90, 90, Rgb(0x8a2a10));
        Ring(c, 150, 150, 84, 94, Rgb(0xffe070));
    });
    out.Sprite("effect6", wheel, 300, 300, 2, 120, true, "top_left");
    ArtCanvas plate = Strip(420, 160, 2, [](ArtCanvas& c, int f) {
        c.Ellipse(210, 80, 205, 70, Rgb(0x6a1010));
        c.Ellipse(210, 80, 195, 62, Rgb(f ? 0xc03020 : 0xa02018));
        Star(c, 40, 80, 12, 30, 5, 0, Rgb(0xffe070));
        Star(c, 380, 80, 12, 30, 5, 0, Rgb(0xffe070));
    });
    out.Sprite("effect7", plate, 420, 160, 2, 200, true, "top_left");
    ArtCanvas light = Strip(300, 300, 2, [](ArtCanvas& c, int f) {
        Glow(c, 150, 150, 150, Rgb(f ? 0xfff0b0 : 0xffe080, 0.8f));
    });
    out.Sprite("light", light, 300, 300, 2, 150, true, "top_left");
}

void LockMarks(Writer& out)
{
    // Each of the four triangles has its tip 22 pixels from the centre. Its base spans 0.2 radians
    // either side at radius 38, so the points aim inward from the ring.
    auto cross = [](ArtCanvas& c, const ArtColor& color) {
        Ring(c, 40, 40, 28, 34, color);
        for (int i = 0; i < 4; ++i) {
            const float a = i * kPi / 2;
            c.Triangle(40 + std::sin(a) * 22, 40 - std::cos(a) * 22, 40 + std::sin(a - 0.2f) * 38,
                       40 - std::cos(a - 0.2f) * 38, 40 + std::sin(a + 0.2f) * 38, 40 - std::cos(a + 0.2f) * 38,
                       color);
        }
    };
    ArtCanvas own(80, 80), other(80, 80);
    cross(own, Rgb(0xff4040));
    cross(other, Rgb(0x40c0ff));
    out.Sprite("lockfish_big", own, 80, 80, 1, 100, true);
    out.Sprite("lockfish_big_other", other, 80, 80, 1, 100, true);
    const int seatColors[4] = {0xff5050, 0x50ff50, 0x5090ff, 0xffd050};
    // The frame index selects the seat colour, so the strip's frame count must match the four
    // entries of seatColors. With loop off, the sprite does not cycle through the seats on its
    // own.
    ArtCanvas dots = Strip(20, 20, 4, [&](ArtCanvas& c, int f) {
        c.Ellipse(10, 10, 8, 8, Rgb(seatColors[f]));
        c.Ellipse(8, 8, 3, 3, Rgb(0xffffff, 0.8f));
    });
    out.Sprite("lockfish_small", dots, 20, 20, 4, 100, false);
}

void Particles(Writer& out)
{
    struct P {
        const char* name;
        int kind;
        int color;
    } ps[] = {{"par_bomb", 0, 0xffa040}, {"par_goldingot", 1, 0xffd040}, {"par_rotate", 2, 0xfff0a0},
              {"par_rays", 3, 0xffffff}, {"par_freeze", 4, 0xa0e0ff}, {"par_treasure1", 5, 0xff80c0},
              {"par_treasure2", 6, 0x80ffc0}};
    for (const P& p : ps) {
        ArtCanvas c(32, 32);
        // Kinds 5 and 6 both fall to the default diamond, so the two treasure particles differ
        // only in colour.
        switch (p.kind) {
        case 0: Glow(c, 16, 16, 16, Rgb(p.color)); break;
        case 1:
            c.Triangle(6, 22, 26, 22, 16, 8, Rgb(p.color));
            Box(c, 6, 20, 26, 25, Rgb(p.color).Scaled(0.8f));
            break;
        case 2: Star(c, 16, 16, 4, 15, 4, 0.3f, Rgb(p.color)); break;
        case 3: c.Ellipse(16, 16, 3, 15, Rgb(p.color, 0.9f)); break;
        case 4: Star(c, 16, 16, 3, 15, 6, 0, Rgb(p.color)); break;
        default:
            c.Triangle(16, 2, 30, 16, 2, 16, Rgb(p.color));
            c.Triangle(2, 16, 30, 16, 16, 30, Rgb(p.color).Scaled(0.75f));
            break;
        }
        out.Sprite(p.name, c, 32, 32, 1, 100, true);
    }
    ArtCanvas ripple = Strip(256, 256, 4, [](ArtCanvas& c, int f) {
        for (int i = 0; i < 6; ++i) {
            // Each frame shifts every ring by (19, 23) pixels, wrapped modulo 256. At alpha 0.06
            // the rings are barely visible.
            const float cx = float((i * 97 + f * 19) % 256), cy = float((i * 61 + f * 23) % 256);
            Ring(c, cx, cy, 20.f + i * 4, 22.f + i * 4, Rgb(0xffffff, 0.06f));
        }
    });
    out.Sprite("ripple", ripple, 256, 256, 4, 200, true, "top_left");
}

void FreezeAndSummon(Writer& out)
{
    ArtCanvas fixed(128, 128);
    Star(fixed, 64, 64, 12, 60, 6, 0, Rgb(0xd0f4ff, 0.9f));
    Ring(fixed, 64, 64, 18, 24, Rgb(0x80d0ff));
    out.Sprite("fixed", fixed, 128, 128, 1, 100, true);

    // Frost round the edges of the screen, clear in the middle.
    const int fw = kSceneW + 60, fh = kSceneH + 70;
    // The frost canvas is 60 by 70 pixels larger than the scene. Only pixels within 170 of an edge
    // are filled.
    ArtCanvas frost(fw, fh);
    frost.Fill(
        [&](float x, float y) { return x < 170 || y < 170 || x > fw - 170 || y > fh - 170; },
        [&](float x, float y) {
            const float edge = std::min(std::min(x, fw - x), std::min(y, fh - y));
            // edge is the distance to the nearest border. Alpha is 0.7 at edge 50, falls to 0 at
            // edge 170, and rises to about 0.99 at the very border (edge 0), which stays below 1.
            return WithAlpha(Rgb(0xe0f6ff), std::max(0.f, 1 - (edge - 50) / 120.f) * 0.7f);
        },
        0, 0, float(fw), float(fh));
    out.Sprite("freeze_screen", frost, fw, fh, 1, 100, true, "top_left");

    ArtCanvas star(300, 300), circle(300, 300), back(300, 300), aura(300, 300);
    Star(star, 150, 150, 40, 140, 5, 0, Rgb(0xffe070, 0.8f));
    Ring(circle, 150, 150, 120, 128, Rgb(0xb070ff));
    Ring(circle, 150, 150, 90, 94, Rgb(0xb070ff));
    Star(circle, 150, 150, 60, 120, 6, 0, Rgb(0xd0a0ff, 0.5f));
    Glow(back, 150, 150, 150, Rgb(0x9050ff, 0.9f));
    Ring(aura, 150, 150, 130, 146, Rgb(0xffffff, 0.6f));
    out.Sprite("summon_star", star, 300, 300, 1, 100, true);
    out.Sprite("summon_magic_circle", circle, 300, 300, 1, 100, true);
    out.Sprite("summon_back_light", back, 300, 300, 1, 100, true);
    out.Sprite("summon_aura", aura, 300, 300, 1, 100, true);

    for (const char* name : {"ani_crystal_light", "ani_cannon_patch_light"}) {
        // Characters 4 and 5 tell the names apart: "cr" in ani_crystal_light and "ca" in
        // ani_cannon_patch_light. Renaming either entry changes which colour it gets.
        const int color = name[4] == 'c' && name[5] == 'r' ? 0x80e0ff : 0xffc060;
        ArtCanvas glow = Strip(250, 250, 4, [&](ArtCanvas& c, int f) {
            Glow(c, 125, 125, 125, Rgb(color, 0.8f));
            // The star turns by pi/16 per frame on top of the steady glow.
            Star(c, 125, 125, 20, 120, 8, f * kPi / 16, Rgb(color, 0.35f));
        });
        out.Sprite(name, glow, 250, 250, 4, 80, true);
    }
}

void ItemIcons(Writer& out)
{
    struct Icon {
        const char* name;
        int color;
        int shape;
    } icons[] = {{"mission_expand_layer_item_fishgold", 0xffd700, 0},
                 {"mission_expand_layer_item_cannon_patch", 0xc08040, 1},
                 {"mission_expand_layer_item_auto_fire", 0x60c0ff, 2},
                 {"big_cannon_patch", 0xd09050, 1},
                 {"big_crystal", 0x80e0ff, 3},
                 {"rune_rapid", 0xff8040, 2},
                 {"rune_frozen", 0xa0e0ff, 4},
                 {"rune_lock", 0xff4040, 5},
                 {"rune_summon", 0xb070ff, 6}};
    for (const Icon& icon : icons) {
        ArtCanvas c(100, 100);
        const ArtColor col = Rgb(icon.color);
        // Every icon sits on a disc of its own colour at 35% brightness. Shape 6, used by
        // rune_summon, takes the default five-point star.
        c.Ellipse(50, 50, 46, 46, col.Scaled(0.35f));
        switch (icon.shape) {
        case 0: c.Ellipse(50, 50, 30, 30, col); c.Ellipse(44, 42, 8, 6, Rgb(0xffffff, 0.8f)); break;
        case 1: Box(c, 28, 30, 72, 70, col); Box(c, 36, 38, 64, 62, col.Scaled(0.7f)); break;
        case 2: c.Triangle(30, 25, 30, 75, 75, 50, col); break;
        case 3: c.Triangle(50, 15, 75, 45, 25, 45, col); c.Triangle(25, 45, 75, 45, 50, 85, col.Scaled(0.7f)); break;
        case 4: Star(c, 50, 50, 8, 36, 6, 0, col); break;
        case 5: Ring(c, 50, 50, 22, 30, col); Box(c, 47, 12, 53, 88, col); Box(c, 12, 47, 88, 53, col); break;
        default: Star(c, 50, 50, 14, 36, 5, 0, col); break;
        }
        out.Image(icon.name, c);
    }
}

class TableArt : public ArtFamily {
public:
    std::string Name() const override { return "table"; }

    // Each step runs even after an earlier save fails. Any failure shows up only in the single ok
    // value returned at the end.
    bool Generate(ArtOutput& out) override
    {
        Writer w{out};
        Scenes(w);
        Digits(w);
        Cannons(w);
        Bullets(w);
        Nets(w);
        Coins(w);
        Banners(w);
        LockMarks(w);
        Particles(w);
        FreezeAndSummon(w);
        ItemIcons(w);
        return w.ok;
    }
};

TableArt tableArt;
// Both objects are at namespace scope and are constructed in this order before main runs, so
// tableArt already exists when registration takes its address.
ArtFamily::Registration registration(&tableArt);

} // namespace
