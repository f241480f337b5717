/*
 * Draws through an SDL renderer. Fills and textured quads both become two-triangle
 * SDL_RenderGeometry calls. Texture pixels are uploaded on first use, and each texture stores its
 * SDL texture with a weak link to this canvas's token, so a texture made for a destroyed canvas is
 * re-uploaded. Text is rendered once in white per font and string, kept in a 256-entry
 * most-recently-used cache, and then drawn as a tinted quad. An empty clip is stored as a flag
 * that makes fill, quad and text draws return early.
 */
#include "clan/SDLCanvas.h"

#include "clan/Font.h"
#include "clan/Log.h"
#include "clan/TextureImpl.h"

#include <SDL.h>

#include <algorithm>
#include <list>
#include <map>
#include <tuple>

namespace clan {

namespace {

SDL_Color to_sdl(const Colorf& c) {
    // Each channel is clamped to [0,1] and rounded to the nearest byte. For example, 0.5 becomes
    // int(128.0) = 128.
    auto ch = [](float v) { return Uint8(v <= 0 ? 0 : v >= 1 ? 255 : int(v * 255.0f + 0.5f)); };
    return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Splits a quad along the corner 0 to corner 2 diagonal into the triangles 0-1-2 and 0-2-3.
const int kIndices[6] = {0, 1, 2, 0, 2, 3};
const size_t kTextCacheSize = 256;

} // namespace

struct SDLCanvas::Impl {
    SDL_Renderer* renderer = nullptr;
    // Textures hold a weak reference to this token as their gpu_owner. Once it expires, their SDL
    // texture counts as belonging to a renderer that is gone.
    std::shared_ptr<int> token = std::make_shared<int>(0); // textures check it before freeing
    SDL_BlendMode additive = SDL_BLENDMODE_ADD;
    bool clip_empty = false;

    // Rendered texts, most recent first.
    using TextKey = std::tuple<std::string, int, int, bool, std::string>;
    std::list<std::pair<TextKey, Texture2D>> text_lru;
    // Maps each key to its node in text_lru, so a hit is found in log time and moved to the front
    // without a search.
    std::map<TextKey, std::list<std::pair<TextKey, Texture2D>>::iterator> text_index;

    SDL_BlendMode mode_for(BlendMode b) const { return b == BlendMode::additive ? additive : SDL_BLENDMODE_BLEND; }
};

SDLCanvas::SDLCanvas(void* renderer) : impl_(std::make_unique<Impl>()) {
    impl_->renderer = static_cast<SDL_Renderer*>(renderer);
    // Additive as the scene wants it: colour and alpha both src * src_alpha + dst.
    const SDL_BlendMode custom =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    // A 1x1 probe texture tests whether the renderer accepts the custom mode. If it does not,
    // additive stays SDL_BLENDMODE_ADD.
    SDL_Texture* probe = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (probe) {
        if (SDL_SetTextureBlendMode(probe, custom) == 0) impl_->additive = custom;
        SDL_DestroyTexture(probe);
    }
}

SDLCanvas::~SDLCanvas() {
    impl_->text_lru.clear();
    impl_->token.reset(); // textures outliving the renderer must not free their GPU copy
}

Size SDLCanvas::get_size() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return Size(w, h);
}

void* SDLCanvas::get_renderer() const { return impl_->renderer; }

void SDLCanvas::upload(const Texture2D& texture) {
    const auto& t = texture.impl();
    // Nothing to do for an empty texture or one already uploaded for a live canvas.
    if (!t || (t->gpu && !t->gpu_owner.expired())) return;
    // The old handle is dropped without being destroyed, because the token of the canvas that made
    // it has expired.
    if (t->gpu && t->gpu_owner.expired()) t->gpu = nullptr; // made on an earlier renderer
    SDL_Texture* tex =
        SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->width, t->height);
    if (!tex) {
        log_line("Cannot create texture " + t->name + ": " + SDL_GetError());
        return;
    }
    SDL_UpdateTexture(tex, nullptr, t->pixels.get_data(), t->pixels.get_pitch());
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    t->gpu = tex;
    t->gpu_owner = impl_->token;
    // The blend and scale mode just set are recorded, so do_quad only calls SDL when a draw needs
    // a different one.
    t->gpu_blend = int(SDL_BLENDMODE_BLEND);
    t->gpu_scale = int(SDL_ScaleModeNearest);
}

