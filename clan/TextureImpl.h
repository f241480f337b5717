#pragma once
#include "clan/Texture2D.h"
#include <memory>

namespace clan {

// Shared state of a texture; the SDL canvas keeps its GPU copy here.
struct Texture2D::Impl {
    PixelBuffer pixels;
    std::string name;
    int width = 0;
    int height = 0;
    void* gpu = nullptr;                  // SDL_Texture*
    std::weak_ptr<void> gpu_owner;        // alive while the renderer is
    int gpu_blend = -1;                   // last blend / scale mode set on it
    int gpu_scale = -1;
    ~Impl();
};

} // namespace clan
