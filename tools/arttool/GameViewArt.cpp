// The table screen's own pictures: the sound switch, the
// seat panels with their digits and flags, the bet and toolbar buttons, the
// automatic-fire button with its effect and tips, chat bubbles and
// emoticons, the mission and boss banners, the fish book, the help screen,
// the broke and waiting markers and the mall result panel.
#include <algorithm>
#include <cmath>
#include <string>

#include "ArtShapes.h"
#include "EmoticonDrawing.h"
#include "FishBookLayout.h"
#include "FishDrawing.h"
#include "scene/FishTables.h"

namespace {

using namespace art;

// A button strip of four cells: normal, hover, pressed, disabled.
template <class Face>
ArtCanvas ButtonStrip(int w, int h, const ArtColor& base, Face face)
{
    return Strip(w, h, 4, [&](ArtCanvas& c, int f) {
        const float k = f == 1 ? 1.25f : f == 2 ? 0.8f : f == 3 ? 0.45f : 1.f;
        const float d = f == 2 ? 1.f : 0.f;
        // The corner radius is a quarter of the shorter side, so a 28 x 22 button gets 5.5. Both
        // box colours are the base scaled by k: the pressed cell fills with the base times 0.88
        // and edges it with the base times 0.48, and its top edge drops from 1 to 2.
        RoundBox(c, 1, 1 + d, w - 1.f, h - 1.f + d, std::min(w, h) * 0.25f, base.Scaled(k * 1.1f),
                 base.Scaled(k * 0.6f));
        // The face gets the same one-pixel drop d and an alpha of 0.5 only in the disabled cell. A
        // face must add d to its y coordinates and apply a to its colours, or it will not move and
        // fade with its box.
        face(c, d, f == 3 ? 0.5f : 1.f);
    });
}

// The sound switch beside the title bar's buttons.
void SoundButtons(ArtWriter& out)
{
    const ArtColor button = Rgb(0x305878), white = Rgb(0xffffff);
    // The speaker is shared by both sound switches: a box body and a triangle cone whose wide end
    // sits at x 16. It is shifted down by d like the rest of the face.
    auto speaker = [](ArtCanvas& c, float d, ArtColor w) {
        Box(c, 7, 8 + d, 11, 14 + d, w);
        c.Triangle(10, 11 + d, 16, 5 + d, 16, 17 + d, w);
    };
    // "enable" is shown while the sound plays and switches it off.
    out.Image("btn_enable_snd", ButtonStrip(28, 22, button, [&](ArtCanvas& c, float d, float a) {
                  speaker(c, d, WithAlpha(white, a));
                  // A ring centred on the cone's wide end marks the sound as playing.
                  Ring(c, 16, 11 + d, 5, 6.5f, WithAlpha(white, a));
              }));
    out.Image("btn_disable_snd", ButtonStrip(28, 22, button, [&](ArtCanvas& c, float d, float a) {
                  speaker(c, d, WithAlpha(white, a));
                  // Two crossing strokes to the right of the cone make the cross of the muted
                  // switch.
                  Stroke(c, 18, 8 + d, 22, 14 + d, 1.5f, WithAlpha(white, a));
                  Stroke(c, 22, 8 + d, 18, 14 + d, 1.5f, WithAlpha(white, a));
              }));
}

void SeatPanels(ArtWriter& out)
{
    ArtCanvas name(170, 26);
    // Each seat back is drawn with alpha below 1, so the table shows through under the nickname
    // and the score.
    RoundBox(name, 0, 0, 170, 26, 12, Rgb(0x204060, 0.85f), Rgb(0x0c2034, 0.85f));
    out.Image("seat_nickname_back", name);

    ArtCanvas score(200, 64);
    RoundBox(score, 0, 0, 200, 64, 12, Rgb(0x183858, 0.88f), Rgb(0x081828, 0.88f));
    // A two-pixel divider at y 31 to 33 splits the 64-high score back into an upper and a lower
    // half.
    Box(score, 10, 31, 190, 33, Rgb(0x4a7aa8, 0.7f));
    out.Image("seat_score_back", score);

    ArtCanvas gold(24, 24);
    gold.Ellipse(12, 12, 11, 11, Rgb(0x9a6a10));
    gold.Ellipse(12, 12, 9, 9, Rgb(0xffd84a));
    gold.Ellipse(9, 9, 3, 2, Rgb(0xfff4c0));
    out.Image("seat_gold_flag", gold);

    ArtCanvas bullet(24, 24);
    RoundBox(bullet, 8, 2, 16, 22, 4, Rgb(0xe0e0f0), Rgb(0x707890));
    out.Image("seat_bullet_flag", bullet);

    ArtCanvas patch(24, 24);
    RoundBox(patch, 3, 5, 21, 19, 3, Rgb(0xd09050), Rgb(0x704010));
    Box(patch, 7, 9, 17, 15, Rgb(0xf0c080));
    out.Image("seat_patch_flag", patch);

    // The two digit strips differ only in cell size and colours: 13 x 20 for the seat number and
    // 11 x 16 for the patch count.
    out.Image("seat_number", DigitStrip(13, 20, Rgb(0xffe070), Rgb(0x503000)));
    out.Image("seat_patch_number", DigitStrip(11, 16, Rgb(0xf0d0a0), Rgb(0x402000)));
}

void Bets(ArtWriter& out)
{
    const ArtColor white = Rgb(0xffffff);
    out.Image("btn_increasecannon", ButtonStrip(36, 36, Rgb(0x2878b0), [&](ArtCanvas& c, float d, float a) {
                  // The plus is two 16 x 4 bars crossing at the centre (18, 18) of the 36-pixel
                  // button.
                  Box(c, 10, 16 + d, 26, 20 + d, WithAlpha(white, a));
                  Box(c, 16, 10 + d, 20, 26 + d, WithAlpha(white, a));
              }));
    out.Image("btn_descreasecannon", ButtonStrip(36, 36, Rgb(0x2878b0), [&](ArtCanvas& c, float d, float a) {
                  // The minus keeps only the horizontal bar, so it lines up with the plus.
                  Box(c, 10, 16 + d, 26, 20 + d, WithAlpha(white, a));
              }));
    // Automatic fire: a target, and the same crossed out while it runs.
    auto target = [&](ArtCanvas& c, float d, float a, bool cancel) {
        // The target is an outer ring, an inner ring, and two vertical ticks above and below the
        // centre.
        Ring(c, 32, 32 + d, 16, 19, WithAlpha(white, a));
        Ring(c, 32, 32 + d, 7, 9, WithAlpha(white, a));
        Stroke(c, 32, 8 + d, 32, 20 + d, 2, WithAlpha(white, a));
        Stroke(c, 32, 44 + d, 32, 56 + d, 2, WithAlpha(white, a));
        // The cancel slash is drawn last, so it lies over the target. It shares the face's alpha,
        // so it fades with the disabled cell.
        if (cancel) Stroke(c, 16, 48 + d, 48, 16 + d, 4, WithAlpha(Rgb(0xff5040), a));
    };
    out.Image("btn_auto_fire", ButtonStrip(64, 64, Rgb(0x308850), [&](ArtCanvas& c, float d, float a) {
                  target(c, d, a, false);
              }));
    out.Image("btn_cancel_auto_fire", ButtonStrip(64, 64, Rgb(0x886030), [&](ArtCanvas& c, float d, float a) {
                  target(c, d, a, true);
              }));
    ArtCanvas ring(84, 84);
    for (int i = 0; i < 3; ++i) {
        const float a = i * 2 * kPi / 3;
        // The three strokes are chords of a radius-38 circle, each spanning 1.2 radians and
        // starting 2π/3 apart. Angles run clockwise from the top because x uses sin and y uses
        // minus cos. For i = 0 the stroke runs from (42, 4) to about (77.4, 28.2).
        Stroke(ring, 42 + std::sin(a) * 38, 42 - std::cos(a) * 38, 42 + std::sin(a + 1.2f) * 38,
               42 - std::cos(a + 1.2f) * 38, 4, Rgb(0x80ffb0, 0.9f));
    }
    // The sprite is a single 84 x 84 frame.
    out.Sprite("effect_auto_fire", ring, 84, 84, 1, 100, true);

    ArtCanvas vip(210, 44);
    RoundBox(vip, 0, 0, 210, 44, 10, Rgb(0x803090), Rgb(0x401050));  // opaque: it covers the tip below
    Star(vip, 24, 22, 6, 14, 5, 0, Rgb(0xffe060));
    // Text is centred on its x, as the help screen's left-aligned lines show. Centring at 120
    // instead of 105 moves the words clear of the star at x 24.
    vip.Text("开通会员可自动开炮", 120, 22, 15, Rgb(0xffffff));
    out.Image("buy_vip_tip", vip);
    ArtCanvas tip(150, 30);
    RoundBox(tip, 0, 0, 150, 30, 8, Rgb(0x206040, 0.9f), Rgb(0x0c3020, 0.9f));
    // Up whenever no allowance counts down, automatic fire on or off: it names
    // the button and its key.
    tip.Text("A键自动开炮", 75, 15, 15, Rgb(0xd0ffd0));
    out.Image("auto_fire_tip", tip);
}

void Toolbar(ArtWriter& out)
{
    ArtCanvas bar(520, 52);
    RoundBox(bar, 0, 0, 520, 52, 14, Rgb(0x1c3c5c, 0.9f), Rgb(0x0a1a2a, 0.9f));
    out.Image("toolbar", bar);
    ArtCanvas top(560, 22);
    // The box starts 12 pixels above the 22-high canvas, so its upper rounded corners are cut off
    // and only the lower corners stay round.
    RoundBox(top, 0, -12, 560, 22, 12, Rgb(0x2a5478, 0.9f), Rgb(0x0c2238, 0.9f));
    out.Image("topframe", top);
    ArtCanvas caption(420, 52);
    RoundBox(caption, 0, 0, 420, 52, 16, Rgb(0xc09030, 0.95f), Rgb(0x6a4810, 0.95f));
    // The inner box is inset 8 pixels on every side, which leaves a gold frame around the dark
    // title field.
    RoundBox(caption, 8, 8, 412, 44, 10, Rgb(0x1c3450), Rgb(0x0a1a2a));
    caption.Text("深海捕鱼", 210, 26, 24, Rgb(0xffd860), true, 1.2f);
    out.Image("caption", caption);
    // The colours, the image names and the words inside the lambda are matched by index. All three
    // lists must keep the same order and five entries, since the loop count is fixed at 5.
    const int colors[] = {0x3070a0, 0x708030, 0x806030, 0xa04070, 0x407080};
    const char* names[] = {"btn_exchange", "btn_package", "btn_task", "btn_recharge", "btn_settlement"};
    for (int i = 0; i < 5; ++i)
        out.Image(names[i], ButtonStrip(64, 40, Rgb(colors[i]), [&](ArtCanvas& c, float d, float a) {
                      static const char* const words[5] = {"兑换", "背包", "任务", "充值", "结算"};
                      // ButtonStrip draws all four cells before it returns its canvas, so
                      // capturing i by reference reads the current index.
                      c.Text(words[i], 32, 20 + d, 17, WithAlpha(Rgb(0xffffff), a), true, 1.2f);
                  }));
}

void Markers(ArtWriter& out)
{
    // "You are here": an arrow down on a plate.
    ArtCanvas here(150, 70);
    RoundBox(here, 0, 0, 150, 44, 12, Rgb(0xffd040), Rgb(0xc07010));
    // The plate fills the top 44 of the 70 rows. The arrow's base lies on the plate's bottom edge,
    // and its tip reaches the canvas bottom at the plate's centre x 75.
    here.Triangle(60, 44, 90, 44, 75, 70, Rgb(0xc07010));
    here.Text("你在这里", 75, 22, 22, Rgb(0xffffff), true, 1.5f, Rgb(0x804000, 0.9f));
    out.Image("imhere_flag", here);
    ArtCanvas glow = Strip(150, 150, 8, [](ArtCanvas& c, int f) {
        // The ring widens 7 pixels per frame while its alpha falls by an eighth. Frame 0 spans
        // radii 20 to 26 at alpha 1, and frame 7 spans 69 to 75 at alpha 0.125, just inside the
        // 150-pixel canvas.
        Ring(c, 75, 75, 20.f + f * 7, 26.f + f * 7, Rgb(0xffe080, 1 - f / 8.f));
    });
    out.Sprite("imhere_spr", glow, 150, 150, 8, 90, false, "top_left");

    ArtCanvas broke(140, 44);
    RoundBox(broke, 0, 0, 140, 44, 10, Rgb(0x703030, 0.95f), Rgb(0x301010, 0.95f));
    broke.Text("金币不足", 70, 22, 19, Rgb(0xffc0a0));
    out.Image("broke", broke);

    // Waiting for a player: dots that light in turn; frame 13 is the long rest.
    ArtCanvas wait = Strip(160, 40, 14, [](ArtCanvas& c, int f) {
        RoundBox(c, 0, 0, 160, 40, 12, Rgb(0x183050, 0.8f), Rgb(0x081020, 0.8f));
        for (int i = 0; i < 5; ++i)
            c.Ellipse(40.f + i * 20, 20, 6, 6, f % 5 == i ? Rgb(0xffffff) : Rgb(0x6080a0));
    });
    out.Sprite("spr_wait_for_player", wait, 160, 40, 14, 150, true, "top_left");

    ArtCanvas hand = Strip(56, 56, 6, [](ArtCanvas& c, int f) {
        // The bob is one full sine period over the 6 frames. y is 10 at frame 0, about 15.2 at
        // frame 1 and about 4.8 at frame 4. At the lowest point the shaft ends at about 55.2,
        // inside the 56-pixel canvas.
        const float y = 10 + std::sin(f * kPi / 3) * 6;
        c.Triangle(28, y, 14, y + 20, 42, y + 20, Rgb(0xffe080));
        Box(c, 22, y + 20, 34, y + 40, Rgb(0xffe080));
    });
    out.Sprite("click_unlock_hand", hand, 56, 56, 6, 100, true, "top_left");

    const int rankColors[4] = {0xffd040, 0xd0d8e8, 0xd08040, 0x70a0d0};
    for (int r = 0; r < 4; ++r) {
        ArtCanvas c(48, 48);
        c.Ellipse(24, 24, 22, 22, Rgb(rankColors[r]).Scaled(0.55f));
        c.Ellipse(24, 24, 18, 18, Rgb(rankColors[r]));
        // Rank r gets r + 1 dark dots, 8 apart and centred on x 24. For r = 3 that gives x = 24 +
        // (i - 1.5) * 8, which is 12, 20, 28 and 36.
        for (int i = 0; i <= r; ++i) c.Ellipse(24.f + (i - r / 2.f) * 8, 24, 3, 3, Rgb(0x202020));
        out.Image("mission_rank_" + std::to_string(r), c);
    }
}

void Banners(ArtWriter& out)
{
    // The banner grows in; its words come at their full size once it has.
    // The table puts a mission banner's origin on the screen's centre and the
    // boss banner's top-left corner where its layout says.
    auto banner = [&](const std::string& name, int hex, int frames, const char* words, const char* origin) {
        ArtCanvas s = Strip(420, 110, frames, [&](ArtCanvas& c, int f) {
            // grow reaches 1 at frame 4 (0.4 + 4 * 0.15). Frames 4 onward are the full-size
            // banner, and only the stars' f * 0.3 argument keeps changing.
            const float grow = std::min(1.f, 0.4f + f * 0.15f);
            // w and h are half sizes, so the full banner is 400 x 92, centred at (210, 55) in the
            // 420 x 110 canvas.
            const float w = 200 * grow, h = 46 * grow;
            RoundBox(c, 210 - w, 55 - h, 210 + w, 55 + h, 20, Rgb(hex), Rgb(hex).Scaled(0.5f));
            Star(c, 210 - 170 * grow, 55, 6 * grow, 16 * grow, 5, f * 0.3f, Rgb(0xffffff));
            Star(c, 210 + 170 * grow, 55, 6 * grow, 16 * grow, 5, f * 0.3f, Rgb(0xffffff));
            // The text size and the third-from-last argument scale with grow, so the words grow
            // together with the box.
            c.Text(words, 210, 55, 40 * grow, Rgb(0xffffff), true, 2 * grow, Rgb(hex).Scaled(0.3f));
        });
        // Each banner is written with its caller's origin: "center" for the mission banners and
        // "top_left" for the boss banner.
        out.Sprite(name, s, 420, 110, frames, 120, false, origin);
    };
    banner("mission_start", 0x3080d0, 8, "任务开始", "center");
    banner("mission_completed", 0x40a040, 8, "任务完成", "center");
    banner("mission_someone_complete", 0xa07030, 8, "有人完成了任务", "center");
    banner("mission_end", 0x707080, 8, "任务结束", "center");
    // The boss banner has 10 frames instead of 8, so it holds its full size two frames longer.
    banner("boss_comed", 0xc02020, 10, "BOSS 来袭", "top_left");
    ArtCanvas promptBack(520, 140);
    RoundBox(promptBack, 0, 0, 520, 140, 24, Rgb(0x000000, 0.55f));
    out.Image("mission_prompt_back", promptBack);
    // A red rim over the whole table while a boss is coming.
    ArtCanvas bossBack(1280, 734);
    // Only pixels within 60 of an edge are filled. Alpha is 0.6 * (1 - d / 60), where d is the
    // distance to the nearest edge. It falls from 0.6 at the border to 0 at 60 pixels in, so a
    // pixel at x 30 halfway down gets 0.3.
    bossBack.Fill([](float x, float y) { return x < 60 || x > 1220 || y < 60 || y > 674; },
                  [](float x, float y) {
                      const float d = std::min(std::min(x, 1280 - x), std::min(y, 734 - y));
                      return Rgb(0xff2010, 0.6f * (1 - d / 60));
                  },
                  0, 0, 1280, 734);
    out.Image("boss_comed_bg", bossBack);
    for (int i = 0; i < 3; ++i) {
        ArtCanvas flag(90, 90);
        flag.Ellipse(45, 45, 42, 42, Rgb(0x801010));
        // The inner colour goes from red to yellow as i / 2 takes 0, 0.5 and 1. The star's point
        // count goes 5, 6, 7, so each flag can be told apart by shape as well as colour.
        flag.Ellipse(45, 45, 36, 36, Rgb(0xe04020).Mix(Rgb(0xffc020), i / 2.f));
        Star(flag, 45, 45, 12, 30, 5 + i, 0, Rgb(0xffffff, 0.85f));
        out.Image("boss_flag_" + std::to_string(i), flag);
    }
}

// The kind's first swimming frame, fitted into the box with its proportions kept, centred.
void FishPicture(ArtCanvas& c, int kind, float left, float top, float w, float h)
{
    // Trimming removes the frame's empty border first, so the fit uses the fish's visible size.
    const ArtCanvas fish = fishart::FishFrame(kind, 0).Trimmed();
    // A frame with nothing visible trims to width 0 and is skipped, which also keeps the divisions
    // below away from zero.
    if (fish.Width() == 0) return;
    // The scale is capped at 1, so small fish are never enlarged. A 200 x 80 fish in a 100 x 60
    // box gets min(1, 0.5, 0.75) = 0.5, is drawn at 100 x 40, and sits 10 pixels below the box's
    // top.
    const float scale = std::min({1.f, w / fish.Width(), h / fish.Height()});
    const float fw = fish.Width() * scale, fh = fish.Height() * scale;
    c.BlitScaled(fish, left + (w - fw) / 2, top + (h - fh) / 2, fw, fh);
}

void FishBookAndHelp(ArtWriter& out)
{
    using namespace fishbook;
    ArtCanvas book(640, 420);
    RoundBox(book, 0, 0, 640, 420, 20, Rgb(0x20486c, 0.96f), Rgb(0x0a1c2e, 0.96f));
    book.Text("鱼类图鉴", 320, 30, 24, Rgb(0xffe070));
    book.Text("本桌的首领鱼", 450, 110, 17, Rgb(0xffb0a0));
    // The first fifteen kinds with their pictures, names and the multipliers the fish data pays.
    static const char* const names[kRows * kColumns] = {"小黄鱼", "小草鱼", "热带鱼", "小丑鱼", "河豚",
                                                        "灯笼鱼", "蓝鳍鱼", "斑马鱼", "狮子鱼", "海龟",
                                                        "蝴蝶鱼", "神仙鱼", "魔鬼鱼", "银鲳鱼", "剑鱼"};
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            const int kind = EntryKind(row, col);
            // Box, picture and label all take their positions from the fishbook layout functions,
            // so changing the layout moves them together.
            const float x = float(EntryLeft(col)), y = float(EntryTop(row));
            RoundBox(book, x, y, x + kBoxW, y + kBoxH, 10, Rgb(0x305a80), Rgb(0x183650));
            FishPicture(book, kind, x + kPictureX, y + kPictureY, kPictureW, kPictureH);
            // The label is the name, a space, the kind's FishMultiplier entry and the multiplier
            // suffix, centred 50 pixels right of the box's left edge and 50 below its top.
            book.Text(std::string(names[kind]) + " " + std::to_string(FishMultiplier[kind]) + "倍", x + 50, y + 50, 13,
                      Rgb(0xffffff), false);
        }
    out.Image("fish_book", book);
    // The bosses a table can name: each card shows its fish, name and multiplier.
    static const char* const bossNames[kBosses] = {"黄金鲸王", "碧海鲸王", "紫晶鲸王"};
    for (int i = 0; i < kBosses; ++i) {
        const int kind = kFirstBoss + i;
        ArtCanvas boss(kBossW, kBossH);
        RoundBox(boss, 0, 0, kBossW, kBossH, 14, Rgb(0x6a2828, 0.92f), Rgb(0x2c0e0e, 0.92f));
        FishPicture(boss, kind, kBossPictureX, kBossPictureY, kBossPictureW, kBossPictureH);
        // The name and multiplier are centred between the picture's right edge and the card's
        // right edge.
        const float textX = (kBossPictureX + kBossPictureW + kBossW) / 2.f;
        boss.Text(bossNames[i], textX, 36, 16, Rgb(0xffe070));
        boss.Text(std::to_string(FishMultiplier[kind]) + "倍", textX, 66, 16, Rgb(0xffffff), false);
        out.Image("fish_book_boss_" + std::to_string(i), boss);
    }
    const ArtColor white = Rgb(0xffffff);
    out.Image("btn_fish_book_open", ButtonStrip(48, 48, Rgb(0x2a70a0), [&](ArtCanvas& c, float d, float a) {
                  RoundBox(c, 12, 12 + d, 36, 36 + d, 3, WithAlpha(white, a));
                  // A strip in the button's own colour cuts the white box at x 23 to 25 into two
                  // pages.
                  Box(c, 23, 12 + d, 25, 36 + d, WithAlpha(Rgb(0x2a70a0), a));
              }));
    out.Image("btn_fish_book_close", ButtonStrip(36, 36, Rgb(0xa03028), [&](ArtCanvas& c, float d, float a) {
                  Stroke(c, 11, 11 + d, 25, 25 + d, 3, WithAlpha(white, a));
                  Stroke(c, 25, 11 + d, 11, 25 + d, 3, WithAlpha(white, a));
              }));
    ArtCanvas help(640, 400);
    RoundBox(help, 0, 0, 640, 400, 24, Rgb(0x183c5c, 0.95f), Rgb(0x081828, 0.95f));
    help.Text("玩法说明", 320, 32, 24, Rgb(0xffe070));
    static const char* const rules[4] = {"移动鼠标瞄准，单击或空格键开炮", "滚轮或 + - 按钮调整炮台倍数",
                                         "捕获鱼儿按倍数赢得金币", "Q W E R 使用冰冻、急速、锁定、召唤"};
    for (int i = 0; i < 4; ++i) {
        // Each rule gets a 60 x 50 number badge, with the rows stepping 70 pixels down from y 60.
        RoundBox(help, 50, 60.f + i * 70, 110, 110.f + i * 70, 10, Rgb(0x3080c0));
        help.Text(std::to_string(i + 1), 80, 85.f + i * 70, 26, Rgb(0xffffff));
        // Text centres on its x, so each rule is measured and shifted by half its width. This
        // makes every line start at x 130, just right of the badges.
        const float w = float(ArtCanvas::TextWidth(rules[i], 18, false));
        help.Text(rules[i], 130 + w / 2, 85.f + i * 70, 18, Rgb(0xe0ecf8), false);
    }
    out.Image("helplayer", help);
    out.Image("btn_entergame", ButtonStrip(180, 48, Rgb(0x30a050), [&](ArtCanvas& c, float d, float a) {
                  c.Text("进入游戏", 90, 24 + d, 20, WithAlpha(white, a), true, 1.2f);
              }));
}

