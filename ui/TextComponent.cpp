#include "ui/TextComponent.h"

#include "clan/Canvas.h"

TextComponent::TextComponent(clan::GUIComponent* parent) : clan::GUIComponent(parent, "TextComponent") {
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { on_render(canvas, clip); });
}


TextComponent* TextComponent::get_named_item(clan::GUIComponent* reference, const std::string& id) {
    return clan::get_named_item_as<TextComponent>(reference, id, "TextComponent");
}

void TextComponent::set_text(const std::string& text) {
    text_ = text;
    if (auto_resize_) apply_auto_resize();
    request_repaint();
}

void TextComponent::clear_text() { set_text(std::string()); }

void TextComponent::set_auto_resize(bool enable) {
    auto_resize_ = enable;
    if (enable) apply_auto_resize();
    request_repaint();
}

void TextComponent::apply_auto_resize() {
    if (!text_.empty()) {
        const clan::Size size = get_font().get_text_size(text_);
        const clan::Rect g = get_geometry();
        set_geometry(clan::Rect(g.get_top_left(), size));
    }
    update_layout();
}

void TextComponent::on_render(clan::Canvas& canvas, const clan::Rect&) {
    if (text_.empty()) return;
    canvas.push_cliprect(get_size_rect());
    render_text(canvas, text_, 0, get_font().get_ascent());
    canvas.pop_cliprect();
}
