#pragma once
#include "clan/Color.h"
#include "clan/Origin.h"
#include "clan/PixelBuffer.h"
#include "clan/Rect.h"
#include "clan/Texture2D.h"
#include <memory>
#include <string>

namespace clan {

class Canvas;
class ResourceManager;

// A rectangle of a texture with its draw state (scale, alpha, colour,
// alignment). A handle: copies share the texture and the draw state;
// clone() gives its own draw state over the same texture.
class Image {
public:
    Image() = default;
    // Reads an image file; a missing or corrupt file gives an empty image and a logged line.
    Image(Canvas& canvas, const std::string& filename);
    Image(Canvas& canvas, const PixelBuffer& pixels, const Rect& src);
    Image(Canvas& canvas, const PixelBuffer& pixels);
    Image(const Texture2D& texture, const Rect& src);
    explicit Image(const Texture2D& texture);
    // A sub-rectangle of another image (in that image's coordinates), with fresh draw state.
    Image(const Image& source, const Rect& subrect);
    // An <image> resource; an unknown name gives an empty image and a logged line.
    static Image resource(Canvas& canvas, const std::string& name, const ResourceManager& resources);

    bool is_null() const;
    int get_width() const;
    int get_height() const;
    Size get_size() const { return {get_width(), get_height()}; }
    Rect get_source_rect() const;
    Texture2D get_texture() const;
    // A copy of the image's pixels.
    PixelBuffer get_pixeldata() const;

    // At (x, y) with the alignment, scale, alpha and colour.
    void draw(Canvas& canvas, float x, float y) const;
    void draw(Canvas& canvas, int x, int y) const { draw(canvas, float(x), float(y)); }
    // Source rectangle (in image pixels) into a destination; scale and alignment do not apply.
    void draw(Canvas& canvas, const Rectf& src, const Rectf& dest) const;
    void draw(Canvas& canvas, const Rect& src, const Rect& dest) const { draw(canvas, Rectf(src), Rectf(dest)); }
    // The whole image stretched into the destination.
    void draw(Canvas& canvas, const Rectf& dest) const;
    void draw(Canvas& canvas, const Rect& dest) const { draw(canvas, Rectf(dest)); }

    void set_scale(float x, float y);
    float get_scale_x() const;
    float get_scale_y() const;
    void set_alpha(float alpha);
    float get_alpha() const;
    void set_color(const Colorf& color);
    Colorf get_color() const;
    void set_alignment(Origin origin, int x = 0, int y = 0);
    void set_linear_filter(bool enable);

    Image clone() const;

    bool operator==(const Image& o) const { return state_ == o.state_; }
    bool operator!=(const Image& o) const { return state_ != o.state_; }

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace clan
