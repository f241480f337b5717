/*
 * Draws a themed panel with an optional title. Both constructors bind the render callback to
 * on_render, which fills the background when the theme style has one and then draws the title at a
 * small inset. set_title stores the text and asks for a repaint so the next render shows it.
 */
#include "clan/Window.h"

#include "clan/Canvas.h"
#include "clan/GUIManager.h"

namespace clan {

Window::Window(GUIComponent* parent) : GUIComponent(parent, "window") {
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
}

Window::Window(GUIManager* manager, const Rect& geometry) : GUIComponent(manager, geometry, "window") {
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
}

Window* Window::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<Window>(reference, id, "Window");
}

void Window::set_title(const std::string& title) {
    title_ = title;
    request_repaint();
}

void Window::on_render(Canvas& canvas, const Rect&) {
    // Without a GUI manager there is no theme, so a default ThemeStyle is used; the same fallback
    // picks the component's own font below.
    const ThemeStyle style = get_gui_manager() ? get_gui_manager()->get_theme().get_style(*this) : ThemeStyle();
    if (style.has_background) canvas.fill_rect(Rectf(get_size_rect()), style.background);
    if (title_.empty()) return;
    const Font font = get_gui_manager() ? get_gui_manager()->get_theme().get_font(style) : get_font();
    // The y adds the font's ascent to the 4-pixel inset, e.g. ascent 12 gives 16.
    font.draw_text(canvas, 4.0f, float(4 + font.get_ascent()), title_, style.color);
}

} // namespace clan
