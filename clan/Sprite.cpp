/*
 * Implements an animated sprite: a list of frames, each a texture region with a delay and an
 * offset, plus playback state and drawing attributes held in an Impl. clone copies the state into
 * a new Impl that still shares the frame list until either side edits its frames. update advances
 * the current frame by elapsed time and fires the finished signal once when a non-looping
 * animation ends; draw turns the shown frame and the transform into a textured quad on the canvas.
 * Sprite::resource builds a master from an XML resource description, caches it, and hands out
 * clones.
 */
#include "clan/Sprite.h"

#include "clan/Canvas.h"
#include "clan/Log.h"
#include "clan/ResourceManager.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace clan {

namespace {
// One animation frame: its region within its texture, how long it shows, and a pixel offset added
// to the draw position.
struct Frame {
    Texture2D texture;
    Rect region;
    // Frames added without a delay show for 60 ms.
    int delay = 60;
    Point offset;
};
} // namespace

struct Sprite::Impl {
    // Shared between clones through copy_state; own_frames detaches it before any write.
    std::shared_ptr<std::vector<Frame>> frames = std::make_shared<std::vector<Frame>>();
    int current = 0;
    int time_ms = 0;
    bool finished = false;
    bool loop = true;
    // With show_blank a finished non-looping sprite draws nothing.
    ShowOnFinish show_on_finish = show_blank;
    int align_origin = origin_top_left;
    Point align_offset;
    int hotspot_origin = origin_center;
    Point hotspot_offset;
    float base_angle = 0;
    float angle = 0;
    float scale_x = 1;
    float scale_y = 1;
    float alpha = 1;
    Colorf color = Colorf::white();
    bool linear = false;
    Signal<> sig_finished;

    std::vector<Frame>& own_frames() {
        // Clones share frames until one of them adds to its list.
        if (frames.use_count() > 1) frames = std::make_shared<std::vector<Frame>>(*frames);
        return *frames;
    }
    int shown_frame() const {
        // With show_first_frame a finished animation displays frame 0 while current stays on the
        // last frame; restart or set_frame reset current.
        if (finished && show_on_finish == show_first_frame) return 0;
        return current;
    }
    // Copies everything but the signal's connections.
    std::shared_ptr<Impl> copy_state() const {
        auto c = std::make_shared<Impl>();
        // The frame list pointer is shared, so the clone's first frame edit triggers the detach in
        // own_frames.
        c->frames = frames;
        c->current = current;
        c->time_ms = time_ms;
        c->finished = finished;
        c->loop = loop;
        c->show_on_finish = show_on_finish;
        c->align_origin = align_origin;
        c->align_offset = align_offset;
        c->hotspot_origin = hotspot_origin;
        c->hotspot_offset = hotspot_offset;
        c->base_angle = base_angle;
        c->angle = angle;
        c->scale_x = scale_x;
        c->scale_y = scale_y;
        c->alpha = alpha;
        c->color = color;
        c->linear = linear;
        return c;
    }
};

Sprite::Sprite(Canvas& canvas, const std::string& filename) {
    Texture2D texture(canvas, filename);
    // Only a non-null texture is added; otherwise impl_ stays empty and is_null() is true.
    if (!texture.is_null()) add_frame(texture);
}

void Sprite::add_frame(const Texture2D& texture, const Rect& src, int delay_ms, const Point& offset) {
    if (texture.is_null()) return;
    // Clips the source to the texture bounds: a 64-wide cell at x 96 on a 128-wide texture keeps
    // 32 columns, and a cell wholly outside is dropped.
    const Rect box = src.intersected(Rect(Point(0, 0), texture.get_size()));
    if (box.is_empty()) return;
    // The Impl is created by the first real frame, so setters guarded by impl_ do nothing on a
    // sprite that has none yet.
    if (!impl_) impl_ = std::make_shared<Impl>();
    impl_->own_frames().push_back(Frame{texture, box, delay_ms, offset});
}

void Sprite::add_frame(const Texture2D& texture) { add_frame(texture, Rect(Point(0, 0), texture.get_size())); }

void Sprite::add_gridclipped_frames(const Texture2D& texture, int xpos, int ypos, int width, int height, int xcount,
                                    int ycount, int spacex, int spacey, int delay_ms) {
    // Cells step by size plus spacing: width 32 and spacex 2 put column 2 at xpos + 68. Zero or
    // negative counts add nothing.
    if (width <= 0 || height <= 0) return;
    for (int row = 0; row < ycount; ++row)
        for (int col = 0; col < xcount; ++col)
            add_frame(texture,
                      Rect(Point(xpos + col * (width + spacex), ypos + row * (height + spacey)), Size(width, height)),
                      delay_ms);
}

