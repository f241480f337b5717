#pragma once
#include "clan/Canvas.h"
#include "clan/PixelBuffer.h"
#include <memory>

namespace clan {

// The canvas of an SDL renderer: textured quads through SDL_RenderGeometry,
// a custom additive blend mode, text through SDL_ttf.
class SDLCanvas : public Canvas {
public:
    // renderer: an SDL_Renderer* that outlives the canvas.
    explicit SDLCanvas(void* renderer);
    ~SDLCanvas() override;

    Size get_size() const override;
    bool is_gpu() const override { return true; }
    void* get_renderer() const;
    // Makes the GPU copy of a texture now (textures also upload on first draw).
    void upload(const class Texture2D& texture);
    // Reads back what has been drawn (before flip).
    PixelBuffer read_pixels(const Rect& rect);

protected:
    void do_clear(const Colorf& color) override;
    void do_fill(const Pointf corners[4], const Colorf& color) override;
    void do_quad(const QuadDraw& quad) override;
    void do_text(const Font& font, const Pointf& baseline, const std::string& text, const Colorf& color) override;
    void on_clip_changed() override;
    void on_blend_changed() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace clan
