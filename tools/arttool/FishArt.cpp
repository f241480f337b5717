// The 40 fish kinds: a body strip of swimming frames, its shadow, and for the
// kinds that may build their outline from a picture, that picture too.
#include <string>

#include "ArtCanvas.h"
#include "ArtFamily.h"
#include "FishDrawing.h"

namespace {

using fishart::kFirstRoundKind;
using fishart::kFrames;
using fishart::kKinds;
constexpr int kFrameDelay = 120;
const ArtColor kShade{0, 0, 0, 0.35f};

// Builds one sprite entry that cuts the file into `frames` cells of w x h in a single row, looping
// at kFrameDelay per frame with a centred origin.
std::string Sprite(const std::string& name, const std::string& file, int w, int h, int frames)
{
    return "  <sprite name=\"" + name + "\"><image file=\"" + file + "\"><grid pos=\"0,0\" size=\"" +
           std::to_string(w) + "," + std::to_string(h) + "\" array=\"" + std::to_string(frames) +
           ",1\"/></image><animation speed=\"" + std::to_string(kFrameDelay) +
           "\" loop=\"yes\"/><alignment origin=\"center\"/></sprite>";
}

class FishArt : public ArtFamily {
public:
    std::string Name() const override { return "fish"; }

    bool Generate(ArtOutput& out) override
    {
        for (int kind = 0; kind < kKinds; ++kind) {
            const bool token = kind >= kFirstRoundKind;
            // FishFrame sizes a cell from the kind alone, so the first frame's size holds for
            // every frame of the strip.
            const ArtCanvas first = fishart::FishFrame(kind, 0);
            const int w = first.Width(), h = first.Height();
            ArtCanvas strip(w * kFrames, h);
            strip.Blit(first, 0, 0);
            for (int f = 1; f < kFrames; ++f)
                strip.Blit(fishart::FishFrame(kind, f), f * w, 0);
            const std::string k = std::to_string(kind);
            const std::string body = "fish/fish_" + k + ".png", shade = "fish/shade_" + k + ".png";
            if (!strip.SavePng(out.resourcesDir + body)) return false;
            // The shadow is the same strip as a silhouette in kShade, so it shares the body's grid
            // and sprite layout.
            if (!strip.Silhouette(kShade).SavePng(out.resourcesDir + shade)) return false;
            out.resourceXml.push_back(Sprite("fish_normal_" + k, body, w, h, kFrames));
            out.resourceXml.push_back(Sprite("fish_shade_normal_" + k, shade, w, h, kFrames));
            // Round kinds also get a one-frame sprite over the same body file; an array of 1 uses
            // only its first cell.
            if (token) out.resourceXml.push_back(Sprite("fish_outline_" + k, body, w, h, 1));
            // origin 4: centred, as the sprites are
            out.outlines.push_back("fish" + k + " " + body + " " + std::to_string(w) + " " + std::to_string(h) + " " +
                                   std::to_string(kFrames) + " 4");
        }
        return true;
    }
};

// A static instance passed to ArtFamily::Registration, which is how this family joins the
// generated families.
FishArt fishArt;
ArtFamily::Registration registration(&fishArt);

} // namespace