// Null also covers an Impl created only by sig_animation_finished, which has no frames.
bool Sprite::is_null() const { return !impl_ || impl_->frames->empty(); }

void Sprite::update(int elapsed_ms) {
    if (is_null() || elapsed_ms <= 0) return;
    std::shared_ptr<Impl> keep = impl_; // a finished handler may drop this sprite
    Impl& s = *keep;
    if (s.finished) return;
    const std::vector<Frame>& frames = *s.frames;
    const int count = int(frames.size());
    // Delays below 1 ms count as 1, so each pass of the loop below consumes time and the loop
    // ends.
    auto delay_of = [&](int i) { return std::max(1, frames[size_t(i)].delay); };

    s.time_ms += elapsed_ms;
    if (s.loop) {
        int cycle = 0;
        for (int i = 0; i < count; ++i) cycle += delay_of(i);
        // Whole cycles are dropped first: three 100 ms frames and a time of 750 become 150, one
        // step with 50 ms left rather than seven steps.
        if (s.time_ms >= cycle) s.time_ms %= cycle; // whole cycles end on the same frame
    }
    bool finished_now = false;
    // Steps while the accumulated time covers the current frame's delay, carrying the remainder
    // into the next frame.
    while (s.time_ms >= delay_of(s.current)) {
        s.time_ms -= delay_of(s.current);
        if (s.current + 1 < count) {
            ++s.current;
        } else if (s.loop) {
            s.current = 0;
        } else {
            s.finished = true;
            // A non-looping sprite stops on its last frame with current at count - 1 and the
            // leftover time discarded.
            s.time_ms = 0;
            finished_now = true;
            break;
        }
    }
    // Invoked only after the state is final, through the kept Impl, so handlers already see
    // is_finished() true.
    if (finished_now) s.sig_finished.invoke();
}

void Sprite::restart() {
    if (!impl_) return;
    impl_->current = 0;
    impl_->time_ms = 0;
    impl_->finished = false;
}

void Sprite::set_frame(int frame) {
    if (is_null()) return;
    // Out-of-range requests are clamped, so 99 on a 4-frame sprite selects frame 3; the finished
    // state is cleared.
    impl_->current = std::clamp(frame, 0, get_frame_count() - 1);
    impl_->time_ms = 0;
    impl_->finished = false;
}

int Sprite::get_current_frame() const { return impl_ ? impl_->current : 0; }
int Sprite::get_frame_count() const { return impl_ ? int(impl_->frames->size()) : 0; }

void Sprite::set_delay(int delay_ms) {
    if (is_null()) return;
    // own_frames detaches a shared list first, so a clone's delays stay untouched.
    for (auto& f : impl_->own_frames()) f.delay = delay_ms;
}

void Sprite::set_frame_delay(int frame, int delay_ms) {
    // The bound check also guarantees impl_ exists, since get_frame_count returns 0 without it.
    if (frame < 0 || frame >= get_frame_count()) return;
    impl_->own_frames()[size_t(frame)].delay = delay_ms;
}

int Sprite::get_frame_delay(int frame) const {
    if (frame < 0 || frame >= get_frame_count()) return 0;
    return (*impl_->frames)[size_t(frame)].delay;
}

void Sprite::set_play_loop(bool loop) {
    if (impl_) impl_->loop = loop;
}
// Without an Impl the getters return the same values as a new Impl's defaults.
bool Sprite::is_play_loop() const { return impl_ ? impl_->loop : true; }
void Sprite::set_show_on_finish(ShowOnFinish mode) {
    if (impl_) impl_->show_on_finish = mode;
}
ShowOnFinish Sprite::get_show_on_finish() const { return impl_ ? impl_->show_on_finish : show_blank; }
bool Sprite::is_finished() const { return impl_ && impl_->finished; }

Signal<>& Sprite::sig_animation_finished() {
    // Creates an Impl so a handler can be connected before any frame is added.
    if (!impl_) impl_ = std::make_shared<Impl>();
    return impl_->sig_finished;
}

void Sprite::set_alignment(Origin origin, int x, int y) {
    if (!impl_) return;
    impl_->align_origin = origin;
    impl_->align_offset = Point(x, y);
}

