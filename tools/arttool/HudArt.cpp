// The HUD's pictures: coin piles and their digits, the tips of things won,
// the cannon unlocking panel (its reward digits are the lottery's), the skill
// items' key caps, count and shadow, and the treasure chest.
#include <cmath>
#include <string>

#include "ArtShapes.h"

namespace {

using namespace art;

void GoldPiles(ArtWriter& out)
{
    // One coin seen from the side: a pile is a stack of these.
    ArtCanvas coin(44, 8);
    // The coin is seen edge-on: a dark rim ellipse, a gold face raised 0.6 pixel, and a highlight
    // set left of centre.
    coin.Ellipse(22, 4, 21, 3.6f, Rgb(0x9a6a10));
    coin.Ellipse(22, 3.4f, 20, 2.8f, Rgb(0xffd84a));
    coin.Ellipse(16, 2.8f, 6, 1.2f, Rgb(0xfff4c0, 0.8f));
    out.Image("JinbiShow", coin);
    out.Image("JinbiShowNum", DigitStrip(14, 18, Rgb(0xffe680), Rgb(0x603800)));
}

void ThingTips(ArtWriter& out)
{
    // Kind icons: gold, cannon patch, automatic fire, lottery, mission, warning.
    const int colors[6] = {0xffd040, 0x70c0ff, 0xff8040, 0xe070ff, 0x60e090, 0xff5050};
    // The switch cases follow the order of the colours and of the icon list above, so both must
    // change together.
    for (int kind = 0; kind < 6; ++kind) {
        ArtCanvas c(48, 48);
        const ArtColor col = Rgb(colors[kind]);
        c.Ellipse(24, 24, 22, 22, col.Scaled(0.35f));
        Ring(c, 24, 24, 19, 22, col);
        switch (kind) {
        case 0: c.Ellipse(24, 24, 12, 12, col); c.Ellipse(20, 20, 4, 3, Rgb(0xffffff, 0.8f)); break;
        case 1: Box(c, 14, 16, 34, 32, col); Box(c, 18, 20, 30, 28, col.Scaled(0.6f)); break;
        case 2: c.Triangle(16, 12, 16, 36, 36, 24, col); break;
        case 3: Star(c, 24, 24, 6, 15, 5, 0, col); break;
        // Two strokes meeting at (21, 32) form a tick for the mission icon.
        case 4: Stroke(c, 14, 24, 21, 32, 4, col); Stroke(c, 21, 32, 35, 15, 4, col); break;
        default: Stroke(c, 24, 12, 24, 28, 5, col); c.Ellipse(24, 35, 3, 3, col); break;
        }
        out.Image("Thing_type1_" + std::to_string(kind), c);
    }
    // Pictures of the things themselves.
    for (int kind = 0; kind < 10; ++kind) {
        ArtCanvas c(56, 40);
        // The colour blends from blue toward orange over kinds 0 to 9: kind 0 is pure blue and
        // kind 9 pure orange.
        const ArtColor col = Rgb(0x80c0ff).Mix(Rgb(0xffc060), kind / 9.f);
        RoundBox(c, 4, 4, 52, 36, 8, col.Scaled(1.1f), col.Scaled(0.55f));
        // Kind k gets k % 4 + 1 dots, so kind 5 has two dots; kinds 4 and above also get a corner
        // star.
        for (int i = 0; i <= kind % 4; ++i)
            c.Ellipse(14 + i * 9.f, 20, 5, 5, Rgb(0xffffff, 0.75f));
        if (kind >= 4) Star(c, 44, 14, 3, 7, 4, 0, Rgb(0xfffff0));
        out.Image("Thing_type2_" + std::to_string(kind), c);
    }
    const int digitColors[4][2] = {{0xffe060, 0x704000}, {0x90d8ff, 0x103860}, {0xa0ffa0, 0x105010},
                                   {0xffa0e0, 0x601040}};
    // There are four digit strips of the same size, each with its own pair of colours.
    for (int n = 0; n < 4; ++n)
        out.Image("Thing_number_" + std::to_string(n),
                  DigitStrip(18, 24, Rgb(digitColors[n][0]), Rgb(digitColors[n][1])));
}

void UnlockPanel(ArtWriter& out)
{
    const int w = 290, h = 86;
    ArtCanvas back(w, h);
    // The body starts at x 70. The square tab drawn next spans 4 to 82 and overlaps it, so the tab
    // sits on top.
    RoundBox(back, 70, 2, w - 2.f, h - 2.f, 14, Rgb(0x1c4a78, 0.95f), Rgb(0x0a2036, 0.95f));
    RoundBox(back, 4, 10, 82, 76, 12, Rgb(0x3070a8), Rgb(0x123050));
    Box(back, 16, 34, 70, 52, Rgb(0x8090a0));  // a cannon barrel on the tab
    back.Ellipse(22, 43, 12, 12, Rgb(0x50606c));
    out.Image("unlockcannon_back", back);

    ArtCanvas light(w, h);
    // The highlight covers exactly the body's rectangle, not the tab.
    RoundBox(light, 70, 2, w - 2.f, h - 2.f, 14, Rgb(0xfff0a0, 0.35f));
    for (int i = 0; i < 3; ++i)
        Ring(light, 180, 43, 30.f + i * 14, 33.f + i * 14, Rgb(0xffe070, 0.25f));
    out.Image("unlockcannon_back_high_light", light);

    ArtCanvas barBack(112, 14);
    RoundBox(barBack, 0, 0, 112, 14, 6, Rgb(0x081420), Rgb(0x203040));
    out.Image("unlockcannon_progress_back", barBack);
    ArtCanvas barFill(104, 10);
    RoundBox(barFill, 0, 0, 104, 10, 4, Rgb(0x80f0ff), Rgb(0x1890c0));
    out.Image("unlockcannon_progress_mask", barFill);
    ArtCanvas slash(10, 15);
    Stroke(slash, 8, 2, 2, 13, 2.5f, Rgb(0xe0f0ff));
    out.Image("sprit_progress", slash);

    ArtCanvas reward(30, 30);
    Star(reward, 15, 15, 6, 14, 5, 0, Rgb(0xffd040));
    out.Image("unlockcannon_flag_reward", reward);
    ArtCanvas gold(25, 25);
    gold.Ellipse(12.5f, 12.5f, 11, 11, Rgb(0xb08010));
    gold.Ellipse(12.5f, 12.5f, 8.5f, 8.5f, Rgb(0xffd84a));
    out.Image("unlockcannon_flag_gold", gold);
    ArtCanvas patch(33, 33);
    RoundBox(patch, 3, 6, 30, 27, 4, Rgb(0x9ab0c8), Rgb(0x506070));
    Stroke(patch, 9, 16, 24, 16, 4, Rgb(0x20303c));
    out.Image("unlockcannon_cannon_patch_flag", patch);

    out.Image("progress_number", DigitStrip(10, 15, Rgb(0xe8f8ff), Rgb(0x102030)));
    out.Image("unlockcannon_number", DigitStrip(14, 19, Rgb(0xffffff), Rgb(0x203850)));
}

void SkillItems(ArtWriter& out)
{
    // The cool-down shadow covers a 64 x 64 item face.
    ArtCanvas shadow(64, 64);
    RoundBox(shadow, 0, 0, 64, 64, 10, Rgb(0x000000, 0.6f));
    out.Image("shadow", shadow);
    for (char key : {'Q', 'W', 'E', 'R'}) {
        ArtCanvas cap(38, 22);
        RoundBox(cap, 1, 1, 37, 21, 5, Rgb(0xf0f0f0), Rgb(0xa0a8b0));
        RoundBox(cap, 3, 2, 35, 17, 4, Rgb(0xffffff), Rgb(0xd8dde2));
        Letter(cap, key, 14, 4, 10, 11, 2, Rgb(0x202830));
        // key - 'A' + 'a' lowercases the letter, so 'Q' gives "rune_item_hot_key_q".
        out.Image(std::string("rune_item_hot_key_") + char(key - 'A' + 'a'), cap);
    }
    out.Image("rune_item_count_number", DigitStrip(12, 16, Rgb(0xffffff), Rgb(0x000000)));
}

void TreasureChest(ArtWriter& out)
{
    const int w = 76, h = 64;
    ArtCanvas chest(w, h);
    RoundBox(chest, 6, 26, 70, 60, 4, Rgb(0x9a5a20), Rgb(0x5a3010));
    RoundBox(chest, 4, 8, 72, 30, 12, Rgb(0xc07a30), Rgb(0x8a5020));
    // Two vertical straps 6 pixels wide at x 16 and 60 run from the lid's top to the base's
    // bottom.
    for (float x : {16.f, 60.f})
        Box(chest, x - 3, 8, x + 3, 60, Rgb(0xe0b040));
    // The horizontal band at y 26 to 31 covers the seam where the lid meets the base.
    Box(chest, 4, 26, 72, 31, Rgb(0xe0b040));
    // The lock plate straddles that band.
    RoundBox(chest, 32, 24, 44, 38, 3, Rgb(0xfff0a0), Rgb(0xc09020));
    // The chest is written as a single-frame sprite with its origin at its centre.
    out.Sprite("treasure_box", chest, w, h, 1, 100, false, "center");

    ArtCanvas back(110, 36);
    RoundBox(back, 0, 0, 110, 36, 10, Rgb(0x102840, 0.9f), Rgb(0x061420, 0.9f));
    out.Image("treasure_count_down_bg", back);

    ArtCanvas title(104, 22);
    RoundBox(title, 0, 2, 104, 20, 8, Rgb(0xd03020), Rgb(0x801810));
    // The title is centred on the 104 x 22 canvas, which sits on a red strip 18 pixels high.
    title.Text("宝箱", 52, 11, 15, Rgb(0xffe080));
    out.Image("treasure_chinese", title);
}

class HudArt : public ArtFamily {
public:
    std::string Name() const override { return "hud"; }

    bool Generate(ArtOutput& out) override
    {
        // All five painters share the one writer, and the returned ok flag is read only after the
        // last of them has run.
        ArtWriter w{out, Name()};
        GoldPiles(w);
        ThingTips(w);
        UnlockPanel(w);
        SkillItems(w);
        TreasureChest(w);
        return w.ok;
    }
};

// The instance is defined before the registration that takes its address, so it exists when it is
// registered.
HudArt hudArt;
ArtFamily::Registration registration(&hudArt);

} // namespace
