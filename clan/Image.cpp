/*
 * Image handles draw a rectangle of a texture, with draw settings kept in a State that copies of
 * the handle share. Every constructor ends in the texture-and-rectangle one, which clips the
 * rectangle to the texture and leaves the handle null when nothing is left. resource() finds
 * <image> resources and caches the result in the ResourceManager. For pieces of a packed page it
 * also caches the page texture. Each draw builds a QuadDraw and passes it to Canvas::draw_quad. On
 * a null image every method does nothing or returns a default.
 */
#include "clan/Image.h"

#include "clan/Canvas.h"
#include "clan/Log.h"
#include "clan/ResourceManager.h"
#include "clan/SpriteTransform.h"

namespace clan {

// Draw settings shared by every copy of one Image; origin and offset set the SpriteTransform
// alignment in the point draw.
struct Image::State {
    Texture2D texture;
    Rect src;
    float scale_x = 1;
    float scale_y = 1;
    float alpha = 1;
    Colorf color = Colorf::white();
    int origin = origin_top_left;
    Point offset;
    bool linear = false;
};

namespace {
// A cached <image> resource: its texture and rectangle.
struct ImageResource {
    Texture2D texture;
    Rect src;
};
} // namespace

Image::Image(const Texture2D& texture, const Rect& src) {
    if (texture.is_null()) return;
    // Clipping keeps src inside the texture. A rectangle partly outside shrinks to the overlap.
    // One wholly outside, or a null texture, leaves state_ null.
    const Rect box = src.intersected(Rect(0, 0, texture.get_width(), texture.get_height()));
    if (box.is_empty()) return;
    state_ = std::make_shared<State>();
    state_->texture = texture;
    state_->src = box;
}

Image::Image(const Texture2D& texture) : Image(texture, Rect(Point(0, 0), texture.get_size())) {}

Image::Image(Canvas& canvas, const PixelBuffer& pixels, const Rect& src) : Image(Texture2D(canvas, pixels), src) {}

Image::Image(Canvas& canvas, const PixelBuffer& pixels) : Image(Texture2D(canvas, pixels)) {}

Image::Image(Canvas& canvas, const std::string& filename) : Image(Texture2D(canvas, filename)) {}

Image::Image(const Image& source, const Rect& subrect) {
    if (source.is_null()) return;
    const Rect& s = source.state_->src;
    // subrect is relative to the source's rectangle: a source at (32,0)-(64,32) with subrect
    // (8,8)-(16,16) gives (40,8)-(48,16), which is then clipped to the source again.
    const Rect box = subrect.translated(s.get_top_left()).intersected(s);
    *this = Image(source.state_->texture, box);
}

Image Image::resource(Canvas& canvas, const std::string& name, const ResourceManager& resources) {
    ImageResource cached;
    const std::string key = "image:" + name;
    // A cache hit still builds a new Image, so each call gets its own draw settings over the
    // cached texture.
    if (resources.get_cache(key, cached)) return Image(cached.texture, cached.src);

    const XMLResourceNode* node = resources.find_resource(name);
    if (!node || node->type != "image") {
        log_line("Image resource not found: " + name);
        return Image();
    }
    const ResourceElement& e = *node->element;
    const ResourceElement* file_el = e.first_child("image");
    if (!file_el) file_el = e.first_child("image-file");
    const std::string file = file_el ? file_el->get_attribute("file") : e.get_attribute("file");
    if (file.empty()) {
        log_line("Image resource without a file: " + name);
        return Image();
    }
    // A child element with a width attribute marks a piece of a larger file, and its x, y, width
    // and height pick the rectangle; otherwise the whole file is used.
    const bool piece = file_el && file_el->has_attribute("width");
    const std::string path = node->resolve_path(file);
    // Pieces of one picture (a packed page) share one texture, so that their
    // draws can go to the renderer together; the texture is named after the file.
    Texture2D texture;
    const std::string file_key = "image-file:" + path;
    // Only pieces look up or store the file-keyed texture; a whole-file image loads its own
    // texture and is cached only under its resource key.
    if (!piece || !resources.get_cache(file_key, texture)) {
        texture = Texture2D(canvas, PixelBuffer::load(path), piece ? file : name);
        if (piece && !texture.is_null()) resources.set_cache(file_key, texture);
    }
    if (texture.is_null()) return Image();
    Rect src(Point(0, 0), texture.get_size());
    if (piece) {
        src = Rect(Point(file_el->get_attribute_int("x"), file_el->get_attribute_int("y")),
                   Size(file_el->get_attribute_int("width"), file_el->get_attribute_int("height")));
    }
    resources.set_cache(key, ImageResource{texture, src});
    return Image(texture, src);
}

bool Image::is_null() const { return !state_; }
int Image::get_width() const { return state_ ? state_->src.get_width() : 0; }
int Image::get_height() const { return state_ ? state_->src.get_height() : 0; }
Rect Image::get_source_rect() const { return state_ ? state_->src : Rect(); }
Texture2D Image::get_texture() const { return state_ ? state_->texture : Texture2D(); }

PixelBuffer Image::get_pixeldata() const {
    if (!state_) return PixelBuffer();
    return state_->texture.get_pixeldata().copy(state_->src);
}

void Image::draw(Canvas& canvas, float x, float y) const {
    if (!state_) return;
    SpriteTransform t;
    t.frame_size = Sizef(float(state_->src.get_width()), float(state_->src.get_height()));
    t.align_origin = state_->origin;
    t.align_offset = Pointf(float(state_->offset.x), float(state_->offset.y));
    t.scale_x = state_->scale_x;
    t.scale_y = state_->scale_y;
    t.position = Pointf(x, y);
    QuadDraw q;
    q.texture = &state_->texture;
    q.src = Rectf(state_->src);
    t.corners(q.corners);
    q.color = state_->color;
    // Alpha multiplies the colour's own alpha, so a colour alpha of 0.5 with set_alpha(0.5) draws
    // at 0.25.
    q.color.a *= state_->alpha;
    q.linear_filter = state_->linear;
    q.scale = Pointf(state_->scale_x, state_->scale_y);
    canvas.draw_quad(q);
}

void Image::draw(Canvas& canvas, const Rectf& src, const Rectf& dest) const {
    if (!state_) return;
    QuadDraw q;
    q.texture = &state_->texture;
    const Rect& s = state_->src;
    // src is given in image pixels, so it is shifted by the image's top-left corner in the
    // texture.
    q.src = Rectf(src.left + float(s.left), src.top + float(s.top), src.right + float(s.left), src.bottom + float(s.top));
    q.corners[0] = {dest.left, dest.top};
    q.corners[1] = {dest.right, dest.top};
    q.corners[2] = {dest.right, dest.bottom};
    q.corners[3] = {dest.left, dest.bottom};
    q.color = state_->color;
    q.color.a *= state_->alpha;
    q.linear_filter = state_->linear;
    // A zero-size source leaves q.scale as it is rather than dividing by zero.
    if (src.get_width() != 0 && src.get_height() != 0)
        q.scale = Pointf(dest.get_width() / src.get_width(), dest.get_height() / src.get_height());
    canvas.draw_quad(q);
}

void Image::draw(Canvas& canvas, const Rectf& dest) const {
    if (!state_) return;
    // Passes the full image size as the source, so the whole image is stretched into dest.
    draw(canvas, Rectf(0, 0, float(get_width()), float(get_height())), dest);
}

void Image::set_scale(float x, float y) {
    if (!state_) return;
    state_->scale_x = x;
    state_->scale_y = y;
}
float Image::get_scale_x() const { return state_ ? state_->scale_x : 1.0f; }
float Image::get_scale_y() const { return state_ ? state_->scale_y : 1.0f; }
void Image::set_alpha(float alpha) {
    if (state_) state_->alpha = alpha;
}
float Image::get_alpha() const { return state_ ? state_->alpha : 1.0f; }
void Image::set_color(const Colorf& color) {
    if (state_) state_->color = color;
}
Colorf Image::get_color() const { return state_ ? state_->color : Colorf::white(); }
void Image::set_alignment(Origin origin, int x, int y) {
    if (!state_) return;
    state_->origin = origin;
    state_->offset = Point(x, y);
}
void Image::set_linear_filter(bool enable) {
    if (state_) state_->linear = enable;
}

Image Image::clone() const {
    Image out;
    // Copies the State, so the clone's scale, alpha, colour and alignment change independently
    // while it still refers to the same texture.
    if (state_) out.state_ = std::make_shared<State>(*state_);
    return out;
}

} // namespace clan