void Chat(ArtWriter& out)
{
    // Bubbles: 0 points up (for the far seats, below them), 1 points down.
    // The body holds three lines of the chat font; the table keeps the text
    // off the 14-pixel tail.
    const float bubbleW = 260, bubbleH = 114, tail = 14;
    for (int i = 0; i < 2; ++i) {
        ArtCanvas c{int(bubbleW), int(bubbleH)};
        // Bubble 0 leaves the top 14 rows for its tail and bubble 1 leaves the bottom 14, so each
        // body is 100 pixels high.
        const float top = i == 0 ? tail : 0, bottom = i == 0 ? bubbleH : bubbleH - tail;
        RoundBox(c, 0, top, bubbleW, bottom, 18, Rgb(0xffffff, 0.92f), Rgb(0xdce8f4, 0.92f));
        // The tail's base is 40 wide and centred on x 130, the bubble's middle. Tail 0 takes the
        // box's first colour and tail 1 its second, matching the side each one joins.
        if (i == 0) c.Triangle(110, tail, 150, tail, 130, 0, Rgb(0xffffff, 0.92f));
        else c.Triangle(110, bottom, 150, bottom, 130, bubbleH, Rgb(0xdce8f4, 0.92f));
        out.Image("chatlayer_showtext_back_" + std::to_string(i), c);
    }
    const ArtColor white = Rgb(0xffffff);
    // Both show buttons get the same face; only their names differ.
    for (int i = 0; i < 2; ++i)
        out.Image("chatlayer_btn_show_" + std::to_string(i),
                  ButtonStrip(44, 40, Rgb(0x3070b0), [&](ArtCanvas& c, float d, float a) {
                      RoundBox(c, 8, 8 + d, 36, 26 + d, 6, WithAlpha(white, a));
                      // A small triangle under the box's left part turns it into a speech bubble.
                      c.Triangle(14, 26 + d, 22, 26 + d, 12, 33 + d, WithAlpha(white, a));
                  }));
    // Emoticons: the chat window's faces, bobbing, with a blink in the last frame.
    for (int e = 0; e < emoticonart::kEmoticons; ++e) {
        ArtCanvas s = Strip(48, 48, 4, [&](ArtCanvas& c, int f) {
            emoticonart::FaceStyle style;
            // Only frame 3 blinks.
            style.blink = f == 3;
            // The face is drawn 42 pixels large at x 3. Its top moves between 3 and 5 on even and
            // odd frames, which gives the bob.
            emoticonart::DrawFace(c, e, 3, 3 + (f % 2) * 2.f, 42, style);
        });
        out.Sprite("sprite_emoticon_" + std::to_string(e), s, 48, 48, 4, 150, true, "top_left");
    }
}

