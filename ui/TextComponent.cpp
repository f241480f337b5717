/*
 * Holds a string and draws it line by line in the component's font, clipped to the component.
 * Setting the text, or enabling auto resize, measures the lines and resizes the component from its
 * top-left corner. Measuring and drawing both split with split_lines, so they always see the same
 * lines.
 */
#include "ui/TextComponent.h"

#include "clan/Canvas.h"

#include <algorithm>
#include <vector>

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

// Clearing goes through set_text, so with auto resize on the empty text keeps the old size.
void TextComponent::clear_text() { set_text(std::string()); }

void TextComponent::set_auto_resize(bool enable) {
    auto_resize_ = enable;
    if (enable) apply_auto_resize();
    request_repaint();
}

namespace {

// A text drawn as lines: the font draws one line at a time, and a line break
// handed to it would show as a box.
std::vector<std::string> split_lines(const std::string& text) {
    // The list starts with one empty line, so an empty text is one line and "a\n" gives "a" and
    // "". Only '\n' splits lines.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    return lines;
}

} // namespace

void TextComponent::apply_auto_resize() {
    if (!text_.empty()) {
        const clan::Font font = get_font();
        clan::Size size(0, 0);
        const std::vector<std::string> lines = split_lines(text_);
        for (const std::string& line : lines) {
            const clan::Size s = font.get_text_size(line);
            size.width = std::max(size.width, s.width);
            size.height = std::max(size.height, s.height);
        }
        // Several lines take the height of the tallest line or the font height, whichever is
        // larger, times the count: 3 lines of 14 px with a 16 px font give 48.
        if (lines.size() > 1) size.height = std::max(size.height, font.get_height()) * int(lines.size());
        const clan::Rect g = get_geometry();
        set_geometry(clan::Rect(g.get_top_left(), size));
    }
    update_layout();
}

void TextComponent::on_render(clan::Canvas& canvas, const clan::Rect&) {
    if (text_.empty()) return;
    canvas.push_cliprect(get_size_rect());
    const clan::Font font = get_font();
    // The first baseline is at the ascent, and each line is one font height below the last. Empty
    // lines draw nothing but still take their place.
    int y = font.get_ascent();
    for (const std::string& line : split_lines(text_)) {
        if (!line.empty()) render_text(canvas, line, 0, y);
        y += font.get_height();
    }
    canvas.pop_cliprect();
}
