#pragma once

// Per-kind constants of the 40 fish kinds.
constexpr int kFishKindCount = 40;

extern const int FishMultiplier[kFishKindCount];
// Added to the path speed, pixels per second.
extern const int FishSpeedBonus[kFishKindCount];

// How a fish's sprite follows its path.
enum FishRotationMode {
    kRotateAlongPath = 0,
    kMirrorLeftRight = 1,       // never turns; mirrored while swimming leftwards
    kRotateMirrorTopBottom = 2, // turns, and mirrored top-bottom while swimming leftwards
    kKeepAsDrawn = 3,
};

bool IsValidFishKind(int kind);
FishRotationMode FishRotationModeOf(int kind);
// Only these kinds may build their outline from a sprite when the pack lacks one.
bool IsOutlinedFishKind(int kind);
// How long a dying fish stays, in milliseconds.
int FishDeathTime(int kind);