void Sprite::get_alignment(Origin& origin, int& x, int& y) const {
    origin = impl_ ? Origin(impl_->align_origin) : origin_top_left;
    x = impl_ ? impl_->align_offset.x : 0;
    y = impl_ ? impl_->align_offset.y : 0;
}

void Sprite::set_rotation_hotspot(Origin origin, int x, int y) {
    if (!impl_) return;
    impl_->hotspot_origin = origin;
    impl_->hotspot_offset = Point(x, y);
}

void Sprite::get_rotation_hotspot(Origin& origin, int& x, int& y) const {
    origin = impl_ ? Origin(impl_->hotspot_origin) : origin_center;
    x = impl_ ? impl_->hotspot_offset.x : 0;
    y = impl_ ? impl_->hotspot_offset.y : 0;
}

void Sprite::set_base_angle(const Angle& angle) {
    // Angles are stored as degrees.
    if (impl_) impl_->base_angle = angle.to_degrees();
}
Angle Sprite::get_base_angle() const { return Angle::from_degrees(impl_ ? impl_->base_angle : 0); }
void Sprite::set_angle(const Angle& angle) {
    if (impl_) impl_->angle = angle.to_degrees();
}
Angle Sprite::get_angle() const { return Angle::from_degrees(impl_ ? impl_->angle : 0); }
void Sprite::rotate(const Angle& delta) {
    if (impl_) impl_->angle += delta.to_degrees();
}
void Sprite::set_scale(float x, float y) {
    if (!impl_) return;
    impl_->scale_x = x;
    impl_->scale_y = y;
}
void Sprite::get_scale(float& x, float& y) const {
    x = get_scale_x();
    y = get_scale_y();
}
float Sprite::get_scale_x() const { return impl_ ? impl_->scale_x : 1.0f; }
float Sprite::get_scale_y() const { return impl_ ? impl_->scale_y : 1.0f; }
void Sprite::set_alpha(float alpha) {
    if (impl_) impl_->alpha = alpha;
}
float Sprite::get_alpha() const { return impl_ ? impl_->alpha : 1.0f; }
void Sprite::set_color(const Colorf& color) {
    if (impl_) impl_->color = color;
}
Colorf Sprite::get_color() const { return impl_ ? impl_->color : Colorf::white(); }
void Sprite::set_linear_filter(bool enable) {
    if (impl_) impl_->linear = enable;
}

// Measured from the current frame's region; 0 when there is no frame.
int Sprite::get_width() const { return get_frame_size(get_current_frame()).width; }
int Sprite::get_height() const { return get_frame_size(get_current_frame()).height; }

Size Sprite::get_frame_size(int frame) const { return get_frame_region(frame).get_size(); }

Rect Sprite::get_frame_region(int frame) const {
    if (frame < 0 || frame >= get_frame_count()) return Rect();
    return (*impl_->frames)[size_t(frame)].region;
}

Point Sprite::get_frame_offset(int frame) const {
    if (frame < 0 || frame >= get_frame_count()) return Point();
    return (*impl_->frames)[size_t(frame)].offset;
}

Texture2D Sprite::get_frame_texture(int frame) const {
    if (frame < 0 || frame >= get_frame_count()) return Texture2D();
    return (*impl_->frames)[size_t(frame)].texture;
}

PixelBuffer Sprite::get_frame_pixeldata(int frame) const {
    if (frame < 0 || frame >= get_frame_count()) return PixelBuffer();
    const Frame& f = (*impl_->frames)[size_t(frame)];
    // Copies only the frame's region out of the texture's pixel data.
    return f.texture.get_pixeldata().copy(f.region);
}

SpriteTransform Sprite::get_transform(float x, float y) const {
    SpriteTransform t;
    if (!impl_) return t;
    const Impl& s = *impl_;
    // shown_frame can differ from current once a show_first_frame animation has finished; a
    // frameless Impl gets an empty size for frame 0.
    const int frame = is_null() ? 0 : s.shown_frame();
    const Size size = get_frame_size(frame);
    const Point off = get_frame_offset(frame);
    t.frame_size = Sizef(float(size.width), float(size.height));
    t.align_origin = s.align_origin;
    t.align_offset = Pointf(float(s.align_offset.x), float(s.align_offset.y));
    t.hotspot_origin = s.hotspot_origin;
    t.hotspot_offset = Pointf(float(s.hotspot_offset.x), float(s.hotspot_offset.y));
    // Total rotation is the base angle plus the current angle, in degrees.
    t.angle = s.base_angle + s.angle;
    t.scale_x = s.scale_x;
    t.scale_y = s.scale_y;
    // The frame offset is added to the requested position.
    t.position = Pointf(x + float(off.x), y + float(off.y));
    return t;
}