void MallResult(ArtWriter& out)
{
    ArtCanvas back(400, 260);
    RoundBox(back, 0, 0, 400, 260, 20, Rgb(0x204a70, 0.96f), Rgb(0x0a1c2e, 0.96f));
    out.Image("mall_result_back", back);
    const int colors[4] = {0x40a060, 0xc04040, 0xc09030, 0x8060c0};
    for (int i = 0; i < 4; ++i) {
        ArtCanvas c(300, 110);
        RoundBox(c, 0, 0, 300, 110, 16, Rgb(colors[i]), Rgb(colors[i]).Scaled(0.5f));
        // Result i gets i + 1 stars at x 60, 120 and so on; result 3 puts its last star at 240,
        // inside the 300-pixel card.
        for (int k = 0; k <= i; ++k) Star(c, 60.f + k * 60, 55, 10, 26, 5, 0, Rgb(0xffffff, 0.9f));
        out.Image("mall_result_" + std::to_string(i), c);
    }
    out.Image("mall_result_yes", ButtonStrip(110, 40, Rgb(0x30a050), [](ArtCanvas& c, float d, float a) {
                  // Two strokes meeting at (52, 30) form a tick.
                  Stroke(c, 40, 20 + d, 52, 30 + d, 4, WithAlpha(Rgb(0xffffff), a));
                  Stroke(c, 52, 30 + d, 72, 10 + d, 4, WithAlpha(Rgb(0xffffff), a));
              }));
}


