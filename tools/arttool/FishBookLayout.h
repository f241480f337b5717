#pragma once
// Where the fish book's pictures show the fish kinds: the art tool draws
// them there, the tests look for them there.
namespace fishbook {

// "fish_book": the first kinds in rows of boxes, each with its kind's
// picture above its name and multiplier.
constexpr int kColumns = 5;
constexpr int kRows = 3;
constexpr int kLeft = 40, kTop = 170, kStepX = 116, kStepY = 78;
constexpr int kBoxW = 100, kBoxH = 64;
// The picture's place inside a box.
constexpr int kPictureX = 6, kPictureY = 4, kPictureW = 88, kPictureH = 34;

// Box (row, column) shows this kind.
constexpr int EntryKind(int row, int column) { return row * kColumns + column; }
constexpr int EntryLeft(int column) { return kLeft + column * kStepX; }
constexpr int EntryTop(int row) { return kTop + row * kStepY; }

// "fish_book_boss_<i>" shows the boss kind kFirstBoss + i, its picture at
// the left of a kBossW x kBossH card.
constexpr int kFirstBoss = 26;
constexpr int kBosses = 3;
constexpr int kBossW = 240, kBossH = 100;
constexpr int kBossPictureX = 6, kBossPictureY = 4, kBossPictureW = 150, kBossPictureH = 92;

} // namespace fishbook
