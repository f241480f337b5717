#pragma once
#include "clan/Angle.h"
#include "clan/Color.h"
#include "clan/Rect.h"
#include <string>
#include <vector>

namespace clan {

class Font;
class Texture2D;

enum class BlendMode {
    normal,   // source alpha over
    additive  // colour and alpha: source * source alpha + destination
};

// 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Transform2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Pointf apply(const Pointf& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    bool is_translation() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    Transform2D then(const Transform2D& next) const; // this first, then next
    static Transform2D translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Transform2D rotation(const Angle& angle);  // clockwise on screen
};

// One textured quad as drawn by images, sprites and text.
struct QuadDraw {
    const Texture2D* texture = nullptr;
    Rectf src;              // texels of the texture
    Pointf corners[4];      // top-left, top-right, bottom-right, bottom-left
    Colorf color;           // modulation, alpha included
    bool linear_filter = false;
    // What the caller asked for; kept by the recording back end.
    float angle = 0;        // degrees
    Pointf scale{1, 1};
};

// Where everything is drawn. The base keeps the transform, clip and blend
// state; a back end (SDL window or recording) does the drawing.
class Canvas {
public:
    Canvas();
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    virtual Size get_size() const = 0;
    int get_width() const { return get_size().width; }
    int get_height() const { return get_size().height; }
    // True when textures live on a GPU renderer.
    virtual bool is_gpu() const { return false; }

    // Transform stack: translate and rotate act on what is drawn next.
    void push_modelview();
    void pop_modelview();
    void translate(float x, float y);
    void rotate(const Angle& angle);
    void set_transform(const Transform2D& t);
    const Transform2D& get_transform() const { return transform_; }

    // Clip stack: a pushed rectangle is in the current coordinates (its
    // bounding box when rotated) and is intersected with the current clip.
    void push_cliprect(const Rect& rect);
    void pop_cliprect();
    void reset_cliprect();
    bool has_cliprect() const { return !clips_.empty(); }
    Rect get_cliprect() const; // the whole target when nothing is clipped

    void set_blend_mode(BlendMode mode);
    BlendMode get_blend_mode() const { return blend_; }
    void reset_blend_state() { set_blend_mode(BlendMode::normal); }

    void clear(const Colorf& color = Colorf(0, 0, 0, 1));
    void fill_rect(const Rectf& rect, const Colorf& color);
    void fill_rect(const Rect& rect, const Colorf& color) { fill_rect(Rectf(rect), color); }
    void draw_quad(const QuadDraw& quad);
    // (x, y) is the start of the text's baseline.
    void draw_text(const Font& font, const Pointf& baseline, const std::string& text, const Colorf& color);

    virtual void flush() {}

protected:
    // Back ends receive target coordinates; the current clip and blend apply.
    virtual void do_clear(const Colorf& color) = 0;
    virtual void do_fill(const Pointf corners[4], const Colorf& color) = 0;
    virtual void do_quad(const QuadDraw& quad) = 0;
    virtual void do_text(const Font& font, const Pointf& baseline, const std::string& text, const Colorf& color) = 0;
    virtual void on_clip_changed() {}
    virtual void on_blend_changed() {}

    float transform_angle() const; // degrees of the current rotation

private:
    Transform2D transform_;
    std::vector<Transform2D> transforms_;
    std::vector<Rect> clips_;
    BlendMode blend_ = BlendMode::normal;
};

} // namespace clan
