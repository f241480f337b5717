/*
 * Holds the drawing work that does not depend on a back end: an affine transform with a save
 * stack, a clip stack kept in target pixels, and a blend mode. Each fill, quad and text call is
 * mapped into target coordinates before it goes to the back end's do_ hooks. on_clip_changed and
 * on_blend_changed fire only when that state really changes. Unmatched pops do not fail: the
 * transform falls back to identity and the clip is left alone.
 */
#include "clan/Canvas.h"

#include <algorithm>
#include <cmath>

namespace clan {

// Composes so that r.apply(p) equals n.apply(apply(p)); e.g. translation(5, 0).then(rotation(90°))
// sends (0, 0) to (5, 0), then to (0, 5).
Transform2D Transform2D::then(const Transform2D& n) const {
    Transform2D r;
    r.a = n.a * a + n.c * b;
    r.b = n.b * a + n.d * b;
    r.c = n.a * c + n.c * d;
    r.d = n.b * c + n.d * d;
    r.tx = n.a * tx + n.c * ty + n.tx;
    r.ty = n.b * tx + n.d * ty + n.ty;
    return r;
}

Transform2D Transform2D::rotation(const Angle& angle) {
    // y grows downward, so this turns clockwise on screen.
    const float rad = angle.to_radians();
    const float cs = std::cos(rad), sn = std::sin(rad);
    // At 90° cos is 0 and sin is 1, so (1, 0) maps to (0, 1), which points down the screen.
    return {cs, sn, -sn, cs, 0, 0};
}

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

void Canvas::push_modelview() { transforms_.push_back(transform_); }

void Canvas::pop_modelview() {
    if (transforms_.empty()) {
        // An empty stack leaves the identity transform rather than stale state.
        transform_ = Transform2D();
        return;
    }
    transform_ = transforms_.back();
    transforms_.pop_back();
}

// The new step goes first, so the offset is measured along the current, possibly rotated, axes.
void Canvas::translate(float x, float y) { transform_ = Transform2D::translation(x, y).then(transform_); }

void Canvas::rotate(const Angle& angle) { transform_ = Transform2D::rotation(angle).then(transform_); }

void Canvas::set_transform(const Transform2D& t) { transform_ = t; }

float Canvas::transform_angle() const {
    // A plain translation or positive scale skips atan2; b == 0 with a < 0 still reaches atan2 and
    // gives 180.
    if (transform_.b == 0 && transform_.a >= 0) return 0;
    return std::atan2(transform_.b, transform_.a) * 57.29577951308232f;
}

void Canvas::push_cliprect(const Rect& rect) {
    // Clips hold the axis-aligned box of the four mapped corners; floor and ceil widen to whole
    // pixels, e.g. 10.4..20.2 becomes 10..21.
    Pointf p[4] = {transform_.apply(Pointf(float(rect.left), float(rect.top))),
                   transform_.apply(Pointf(float(rect.right), float(rect.top))),
                   transform_.apply(Pointf(float(rect.right), float(rect.bottom))),
                   transform_.apply(Pointf(float(rect.left), float(rect.bottom)))};
    float l = p[0].x, t = p[0].y, r = p[0].x, b = p[0].y;
    for (const auto& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        r = std::max(r, q.x);
        b = std::max(b, q.y);
    }
    Rect box(int(std::floor(l)), int(std::floor(t)), int(std::ceil(r)), int(std::ceil(b)));
    // A nested clip can only shrink inside the one already pushed.
    if (!clips_.empty()) box = box.intersected(clips_.back());
    clips_.push_back(box);
    on_clip_changed();
}

void Canvas::pop_cliprect() {
    // A pop with nothing pushed does not call the hook.
    if (clips_.empty()) return;
    clips_.pop_back();
    on_clip_changed();
}

void Canvas::reset_cliprect() {
    if (clips_.empty()) return;
    clips_.clear();
    on_clip_changed();
}

Rect Canvas::get_cliprect() const {
    if (clips_.empty()) return Rect(Point(0, 0), get_size());
    return clips_.back();
}

void Canvas::set_blend_mode(BlendMode mode) {
    if (mode == blend_) return;
    blend_ = mode;
    on_blend_changed();
}

void Canvas::clear(const Colorf& color) { do_clear(color); }

void Canvas::fill_rect(const Rectf& rect, const Colorf& color) {
    Pointf p[4] = {transform_.apply({rect.left, rect.top}), transform_.apply({rect.right, rect.top}),
                   transform_.apply({rect.right, rect.bottom}), transform_.apply({rect.left, rect.bottom})};
    do_fill(p, color);
}

void Canvas::draw_quad(const QuadDraw& quad) {
    // A quad without a texture is dropped before any back end sees it.
    if (!quad.texture) return;
    if (transform_.is_translation()) {
        // The identity case passes the caller's quad through with no copy. A pure offset only
        // shifts the corners. Any other transform maps every corner and adds the rotation to
        // angle.
        if (transform_.tx == 0 && transform_.ty == 0) {
            do_quad(quad);
            return;
        }
        QuadDraw q = quad;
        for (auto& c : q.corners) {
            c.x += transform_.tx;
            c.y += transform_.ty;
        }
        do_quad(q);
        return;
    }
    QuadDraw q = quad;
    for (auto& c : q.corners) c = transform_.apply(c);
    q.angle += transform_angle();
    do_quad(q);
}

void Canvas::draw_text(const Font& font, const Pointf& baseline, const std::string& text, const Colorf& color) {
    // Empty text is dropped. Only the baseline point is transformed, so the text gets no rotation
    // or scale from the transform.
    if (text.empty()) return;
    do_text(font, transform_.apply(baseline), text, color);
}

} // namespace clan