void Sprite::draw(Canvas& canvas, float x, float y) const {
    if (is_null()) return;
    const Impl& s = *impl_;
    // A finished show_blank animation draws nothing; show_last_frame draws current and
    // show_first_frame draws frame 0.
    if (s.finished && s.show_on_finish == show_blank) return;
    const Frame& f = (*s.frames)[size_t(s.shown_frame())];
    QuadDraw q;
    q.texture = &f.texture;
    q.src = Rectf(f.region);
    get_transform(x, y).corners(q.corners);
    q.color = s.color;
    // Sprite alpha multiplies the colour's own alpha: 0.5 and 0.5 draw at 0.25.
    q.color.a *= s.alpha;
    q.linear_filter = s.linear;
    q.angle = s.base_angle + s.angle;
    q.scale = Pointf(s.scale_x, s.scale_y);
    canvas.draw_quad(q);
}

void Sprite::draw(Canvas& canvas, const Rectf& src, const Rectf& dest) const {
    if (is_null()) return;
    const Impl& s = *impl_;
    if (s.finished && s.show_on_finish == show_blank) return;
    const Frame& f = (*s.frames)[size_t(s.shown_frame())];
    QuadDraw q;
    q.texture = &f.texture;
    // src is relative to the frame, so it is shifted by the frame's top-left within the texture.
    q.src = Rectf(src).translate(Pointf(float(f.region.left), float(f.region.top)));
    SpriteTransform t;
    // This overload sizes the transform to dest, sets no alignment, and takes scale from dest over
    // src instead of the sprite's scale.
    t.frame_size = Sizef(dest.get_width(), dest.get_height());
    t.hotspot_origin = s.hotspot_origin;
    t.hotspot_offset = Pointf(float(s.hotspot_offset.x), float(s.hotspot_offset.y));
    t.angle = s.base_angle + s.angle;
    t.position = dest.get_top_left();
    t.corners(q.corners);
    q.color = s.color;
    q.color.a *= s.alpha;
    q.linear_filter = s.linear;
    q.angle = t.angle;
    if (src.get_width() != 0 && src.get_height() != 0)
        q.scale = Pointf(dest.get_width() / src.get_width(), dest.get_height() / src.get_height());
    canvas.draw_quad(q);
}

void Sprite::draw(Canvas& canvas, const Rectf& dest) const {
    if (is_null()) return;
    const Size size = get_frame_size(impl_->shown_frame());
    // Draws the whole shown frame stretched into dest.
    draw(canvas, Rectf(0, 0, float(size.width), float(size.height)), dest);
}

Sprite Sprite::clone() const {
    Sprite out;
    // The clone shares frames with the original but gets its own playback state and no signal
    // connections.
    if (impl_) out.impl_ = impl_->copy_state();
    return out;
}

// ---- Resource descriptions ----

namespace {

// Accepts the nine names or a single digit 0 to 8, both giving the same indices; anything else
// returns def.
int parse_origin(const std::string& text, int def) {
    static const char* names[] = {"top_left",    "top_center", "top_right",     "center_left", "center",
                                  "center_right", "bottom_left", "bottom_center", "bottom_right"};
    for (int i = 0; i < 9; ++i)
        if (text == names[i]) return i;
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '8') return text[0] - '0';
    return def;
}

bool parse_pair(const std::string& text, int& a, int& b) {
    std::istringstream in(text);
    char comma = 0;
    // Succeeds only for two integers with a comma between, as in "32,16"; pos, array and spacing
    // ignore the result and keep whatever the parse left in the variables.
    return bool(in >> a >> comma >> b) && comma == ',';
}