void SidePanels(ArtWriter& out)
{
    // The tabs the side panels leave at the screen's edge while slid away:
    // the panel's name read top to bottom. The mission panel's expand button
    // (its reward face, named on the face) stands on its tab, so that tab is a
    // frame around the face whose rim can still pulse. The unlock panel
    // hides to the right: its tab stands on the right edge.
    const int colors[3] = {0xc06080, 0x40a070, 0xc09040};
    // The colours, names, widths and words lists are matched by index. The mission tab is 84 wide
    // and has empty words, because its face is drawn elsewhere.
    const char* names[3] = {"lottery", "mission", "unlockcannon"};
    const int widths[3] = {40, 84, 40};
    static const char* const words[3][2] = {{"抽", "奖"}, {"", ""}, {"解", "锁"}};
    for (int i = 0; i < 3; ++i) {
        const ArtColor col = Rgb(colors[i]);
        const int w = widths[i], h = 86;
        const bool rightEdge = i == 2;
        // The box reaches 12 pixels past the tab's screen edge, so the corners on that side fall
        // outside the canvas. The left tabs extend to -12 and the right-edge tab to w + 12.
        const float left = rightEdge ? 0.f : -12.f, right = rightEdge ? w + 12.f : float(w);
        // The words and star sit 18 pixels in from the tab's free side, so mid is w - 18 for the
        // right-edge tab.
        const float mid = rightEdge ? w - 18.f : 18.f;
        ArtCanvas back(w, h);
        RoundBox(back, left, 0, right, float(h), 12, col, col.Scaled(0.5f));
        // An empty first word skips both the words and the star, which leaves the mission tab as a
        // bare frame.
        if (*words[i][0]) {
            for (int k = 0; k < 2; ++k)
                back.Text(words[i][k], mid, 17.f + k * 23, 19, Rgb(0xffffff), true, 1.5f, col.Scaled(0.3f));
            Star(back, mid, 69, 3, 8, 5, 0, Rgb(0xffffff, 0.9f));
        }
        out.Image(std::string(names[i]) + "_tab_back", back);
        // The pulse lights the tab's rim and leaves its words readable.
        auto inTab = [w, rightEdge](float x, float y, float inset) {
            if (rightEdge) x = w - x;
            const float r = 12 - inset, edge = w - inset, top = inset, bottom = h - inset;
            if (x > edge || y < top || y > bottom) return false;
            // The corner centre's y is clamped between the top and bottom corner centres. With
            // inset 0 and w 40 it lies at x 28, y 12 to 74. The point (38, 2) is about 14.1 from
            // (28, 12), more than 12, so it falls outside.
            const float cx = edge - r, cy = y < top + r ? top + r : y > bottom - r ? bottom - r : y;
            return x <= cx || (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
        };
        ArtCanvas light(w, h);
        // Inside the full shape but outside the 5-pixel inset gives the bright rim band.
        light.Fill([&](float x, float y) { return inTab(x, y, 0) && !inTab(x, y, 5); }, Rgb(0xffffff, 0.85f), 0, 0,
                   float(w), float(h));
        // The inset interior gets only a faint 0.18 white, so the words under it stay readable.
        light.Fill([&](float x, float y) { return inTab(x, y, 5); }, Rgb(0xffffff, 0.18f), 0, 0, float(w), float(h));
        out.Image(std::string(names[i]) + "_tab_high_light", light);
        // Of the four cells only the hover cell, f == 1, gets a white veil, drawn over the same
        // shape as the tab. The lambda copies left, right and h because it captures by value.
        out.Image(std::string(names[i]) + "_tab_button", Strip(w, h, 4, [=](ArtCanvas& c, int f) {
                      if (f == 1) RoundBox(c, left, 0, right, float(h), 12, Rgb(0xffffff, 0.2f));
                  }));
    }
}

void SkillFaces(ArtWriter& out)
{
    const int colors[4] = {0x60c0ff, 0xff8040, 0xff4060, 0xa060ff};
    const char* names[4] = {"rune_frozen", "rune_rapid", "rune_lock", "rune_summon"};
    for (int i = 0; i < 4; ++i) {
        const ArtColor col = Rgb(colors[i]);
        // The switch chooses the face by index, so the four names and colours must stay in this
        // order.
        out.Image(std::string(names[i]) + "_button", ButtonStrip(60, 60, col.Scaled(0.7f), [&](ArtCanvas& c, float d, float a) {
                      switch (i) {
                      case 0: Star(c, 30, 30 + d, 6, 20, 6, 0, WithAlpha(Rgb(0xe8f8ff), a)); break;
                      case 1:
                          for (int k = 0; k < 3; ++k)
                              c.Triangle(14.f + k * 12, 18 + d, 14.f + k * 12, 42 + d, 26.f + k * 12, 30 + d,
                                         WithAlpha(Rgb(0xfff0c0), a));
                          break;
                      case 2:
                          // A ring crossed by a full vertical and horizontal line makes a
                          // crosshair for lock.
                          Ring(c, 30, 30 + d, 12, 16, WithAlpha(Rgb(0xffffff), a));
                          Stroke(c, 30, 8 + d, 30, 52 + d, 2, WithAlpha(Rgb(0xffffff), a));
                          Stroke(c, 8, 30 + d, 52, 30 + d, 2, WithAlpha(Rgb(0xffffff), a));
                          break;
                      default: Ring(c, 30, 30 + d, 14, 18, WithAlpha(Rgb(0xf0e0ff), a)); Star(c, 30, 30 + d, 4, 10, 5, 0, WithAlpha(Rgb(0xf0e0ff), a));
                      }
                  }));
        // The hint beside the item: its name and what it does.
        static const char* const titles[4] = {"冰冻", "急速", "锁定", "召唤"};
        static const char* const lines[4] = {"全屏鱼儿停止游动", "开炮速度加倍", "子弹追踪选中的鱼", "召唤一条大鱼"};
        ArtCanvas tip(180, 56);
        RoundBox(tip, 0, 0, 180, 56, 10, Rgb(0x102030, 0.92f));
        // Each title is tinted 30 percent of the way from the item's colour toward white.
        tip.Text(titles[i], 90, 17, 17, col.Mix(Rgb(0xffffff), 0.3f));
        tip.Text(lines[i], 90, 39, 13, Rgb(0xe0ecf8), false);
        out.Image(std::string(names[i]) + "_tip", tip);
    }
    ArtCanvas timer(150, 40);
    RoundBox(timer, 0, 0, 150, 40, 12, Rgb(0x103020, 0.9f), Rgb(0x061810, 0.9f));
    // The clock is a ring with one hand pointing straight up from the centre.
    Ring(timer, 20, 20, 10, 13, Rgb(0x80ffb0));
    Stroke(timer, 20, 20, 20, 12, 2, Rgb(0x80ffb0));
    // Two 4 x 4 squares stacked at x 91 to 95 make a colon between the timer's digits.
    Box(timer, 91, 14, 95, 18, Rgb(0x80ffb0));
    Box(timer, 91, 23, 95, 27, Rgb(0x80ffb0));
    out.Image("auto_fire_timer_back", timer);
    out.Image("auto_fire_timer_number", DigitStrip(14, 22, Rgb(0xc0ffd0), Rgb(0x103020)));
}

class GameViewArt : public ArtFamily {
public:
    std::string Name() const override { return "gameview"; }

    bool Generate(ArtOutput& out) override
    {
        // Every painter writes through the one writer. The result is the writer's ok flag, read
        // after all painters have run.
        ArtWriter w{out, Name()};
        SoundButtons(w);
        SeatPanels(w);
        Bets(w);
        Toolbar(w);
        Markers(w);
        Banners(w);
        FishBookAndHelp(w);
        Chat(w);
        MallResult(w);
        SidePanels(w);
        SkillFaces(w);
        return w.ok;
    }
};

// The instance is defined before the registration that takes its address, so it is constructed
// first during static initialisation of this file.
GameViewArt gameViewArt;
ArtFamily::Registration registration(&gameViewArt);

} // namespace
