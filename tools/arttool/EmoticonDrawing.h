#pragma once
// The emoticons' faces: drawn once here for the chat window's buttons and for
// the sprites the table shows above a seat, so a face sent looks the same on
// both.
#include "ArtCanvas.h"

namespace emoticonart {

// As many as the chat window offers (Alt+1 to Alt+8).
constexpr int kEmoticons = 8;

struct FaceStyle {
    ArtColor skin{250 / 255.f, 210 / 255.f, 40 / 255.f, 1};
    // Both eyes shut for a blink, whatever the face.
    bool blink = false;
};

// Emoticon `index`'s face on a disc of diameter `size` whose box has its
// top-left corner at (left, top). Everything scales with the size.
void DrawFace(ArtCanvas& c, int index, float left, float top, float size, const FaceStyle& style = {});

} // namespace emoticonart
