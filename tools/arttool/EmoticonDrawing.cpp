/*
 * Draws one emoticon face into a canvas: a darker rim disc under a skin disc, two eyes, then a
 * mouth chosen by `index`. Every point and length goes through X and Y, which turn shares of the
 * radius into pixels, so the whole face scales with `size`. Index 2 shuts one eye, index 7 and
 * `style.blink` shut both, and any index outside 0 to 6 gets the default small round mouth.
 */
#include "EmoticonDrawing.h"

#include <cmath>

#include "ArtShapes.h"

namespace emoticonart {

void DrawFace(ArtCanvas& c, int index, float left, float top, float size, const FaceStyle& style)
{
    using namespace art;
    // The disc fills the size x size box; for example, size 64 at (10, 10) gives r 32 and a centre
    // at (42, 42).
    const float r = size / 2, cx = left + r, cy = top + r;
    // Points and lengths in shares of the radius from the face's centre.
    auto X = [&](float u) { return cx + u * r; };
    auto Y = [&](float v) { return cy + v * r; };
    const ArtColor ink = Rgb(0x3c1e0a), mouth = Rgb(0x802020), tongue = Rgb(0xe6505a), teeth = Rgb(0xffffff);
    const float line = 0.1f * r;
    // Approximates a circle piece around (u, v) with 10 strokes from angle `from` to `to`; y grows
    // downward, so angles between 0 and pi lie below the centre.
    auto arc = [&](float u, float v, float radius, float from, float to) {
        constexpr int kSteps = 10;
        for (int i = 0; i < kSteps; ++i) {
            const float a0 = from + (to - from) * float(i) / kSteps, a1 = from + (to - from) * float(i + 1) / kSteps;
            Stroke(c, X(u + radius * std::cos(a0)), Y(v + radius * std::sin(a0)), X(u + radius * std::cos(a1)),
                   Y(v + radius * std::sin(a1)), line, ink);
        }
    };
    auto flat = [&](float v, float half) { Stroke(c, X(-half), Y(v), X(half), Y(v), line, ink); };

    // The 0.9 r skin disc drawn over a full-radius disc at 0.7 brightness leaves a 0.1 r darker
    // rim.
    c.Ellipse(cx, cy, r, r, style.skin.Scaled(0.7f));
    c.Ellipse(cx, cy, 0.9f * r, 0.9f * r, style.skin);

    // Eyes, open or shut: a wink shuts the right one, sleep both.
    const bool shut[2] = {style.blink || index == 7, style.blink || index == 2 || index == 7};
    for (int side = 0; side < 2; ++side) {
        const float u = side ? 0.33f : -0.33f;
        if (shut[side])
            Stroke(c, X(u - 0.14f), Y(-0.2f), X(u + 0.14f), Y(-0.2f), line, ink);
        else
            c.Ellipse(X(u), Y(-0.22f), 0.12f * r, 0.17f * r, ink);
    }

    constexpr float kPi = art::kPi;
    switch (index) {
    case 0:  // smile
    case 2:  // wink
        // Centre 0.05 and radius 0.45 put the lowest point at 0.5 and both ends at 0.05 + 0.45 *
        // sin(pi/6) = 0.275.
        arc(0, 0.05f, 0.45f, kPi / 6, 5 * kPi / 6);
        break;
    case 1:  // frown
        // These angles have a negative sine, so the arc bulges upward: top at 0.9 - 0.42 = 0.48,
        // ends at 0.9 - 0.21 = 0.69.
        arc(0, 0.9f, 0.42f, 7 * kPi / 6, 11 * kPi / 6);
        break;
    case 3:  // open mouth
        c.Ellipse(X(0), Y(0.45f), 0.2f * r, 0.26f * r, ink);
        c.Ellipse(X(0), Y(0.46f), 0.12f * r, 0.17f * r, mouth);
        break;
    case 4: {  // grin: a wide open smile with its teeth showing
        // Mouth region: below v 0.18 inside a circle of radius 0.5 centred at v 0.08, which is why
        // the fill box reaches 0.58.
        auto inMouth = [&](float x, float y) {
            const float u = (x - cx) / r, v = (y - cy) / r;
            return v >= 0.18f && u * u + (v - 0.08f) * (v - 0.08f) <= 0.5f * 0.5f;
        };
        c.Fill(inMouth, ink, X(-0.5f), Y(0.18f), X(0.5f), Y(0.58f));
        // The teeth take the same region cut off at v 0.32, painted over the dark mouth.
        c.Fill([&](float x, float y) { return inMouth(x, y) && (y - cy) / r <= 0.32f; }, teeth, X(-0.5f), Y(0.18f),
               X(0.5f), Y(0.32f));
        break;
    }
    case 5:  // cross: a flat mouth under frowning brows
        flat(0.45f, 0.3f);
        Stroke(c, X(-0.58f), Y(-0.58f), X(-0.18f), Y(-0.42f), line, ink);
        Stroke(c, X(0.18f), Y(-0.42f), X(0.58f), Y(-0.58f), line, ink);
        break;
    case 6:  // tongue out below a flat mouth
        c.Fill(
            [&](float x, float y) {
                // An ellipse centred at (0.08, 0.4) with radii 0.17 and 0.24, kept only below v
                // 0.4; the flat mouth drawn afterwards covers its straight top edge.
                const float u = ((x - cx) / r - 0.08f) / 0.17f, v = ((y - cy) / r - 0.4f) / 0.24f;
                return (y - cy) / r >= 0.4f && u * u + v * v <= 1;
            },
            tongue, X(-0.1f), Y(0.4f), X(0.26f), Y(0.65f));
        flat(0.4f, 0.32f);
        break;
    default:  // asleep: a small round mouth
        c.Ellipse(X(0), Y(0.45f), 0.1f * r, 0.08f * r, ink);
        break;
    }
}

} // namespace emoticonart
