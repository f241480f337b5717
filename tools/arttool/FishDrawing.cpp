/*
 * Draws one frame of a fish kind's swimming strip. Kinds below kFirstRoundKind take a Look from a
 * table and become a right-facing fish whose tail, side fin and pattern depend on it, with the
 * tail and side fin moving from frame to frame. Later kinds become round tokens whose colours
 * shift with the kind and whose glint circles. FishFrame sizes the cell from the kind alone, so
 * every frame of a kind has the same size, and then calls the matching drawer.
 */
#include "FishDrawing.h"

#include <algorithm>
#include <cmath>

namespace fishart {
namespace {

constexpr float kPi = 3.14159265f;

enum Pattern { kPlain, kStripes, kSpots, kFins };

struct Look {
    int length;     // body length in pixels
    float height;   // body height as a share of the length
    ArtColor back, belly, fin;
    Pattern pattern;
};

// Splits 0xRRGGBB into three channels scaled to 0..1, fully opaque.
ArtColor Rgb(int hex) { return {((hex >> 16) & 255) / 255.f, ((hex >> 8) & 255) / 255.f, (hex & 255) / 255.f, 1}; }

// Indexes the table directly, so only kinds 0 to kFirstRoundKind - 1 (its 30 entries) are valid;
// FishFrame calls it only for those.
Look LookOf(int kind)
{
    static const Look looks[kFirstRoundKind] = {
        {56, 0.42f, Rgb(0x7fd35a), Rgb(0xe8f7c8), Rgb(0x4c9a2e), kPlain},
        {60, 0.40f, Rgb(0xf2c14e), Rgb(0xfff2c4), Rgb(0xd18f1a), kStripes},
        {66, 0.38f, Rgb(0x5ab4e8), Rgb(0xd9f1ff), Rgb(0x2d78b3), kPlain},
        {72, 0.44f, Rgb(0xf07f5a), Rgb(0xffe0d2), Rgb(0xc2492a), kSpots},
        {110, 0.34f, Rgb(0x8a7de8), Rgb(0xe5e0ff), Rgb(0x5a48c0), kFins},
        {92, 0.60f, Rgb(0x4fb59a), Rgb(0xcff2e6), Rgb(0x2a7d66), kSpots},
        {84, 0.46f, Rgb(0xe85a8c), Rgb(0xffd6e6), Rgb(0xb02a5c), kStripes},
        {100, 0.40f, Rgb(0xf5a623), Rgb(0xfff0cc), Rgb(0xc07000), kFins},
        {110, 0.42f, Rgb(0x3fc1c9), Rgb(0xd3fbff), Rgb(0x1a8a92), kStripes},
        {130, 0.36f, Rgb(0xb0b8c8), Rgb(0xf4f6fa), Rgb(0x6c7890), kFins},
        {120, 0.70f, Rgb(0x6a5acd), Rgb(0xdcd6ff), Rgb(0x41349a), kSpots},
        {100, 0.48f, Rgb(0xd4e157), Rgb(0xf8fcd8), Rgb(0x98a520), kPlain},
        {150, 0.40f, Rgb(0xff7043), Rgb(0xffe3d9), Rgb(0xc43e14), kStripes},
        {88, 0.50f, Rgb(0x26a69a), Rgb(0xc8f2ee), Rgb(0x00695c), kSpots},
        {160, 0.30f, Rgb(0x78909c), Rgb(0xeceff1), Rgb(0x455a64), kFins},
        {130, 0.72f, Rgb(0xab47bc), Rgb(0xf3d9f7), Rgb(0x7b1fa2), kStripes},
        {140, 0.52f, Rgb(0x66bb6a), Rgb(0xdff3df), Rgb(0x2e7d32), kSpots},
        {170, 0.38f, Rgb(0xffca28), Rgb(0xfff6d6), Rgb(0xc79100), kFins},
        {180, 0.44f, Rgb(0xef5350), Rgb(0xffdada), Rgb(0xb71c1c), kStripes},
        {190, 0.36f, Rgb(0x42a5f5), Rgb(0xdcefff), Rgb(0x1565c0), kFins},
        {220, 0.34f, Rgb(0x8d6e63), Rgb(0xf0e2dc), Rgb(0x5d4037), kSpots},
        {210, 0.40f, Rgb(0x5c6bc0), Rgb(0xdfe3fb), Rgb(0x283593), kStripes},
        {240, 0.32f, Rgb(0x90a4ae), Rgb(0xf2f5f7), Rgb(0x37474f), kFins},
        {200, 0.46f, Rgb(0xffa726), Rgb(0xffefd6), Rgb(0xe65100), kSpots},
        {250, 0.50f, Rgb(0x26c6da), Rgb(0xd6f8fc), Rgb(0x00838f), kStripes},
        {260, 0.36f, Rgb(0xec407a), Rgb(0xffdbe8), Rgb(0xad1457), kFins},
        {300, 0.62f, Rgb(0xffd54f), Rgb(0xfff8e1), Rgb(0xff8f00), kStripes},
        {300, 0.62f, Rgb(0x4dd0e1), Rgb(0xe0f7fa), Rgb(0x00838f), kSpots},
        {300, 0.62f, Rgb(0xba68c8), Rgb(0xf3e5f5), Rgb(0x6a1b9a), kFins},
        {120, 0.46f, Rgb(0xfafafa), Rgb(0xffffff), Rgb(0xffb300), kSpots},
    };
    return looks[kind];
}

const ArtColor kWhite{1, 1, 1, 1};
const ArtColor kBlack{0.05f, 0.05f, 0.08f, 1};

// One swimming frame of a fish facing right, centred in its cell.
void DrawFish(ArtCanvas& c, const Look& look, int frame)
{
    // For example, kind 0 gives len 56 and h = 56 * 0.42 = 23.52.
    const float len = float(look.length), h = len * look.height;
    const float cx = c.Width() / 2.f, cy = c.Height() / 2.f;
    // One sine period over kFrames (4) frames: the tail offset runs 0, +0.22 h, 0, -0.22 h, about
    // ±5.2 px for kind 0.
    const float swing = std::sin(frame * 2 * kPi / kFrames) * h * 0.22f;
    // The body sits 6% of the length right of the cell centre and spans bodyX ± 0.36 length.
    const float bodyX = cx + len * 0.06f, rx = len * 0.36f, ry = h / 2;

    // Tail and fins first, so the body covers their roots.
    c.Triangle(cx - len * 0.22f, cy, cx - len * 0.48f, cy - h * 0.42f + swing, cx - len * 0.48f, cy + h * 0.42f + swing,
               look.fin);
    // The back fin reaches 1.45 ry above the centre; the cell's half height, 1.6 ry + 6, leaves
    // room for it.
    c.Triangle(bodyX - rx * 0.3f, cy - ry * 0.8f, bodyX + rx * 0.35f, cy - ry * 0.8f, bodyX - rx * 0.45f,
               cy - ry * 1.45f, look.fin);
    if (look.pattern == kFins)
        c.Triangle(bodyX - rx * 0.2f, cy + ry * 0.8f, bodyX + rx * 0.2f, cy + ry * 0.8f, bodyX - rx * 0.4f,
                   cy + ry * 1.35f, look.fin);

    const float top = cy - ry;
    // The colour depends on y: back at the body's top, belly at its bottom, mixed by (y - top) /
    // (2 ry).
    c.Ellipse(bodyX, cy, rx, ry, [&](float, float y) { return look.back.Mix(look.belly, (y - top) / (2 * ry)); });

    // Uses the body's own ellipse test, so stripes never spill past its outline.
    auto inBody = [=](float x, float y) {
        const float dx = (x - bodyX) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1;
    };
    const ArtColor dark = look.fin.Scaled(0.85f);
    if (look.pattern == kStripes) {
        // Three stripes at bodyX - 0.4 rx, bodyX and bodyX + 0.4 rx, each 0.16 rx wide inside a
        // fill box of ±0.1 rx.
        for (int i = -1; i <= 1; ++i) {
            const float sx = bodyX + i * rx * 0.4f;
            c.Fill([=](float x, float y) { return inBody(x, y) && std::fabs(x - sx) < rx * 0.08f; }, dark,
                   sx - rx * 0.1f, top, sx + rx * 0.1f, cy + ry);
        }
    } else if (look.pattern == kSpots) {
        for (int i = 0; i < 5; ++i) {
            // Five spots from -0.5 rx to +0.38 rx in steps of 0.22 rx, alternating between heights
            // -0.35 ry and -0.05 ry; the +1 radius keeps them visible on small fish.
            const float sx = bodyX - rx * 0.5f + i * rx * 0.22f, sy = cy - ry * 0.35f + (i % 2) * ry * 0.3f;
            c.Ellipse(sx, sy, ry * 0.1f + 1, ry * 0.1f + 1, dark);
        }
    }
    // Side fin flapping with the tail.
    c.Ellipse(bodyX - rx * 0.05f, cy + ry * 0.25f, rx * 0.18f, ry * (0.16f + 0.06f * std::cos(frame * 2 * kPi / kFrames)),
              look.fin.Scaled(0.9f));
    // The eye radius never drops below 2.5 px; the pupil sits a quarter radius forward, toward the
    // head.
    const float eyeX = bodyX + rx * 0.62f, eyeY = cy - ry * 0.22f, eyeR = std::max(2.5f, ry * 0.16f);
    c.Ellipse(eyeX, eyeY, eyeR, eyeR, kWhite);
    c.Ellipse(eyeX + eyeR * 0.25f, eyeY, eyeR * 0.55f, eyeR * 0.55f, kBlack);
}

// One frame of a round token: a shell ring with a gem whose glint circles.
void DrawToken(ArtCanvas& c, int kind, int frame)
{
    // Runs from 0 for kind 30 to 0.9 for kind 39, moving the ring and gem colours in step.
    const float hue = float(kind - kFirstRoundKind) / 10.f;
    const ArtColor ring{0.95f, 0.8f - hue * 0.3f, 0.25f + hue * 0.6f, 1};
    const ArtColor gem{0.3f + hue * 0.6f, 0.9f - hue * 0.5f, 1.0f - hue * 0.3f, 1};
    // Layered discs: a darker rim out to r, the ring to 0.86 r and a dark centre to 0.62 r.
    const float cx = c.Width() / 2.f, cy = c.Height() / 2.f, r = c.Width() * 0.42f;
    c.Ellipse(cx, cy, r, r, ring.Scaled(0.7f));
    c.Ellipse(cx, cy, r * 0.86f, r * 0.86f, ring);
    c.Ellipse(cx, cy, r * 0.62f, r * 0.62f, ArtColor{0.1f, 0.15f, 0.3f, 0.85f});
    c.Triangle(cx, cy - r * 0.5f, cx + r * 0.4f, cy, cx - r * 0.4f, cy, gem);
    c.Triangle(cx - r * 0.4f, cy, cx + r * 0.4f, cy, cx, cy + r * 0.5f, gem.Scaled(0.75f));
    // The glint turns once over kFrames frames at 0.74 r, which falls between 0.62 r and 0.86 r,
    // on the ring.
    const float a = frame * 2 * kPi / kFrames;
    c.Ellipse(cx + std::cos(a) * r * 0.74f, cy + std::sin(a) * r * 0.74f, r * 0.1f, r * 0.1f, kWhite);
}

} // namespace

ArtCanvas FishFrame(int kind, int frame)
{
    const bool token = kind >= kFirstRoundKind;
    int w, h;
    if (token) {
        // Square token cells grow 4 px per kind: 90 for kind 30, 126 for kind 39.
        w = h = 90 + (kind - kFirstRoundKind) * 4;
    } else {
        const Look look = LookOf(kind);
        w = look.length + 12;
        // Kind 0: 56 + 12 = 68 wide and int(56 * 0.42 * 1.6) + 12 = 37 + 12 = 49 tall.
        h = int(look.length * look.height * 1.6f) + 12;
    }
    ArtCanvas cell(w, h);
    if (token) DrawToken(cell, kind, frame);
    else DrawFish(cell, LookOf(kind), frame);
    return cell;
}

} // namespace fishart