void SDLCanvas::do_clear(const Colorf& color) {
    const SDL_Color c = to_sdl(color);
    SDL_SetRenderDrawColor(impl_->renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(impl_->renderer);
}

void SDLCanvas::do_fill(const Pointf corners[4], const Colorf& color) {
    if (impl_->clip_empty) return;
    SDL_Vertex v[4];
    const SDL_Color c = to_sdl(color);
    // The texture coordinates are unused because no texture is passed to SDL_RenderGeometry.
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{SDL_FPoint{corners[i].x, corners[i].y}, c, SDL_FPoint{0, 0}};
    SDL_SetRenderDrawBlendMode(impl_->renderer, impl_->mode_for(get_blend_mode()));
    SDL_RenderGeometry(impl_->renderer, nullptr, v, 4, kIndices, 6);
}

void SDLCanvas::do_quad(const QuadDraw& q) {
    if (impl_->clip_empty) return;
    const auto& t = q.texture->impl();
    if (!t) return;
    // A texture that was never uploaded, or was uploaded by an earlier canvas, is uploaded now.
    // The draw is dropped if creating it fails.
    if (!t->gpu || t->gpu_owner.expired()) {
        upload(*q.texture);
        if (!t->gpu) return;
    }
    SDL_Texture* tex = static_cast<SDL_Texture*>(t->gpu);
    const int blend = int(impl_->mode_for(get_blend_mode()));
    if (t->gpu_blend != blend) {
        SDL_SetTextureBlendMode(tex, SDL_BlendMode(blend));
        t->gpu_blend = blend;
    }
    const int scale = q.linear_filter ? int(SDL_ScaleModeLinear) : int(SDL_ScaleModeNearest);
    if (t->gpu_scale != scale) {
        SDL_SetTextureScaleMode(tex, SDL_ScaleMode(scale));
        t->gpu_scale = scale;
    }
    // Texel source edges become normalized UVs. For example, src.left 16 on a 64-wide texture
    // gives u0 0.25.
    const float iw = 1.0f / float(t->width), ih = 1.0f / float(t->height);
    const float u0 = q.src.left * iw, u1 = q.src.right * iw, v0 = q.src.top * ih, v1 = q.src.bottom * ih;
    const SDL_Color c = to_sdl(q.color);
    const SDL_Vertex v[4] = {{{q.corners[0].x, q.corners[0].y}, c, {u0, v0}},
                             {{q.corners[1].x, q.corners[1].y}, c, {u1, v0}},
                             {{q.corners[2].x, q.corners[2].y}, c, {u1, v1}},
                             {{q.corners[3].x, q.corners[3].y}, c, {u0, v1}}};
    SDL_RenderGeometry(impl_->renderer, tex, v, 4, kIndices, 6);
}

void SDLCanvas::do_text(const Font& font, const Pointf& baseline, const std::string& text, const Colorf& color) {
    if (font.is_null() || impl_->clip_empty) return;
    // Render white once per font and text; the colour is applied as modulation.
    const FontDescription& d = font.get_description();
    // The colour is not part of the key, since the cached texture is white and the colour is
    // applied in do_quad.
    const Impl::TextKey key(font.get_file_path(), d.height, d.weight, d.italic, text);
    Texture2D tex;
    auto it = impl_->text_index.find(key);
    if (it != impl_->text_index.end()) {
        // On a hit, splice moves the entry to the front without invalidating the iterator kept in
        // text_index.
        impl_->text_lru.splice(impl_->text_lru.begin(), impl_->text_lru, it->second);
        tex = it->second->second;
    } else {
        PixelBuffer pb = font.render_text(text, Color(255, 255, 255, 255));
        if (pb.is_null()) return;
        tex = Texture2D(pb, "text:" + text);
        impl_->text_lru.emplace_front(key, tex);
        impl_->text_index[key] = impl_->text_lru.begin();
        // Over 256 entries, the least recently used one is erased from both the map and the list.
        if (impl_->text_lru.size() > kTextCacheSize) {
            impl_->text_index.erase(impl_->text_lru.back().first);
            impl_->text_lru.pop_back();
        }
    }
    QuadDraw q;
    // Points at a local, which works because do_quad uses it only during this call.
    q.texture = &tex;
    q.src = Rectf(0, 0, float(tex.get_width()), float(tex.get_height()));
    // The text image is placed with its top one ascent above the baseline.
    const float top = baseline.y - float(font.get_ascent());
    q.corners[0] = {baseline.x, top};
    q.corners[1] = {baseline.x + float(tex.get_width()), top};
    q.corners[2] = {baseline.x + float(tex.get_width()), top + float(tex.get_height())};
    q.corners[3] = {baseline.x, top + float(tex.get_height())};
    q.color = color;
    q.linear_filter = false;
    do_quad(q);
}

void SDLCanvas::on_clip_changed() {
    if (!has_cliprect()) {
        impl_->clip_empty = false;
        SDL_RenderSetClipRect(impl_->renderer, nullptr);
        return;
    }
    const Rect r = get_cliprect();
    // Instead of passing an empty rect to SDL, the flag makes the draw methods skip their work.
    // do_clear does not check the flag.
    impl_->clip_empty = r.is_empty();
    if (impl_->clip_empty) return;
    const SDL_Rect sr{r.left, r.top, r.get_width(), r.get_height()};
    SDL_RenderSetClipRect(impl_->renderer, &sr);
}

void SDLCanvas::on_blend_changed() {}

PixelBuffer SDLCanvas::read_pixels(const Rect& rect) {
    // The request is cut to the output area. For example, (-10,-10,50,50) becomes (0,0,50,50).
    const Rect box = rect.intersected(Rect(Point(0, 0), get_size()));
    PixelBuffer pb(box.get_width(), box.get_height());
    if (pb.is_null()) return pb;
    const SDL_Rect sr{box.left, box.top, box.get_width(), box.get_height()};
    if (SDL_RenderReadPixels(impl_->renderer, &sr, SDL_PIXELFORMAT_RGBA32, pb.get_data(), pb.get_pitch()) != 0) {
        log_line(std::string("Cannot read pixels: ") + SDL_GetError());
        // On a failed read an empty buffer is returned.
        return PixelBuffer();
    }
    return pb;
}

} // namespace clan
