// The native toolkit's skins: the scroll bars (5 x 4 cells: two buttons,
// the thumb's end caps, the track and the thumb body, in the states normal,
// hot, pressed and disabled), the combo box face (normal, hot, pressed), the
// close button of its rows (normal, hot, pressed) and the list header. The
// toolkit finds them by file name, so they are in no resource list.
#include <filesystem>
#include <string>

#include "ArtShapes.h"

namespace {

using namespace art;

constexpr int kBarCell = 14;
const int kBarButton = 0x2f5f8f, kBarTrack = 0x1e3550, kBarThumb = 0x6fb0e0, kBarArrow = 0xf0f6ff;
// Per state: how bright the pieces are; the disabled row is grey.
const float kStateScale[4] = {1.0f, 1.2f, 0.8f, 1.0f};

ArtColor StateColor(int hex, int state)
{
    ArtColor c = Rgb(hex).Scaled(kStateScale[state]);
    if (state == 3) {
        float grey = (c.r + c.g + c.b) / 3;
        c = {grey, grey, grey, 1};
    }
    return c;
}

// One bar skin; the arrows point along the bar.
ArtCanvas BarSkin(bool vertical)
{
    const float s = kBarCell;
    ArtCanvas skin(5 * kBarCell, 4 * kBarCell);
    for (int state = 0; state < 4; ++state) {
        const float top = state * s;
        for (int button = 0; button < 2; ++button) {
            const float l = button * s;
            RoundBox(skin, l + 1, top + 1, l + s - 1, top + s - 1, 3, StateColor(kBarButton, state));
            const float cx = l + s / 2, cy = top + s / 2, a = 3.5f;
            const ArtColor arrow = Rgb(kBarArrow);
            if (vertical && button == 0) skin.Triangle(cx, cy - a, cx - a, cy + a * 0.6f, cx + a, cy + a * 0.6f, arrow);
            if (vertical && button == 1) skin.Triangle(cx, cy + a, cx - a, cy - a * 0.6f, cx + a, cy - a * 0.6f, arrow);
            if (!vertical && button == 0) skin.Triangle(cx - a, cy, cx + a * 0.6f, cy - a, cx + a * 0.6f, cy + a, arrow);
            if (!vertical && button == 1) skin.Triangle(cx + a, cy, cx - a * 0.6f, cy - a, cx - a * 0.6f, cy + a, arrow);
        }
        // End caps: the thumb's colour with rounded ends, clear outside them.
        RoundBox(skin, 2 * s, top, 3 * s, top + s, 5, StateColor(kBarThumb, state));
        Box(skin, 3 * s, top, 4 * s, top + s, StateColor(kBarTrack, state));
        Box(skin, 4 * s, top, 5 * s, top + s, StateColor(kBarThumb, state));
    }
    return skin;
}

constexpr int kFaceWidth = 140, kFaceHeight = 26;
const int kFaceFill[3] = {0xf4f7fb, 0xdcebfb, 0xbcd6f2};

ArtCanvas ComboFace()
{
    ArtCanvas face(kFaceWidth, 3 * kFaceHeight);
    for (int state = 0; state < 3; ++state) {
        const float top = state * kFaceHeight;
        RoundBox(face, 0, top, kFaceWidth, top + kFaceHeight, 4, Rgb(0x7a9cc6));
        RoundBox(face, 1, top + 1, kFaceWidth - 1, top + kFaceHeight - 1, 3, Rgb(kFaceFill[state]));
        const float cx = kFaceWidth - 13, cy = top + kFaceHeight / 2.f;
        face.Triangle(cx - 5, cy - 2.5f, cx + 5, cy - 2.5f, cx, cy + 3.5f, Rgb(kBarButton));
    }
    return face;
}

constexpr int kCloseCell = 16;

ArtCanvas CloseButton()
{
    const int colors[3] = {0xa8b0b8, 0xe05050, 0xa02020};
    return Strip(kCloseCell, kCloseCell, 3, [&](ArtCanvas& c, int state) {
        c.Ellipse(8, 8, 7.5f, 7.5f, Rgb(colors[state]));
        Stroke(c, 5, 5, 11, 11, 2, Rgb(0xffffff));
        Stroke(c, 11, 5, 5, 11, 2, Rgb(0xffffff));
    });
}

class WuiArt : public ArtFamily {
public:
    std::string Name() const override { return "wui"; }

    bool Generate(ArtOutput& out) override
    {
        std::error_code ec;
        std::filesystem::create_directories(out.resourcesDir + Name() + "/combobox", ec);
        ArtWriter w{out, Name()};
        w.Save(BarSkin(true), "scrollbar_v.png");
        w.Save(BarSkin(false), "scrollbar_h.png");
        w.Save(ComboFace(), "combo_face.png");
        // The name the combo box itself asks for, beside its layout's resources.
        w.Save(CloseButton(), "combobox/close.png");
        ArtCanvas header(8, 24);
        header.Fill([](float, float) { return true; },
                    [](float, float y) { return Rgb(0x3a6ea5).Mix(Rgb(0x244a73), y / 24); }, 0, 0, 8, 24);
        w.Save(header, "list_header.png");
        ArtCanvas divide(4, 24);
        Box(divide, 1, 3, 3, 21, Rgb(0x9fc3e8));
        w.Save(divide, "list_divide.png");
        return w.ok;
    }
};

WuiArt wuiArt;
ArtFamily::Registration registration(&wuiArt);

} // namespace
