#pragma once
// Sprites and outlines made in memory, and a loader that counts its calls.
#include <map>
#include <string>

#include "clan/CollisionOutline.h"
#include "clan/Exception.h"
#include "clan/PixelBuffer.h"
#include "clan/Sprite.h"
#include "clan/Texture2D.h"

namespace fakes {

// A sprite of `frames` opaque cells of w x h, centred like the game's sprites.
inline clan::Sprite MakeSprite(int frames = 1, int w = 8, int h = 4)
{
    clan::PixelBuffer pixels(w * frames, h);
    pixels.fill(clan::Color(255, 255, 255, 255));
    clan::Sprite sprite;
    sprite.add_gridclipped_frames(clan::Texture2D(pixels), 0, 0, w, h, frames, 1, 0, 0, 100);
    sprite.set_alignment(clan::origin_center);
    return sprite;
}

// A w x h rectangle; the width tells outlines apart in tests.
inline clan::CollisionOutline MakeOutline(int w = 8, int h = 4)
{
    clan::Contour box;
    box.points = {{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}};
    return clan::CollisionOutline({box}, clan::Size(w, h));
}

// Answers the names it was given with sprites of the given frame counts, and
// counts every request.
struct CountingLoader {
    std::map<std::string, int> frames;  // name -> frame count; missing names get an empty sprite
    std::map<std::string, int> calls;
    std::string throwFor;

    clan::Sprite operator()(const std::string& name)
    {
        ++calls[name];
        if (name == throwFor) throw clan::Exception("cannot load " + name);
        auto it = frames.find(name);
        return it == frames.end() ? clan::Sprite() : MakeSprite(it->second);
    }
    int Calls(const std::string& name) const
    {
        auto it = calls.find(name);
        return it == calls.end() ? 0 : it->second;
    }
};

} // namespace fakes
