#pragma once
// The fish kinds' pictures: each kind's swimming frames, for the scene's
// sprites and for the fish book, which shows the same fish.
#include "ArtCanvas.h"

namespace fishart {

constexpr int kKinds = 40;
constexpr int kFrames = 4;
// Kinds from here on are round tokens that never turn; their outlines come from their picture.
constexpr int kFirstRoundKind = 30;

// Frame `frame` of the kind's swimming strip, in a cell of the kind's own size.
ArtCanvas FishFrame(int kind, int frame);

} // namespace fishart
