/*
 * Draws its one line of text in the component's font and text colour, placed across by the
 * alignment and centred top to bottom.
 */
#include "clan/Label.h"

#include "clan/Canvas.h"
#include "clan/GUIManager.h"

namespace clan {

Label::Label(GUIComponent* parent) : GUIComponent(parent, "label") {
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
}

Label* Label::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<Label>(reference, id, "Label");
}

void Label::set_text(const std::string& text) {
    text_ = text;
    request_repaint();
}

void Label::set_alignment(Alignment alignment) {
    alignment_ = alignment;
    request_repaint();
}

void Label::on_render(Canvas& canvas, const Rect&) {
    if (text_.empty()) return;
    const Font font = get_font();
    const Size s = font.get_text_size(canvas, text_);
    int x = 0;
    // Justify centres like center. With width 100 and text 40, centring gives x = 30 and right
    // alignment gives 60.
    if (alignment_ == align_center || alignment_ == align_justify) x = (get_width() - s.width) / 2;
    else if (alignment_ == align_right) x = get_width() - s.width;
    // Adding the ascent moves from the top of the centred text to its baseline.
    const int y = (get_height() - s.height) / 2 + font.get_ascent();
    font.draw_text(canvas, float(x), float(y), text_, get_text_color());
}

} // namespace clan
