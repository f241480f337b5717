#include "ui/AniFrame.h"

#include "clan/Canvas.h"

AniFrame::AniFrame(clan::GUIComponent* parent) : clan::GUIComponent(parent, "AniFrame") {
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { on_render(canvas, clip); });
    set_accept_input_msg(false);
    // A sprite aligned other than by its top-left corner reaches beyond the box.
    set_clip_to_size(false);
}

AniFrame::~AniFrame() {
    finished_slot_.disconnect();
}

void AniFrame::set_sprite(const clan::Sprite& sprite) {
    sprite_ = sprite;
    if (sprite_.is_null()) return;
    finished_slot_ = sprite_.sig_animation_finished().connect([this]() { on_finished(); });
    resize();
}

void AniFrame::resize() {
    if (sprite_.is_null()) return;
    set_geometry(clan::Rect(0, 0, sprite_.get_width(), sprite_.get_height()));
}

void AniFrame::restart() {
    if (sprite_.is_null()) return;
    sprite_.restart();
    set_visible(true);
}

void AniFrame::update(int elapsed_ms) {
    if (sprite_.is_null()) return;
    const int before = sprite_.get_current_frame();
    // The finished handler may delete this frame; the sprite handle keeps itself alive.
    std::weak_ptr<void> alive = get_lifetime();
    clan::Sprite sprite = sprite_;
    sprite.update(elapsed_ms);
    if (alive.expired()) return;
    if (sprite.get_current_frame() != before) request_repaint();
}

void AniFrame::on_render(clan::Canvas& canvas, const clan::Rect&) {
    if (sprite_.is_null() || !is_visible()) return;
    // As for a sprite drawn at a point: its alignment names the point of the
    // stretched frame that lies on the frame's position.
    clan::Origin origin = clan::origin_top_left;
    int dx = 0, dy = 0;
    sprite_.get_alignment(origin, dx, dy);
    const int w = get_width(), h = get_height();
    const clan::Pointf at = clan::origin_point(origin, clan::Sizef(float(w), float(h)));
    const float left = -float(int(at.x) + dx), top = -float(int(at.y) + dy);
    sprite_.draw(canvas, clan::Rectf(left, top, left + float(w), top + float(h)));
}

void AniFrame::on_finished() {
    if (!func_finished.is_null()) {
        func_finished.invoke(this);
        return;
    }
    if (sprite_.get_show_on_finish() == clan::show_blank) set_visible(false);
}