Sprite build_sprite(Canvas& canvas, const XMLResourceNode& node) {
    Sprite sprite;
    const ResourceElement& e = *node.element;
    int default_delay = 60;
    // The animation element's speed becomes the delay of every frame added below, 60 ms when
    // absent.
    if (const ResourceElement* anim = e.first_child("animation")) default_delay = anim->get_attribute_int("speed", 60);

    for (const ResourceElement& child : e.children) {
        if (child.tag != "image") continue;
        const std::string file = child.get_attribute("file");
        Texture2D texture(canvas, PixelBuffer::load(node.resolve_path(file)), node.name);
        // An image whose texture is null is logged and skipped; the other images still contribute
        // frames.
        if (texture.is_null()) {
            log_line("Sprite " + node.name + ": image \"" + file + "\" skipped");
            continue;
        }
        bool gridded = false;
        for (const ResourceElement& g : child.children) {
            if (g.tag != "grid") continue;
            int x = 0, y = 0, w = 0, h = 0, cols = 1, rows = 1, sx = 0, sy = 0;
            parse_pair(g.get_attribute("pos", "0,0"), x, y);
            // A grid needs a positive size; without one it is logged and skipped, and if every
            // grid is skipped the whole image becomes one frame.
            if (!parse_pair(g.get_attribute("size"), w, h) || w <= 0 || h <= 0) {
                log_line("Sprite " + node.name + ": grid without a size skipped");
                continue;
            }
            parse_pair(g.get_attribute("array", "1,1"), cols, rows);
            parse_pair(g.get_attribute("spacing", "0,0"), sx, sy);
            // Cells that fall outside the picture are dropped by add_frame.
            cols = std::clamp(cols, 0, 4096);
            rows = std::clamp(rows, 0, 4096);
            sprite.add_gridclipped_frames(texture, x, y, w, h, cols, rows, sx, sy, default_delay);
            gridded = true;
        }
        if (!gridded) sprite.add_frame(texture, Rect(Point(0, 0), texture.get_size()), default_delay);
    }
    // A description whose images all failed yields a null sprite, which resource then does not
    // cache.
    if (sprite.is_null()) {
        log_line("Sprite " + node.name + " has no frames");
        return Sprite();
    }

    if (const ResourceElement* anim = e.first_child("animation")) {
        sprite.set_play_loop(anim->get_attribute_bool("loop", true));
        // Any on_finish value other than last_frame or first_frame means blank.
        const std::string fin = anim->get_attribute("on_finish", "blank");
        sprite.set_show_on_finish(fin == "last_frame" ? show_last_frame : fin == "first_frame" ? show_first_frame : show_blank);
    }
    for (const ResourceElement& f : e.children) {
        if (f.tag != "frame") continue;
        const int nr = f.get_attribute_int("nr", -1);
        // nr indexes all frames of all images in the order they were added; a frame element
        // without speed keeps the default delay.
        if (nr < 0 || nr >= sprite.get_frame_count()) continue;
        if (f.has_attribute("speed")) sprite.set_frame_delay(nr, f.get_attribute_int("speed"));
    }
    if (const ResourceElement* a = e.first_child("alignment"))
        sprite.set_alignment(Origin(parse_origin(a->get_attribute("origin"), origin_top_left)), a->get_attribute_int("x"),
                             a->get_attribute_int("y"));
    if (const ResourceElement* r = e.first_child("rotation")) {
        sprite.set_rotation_hotspot(Origin(parse_origin(r->get_attribute("origin"), origin_center)),
                                    r->get_attribute_int("x"), r->get_attribute_int("y"));
        sprite.set_base_angle(Angle::from_degrees(r->get_attribute_float("base_angle")));
        sprite.set_angle(Angle::from_degrees(r->get_attribute_float("angle")));
    }
    if (const ResourceElement* s = e.first_child("scale"))
        sprite.set_scale(s->get_attribute_float("x", 1), s->get_attribute_float("y", 1));
    if (const ResourceElement* c = e.first_child("color"))
        sprite.set_color(Colorf(c->get_attribute_float("red", 1), c->get_attribute_float("green", 1),
                                c->get_attribute_float("blue", 1), c->get_attribute_float("alpha", 1)));
    if (const ResourceElement* f = e.first_child("filter")) sprite.set_linear_filter(f->get_attribute_bool("linear"));
    return sprite;
}

} // namespace

Sprite Sprite::resource(Canvas& canvas, const std::string& name, const ResourceManager& resources) {
    Sprite master;
    const std::string key = "sprite:" + name;
    // A cached master is cloned so each caller gets its own playback state while sharing frames.
    if (resources.get_cache(key, master)) return master.clone();
    const XMLResourceNode* node = resources.find_resource(name);
    // Missing names and non-sprite resources are logged and give a null sprite.
    if (!node || node->type != "sprite") {
        log_line("Sprite resource not found: " + name);
        return Sprite();
    }
    master = build_sprite(canvas, *node);
    if (master.is_null()) return Sprite();
    // The master stays in the cache and only clones are returned, so later clone edits cannot
    // reach it.
    resources.set_cache(key, master);
    return master.clone();
}

} // namespace clan
