/*
 * Draws a push button from one horizontal strip of equal-width state pictures and picks the cell
 * from the hover, pressed, focus and enabled state that on_input keeps. Releasing an activation
 * key that was pressed on the button first asks the shared click filter, then fires func_clicked
 * unless the filter swallowed the click. After each callback, a weak lifetime handle is checked so
 * nothing touches a button that the callback deleted. update only advances the overlay sprite, so
 * the caller must call it each frame for the sprite to animate.
 */
#include "ui/ImageButton.h"

#include "clan/Canvas.h"
#include "clan/GUIManager.h"
#include "clan/PixelBuffer.h"
#include "clan/Texture2D.h"

namespace {
// Caption defaults: on_render uses this typeface and height only when no font was set, and the
// lift raises the caption by 2 pixels.
const char* const kCaptionTypeface = "宋体";
const int kCaptionHeight = 12;
const int kCaptionBaselineLift = 2;

// The same three ids both start a press and complete a click.
bool is_activation_key(int id) {
    return id == clan::mouse_left || id == clan::keycode_enter || id == clan::keycode_space;
}
} // namespace

// A function-local static, so every ImageButton shares one filter, built on the first call.
ButtonClickFilter& GetButtonClickFilter() {
    static ButtonClickFilter filter;
    return filter;
}

ImageButton::ImageButton(clan::GUIComponent* parent) : clan::GUIComponent(parent, "ImageButton") {
    set_focus_policy(clan::focus_local);
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](clan::GUIMessage& msg) { on_input(msg); });
    func_resized().set([this]() { on_resized(); });
    // Enter on a focused button is its own click, not a dialog's default button.
    set_blocks_default_action(true);
}


ImageButton* ImageButton::get_named_item(clan::GUIComponent* reference, const std::string& id) {
    return clan::get_named_item_as<ImageButton>(reference, id, "ImageButton");
}

void ImageButton::set_text(const std::string& text) {
    text_ = text;
    request_repaint();
}

void ImageButton::set_font(const clan::Font& font) {
    font_ = font;
    request_repaint();
}

void ImageButton::set_color(const clan::Color& enabled, const clan::Color& disabled) {
    enabled_color_ = enabled;
    disabled_color_ = disabled;
    request_repaint();
}

// The strip width is split into cells: a 300x40 strip with 3 cells makes the button 100x40. The
// kind only matters in current_cell, where just a five-cell strip has a focused picture.
void ImageButton::set_strip(const clan::Image& image, StripKind kind, int cells) {
    if (image.is_null()) return;
    strip_ = image;
    strip_kind_ = kind;
    resize(image.get_width() / cells, image.get_height());
    request_repaint();
}

// With a GUI manager the image is made from the component's canvas. Without one it comes from
// pixels loaded from the file.
void ImageButton::set_strip_file(const std::string& path, StripKind kind, int cells) {
    if (path.empty()) return;
    // Off the tree (no manager, so no canvas) the picture loads into CPU pixels.
    const clan::Image image = get_gui_manager() ? clan::Image(get_canvas(), path)
                                                : clan::Image(clan::Texture2D(clan::PixelBuffer::load(path), path));
    set_strip(image, kind, cells);
}

void ImageButton::set_image_3s(const clan::Image& image) { set_strip(image, three_cells, 3); }
void ImageButton::set_image_4s(const clan::Image& image) { set_strip(image, four_cells, 4); }
void ImageButton::set_image_5s(const clan::Image& image) { set_strip(image, five_cells, 5); }
void ImageButton::set_image_3s(const std::string& path) { set_strip_file(path, three_cells, 3); }
void ImageButton::set_image_4s(const std::string& path) { set_strip_file(path, four_cells, 4); }
void ImageButton::set_image_5s(const std::string& path) { set_strip_file(path, five_cells, 5); }

void ImageButton::set_sprite(const clan::Sprite& sprite) {
    sprite_ = sprite;
    request_repaint();
}

void ImageButton::show_sprite(bool show) {
    if (show == sprite_shown_) return;
    sprite_shown_ = show;
    request_repaint();
}

// Both the drawn cell size and the geometry follow this size, keeping the top-left corner, so any
// resize also changes which part of the strip is drawn.
void ImageButton::resize(int width, int height) {
    cell_width_ = width;
    cell_height_ = height;
    const clan::Rect g = get_geometry();
    set_geometry(clan::Rect(g.left, g.top, g.left + width, g.top + height));
    request_repaint();
}

void ImageButton::on_resized() { request_repaint(); }

// Repaints on every call while a sprite is shown, even if its frame did not change.
void ImageButton::update(int elapsed_ms) {
    if (!sprite_shown_ || sprite_.is_null()) return;
    sprite_.update(elapsed_ms);
    request_repaint();
}

// Later checks override earlier ones, so pressed beats hover and hover beats focus. When hovered
// and pressed, the result is 2. When disabled, it is the last index: a 300-wide strip with
// 100-wide cells gives 300/100-1 = 2.
int ImageButton::current_cell() const {
    if (!is_enabled()) return cell_width_ > 0 ? strip_.get_width() / cell_width_ - 1 : 0;
    int cell = 0;
    if (has_focus() && strip_kind_ == five_cells) cell = 3;
    if (hover_) cell = 1;
    if (pressed_) cell = 2;
    return cell;
}

void ImageButton::on_render(clan::Canvas& canvas, const clan::Rect&) {
    if (strip_.is_null() || cell_width_ == 0 || cell_height_ == 0) return;
    // Disabled shows the last cell, whatever the strip kind.
    const int src_x = is_enabled() ? current_cell() * cell_width_ : strip_.get_width() - cell_width_;
    strip_.draw(canvas, clan::Rect(src_x, 0, src_x + cell_width_, cell_height_),
                clan::Rect(0, 0, cell_width_, cell_height_));
    if (!text_.empty()) {
        // The default font is made on the first render that has a caption, and then kept.
        if (font_.is_null()) font_ = clan::Font(canvas, kCaptionTypeface, kCaptionHeight);
        const clan::Size size = font_.get_text_size(canvas, text_);
        // Centres the caption: with a 100x40 button and 40x12 text, x = 50-20 = 30 and y = 20+6-2
        // = 24.
        const int x = get_width() / 2 - size.width / 2;
        const int y = get_height() / 2 + size.height / 2 - kCaptionBaselineLift;
        font_.draw_text(canvas, float(x), float(y), text_, is_enabled() ? enabled_color_ : disabled_color_);
    }
    // Drawn last, so the sprite lies over both the cell and the caption.
    if (!sprite_.is_null() && sprite_shown_) sprite_.draw(canvas, 0, 0);
}

void ImageButton::on_input(clan::GUIMessage& msg) {
    // A disabled or hidden button drops any capture it holds and ignores the message, which is not
    // consumed.
    if (!is_enabled() || !is_visible()) {
        if (capture_mouse_ && has_mouse_capture()) capture_mouse(false);
        return;
    }
    // A click callback may delete the button.
    std::weak_ptr<void> alive = get_lifetime();
    switch (msg.type) {
    case clan::GUIMessage::pointer:
        // Any pointer message other than enter clears pressed as well as hover, so sliding off the
        // button cancels the pending click.
        if (msg.pointer_type == clan::GUIMessage::pointer_enter) {
            hover_ = true;
        } else {
            pressed_ = false;
            hover_ = false;
        }
        request_repaint();
        msg.set_consumed();
        break;
    case clan::GUIMessage::focus_change:
        request_repaint();
        msg.set_consumed();
        break;
    case clan::GUIMessage::input: {
        const clan::InputEvent e = msg.input_event;
        // A pointer leave clears pressed while the capture is held: let it go on
        // the release anyway, or every later pointer event would come here.
        if (e.type == clan::InputEvent::released && is_activation_key(e.id) && !pressed_ && capture_mouse_ &&
            has_mouse_capture())
            capture_mouse(false);
        // On press, mouse capture is taken only if it was enabled, and func_pressed runs after the
        // button state is already updated.
        if (e.type == clan::InputEvent::pressed && is_activation_key(e.id)) {
            if (capture_mouse_) capture_mouse(true);
            pressed_ = true;
            request_repaint();
            msg.set_consumed();
            func_pressed.invoke();
            if (alive.expired()) return;
        } else if (e.type == clan::InputEvent::released && is_activation_key(e.id) && pressed_) {
            if (capture_mouse_) capture_mouse(false);
            pressed_ = false;
            request_repaint();
            msg.set_consumed();
            const bool swallowed = !GetButtonClickFilter().is_null() && GetButtonClickFilter().invoke(get_id());
            if (alive.expired()) return;
            if (!swallowed) {
                func_clicked.invoke();
                if (alive.expired()) return;
            }
            if (autohide_clicked_) sprite_shown_ = false;
        } else if (e.type == clan::InputEvent::doubleclick) {
            msg.set_consumed();
        }
        // Arrow keys move focus between buttons, and hover is cleared so the button being left
        // does not stay highlighted.
        if (e.type == clan::InputEvent::pressed) {
            if (e.id == clan::keycode_left || e.id == clan::keycode_up) {
                hover_ = false;
                msg.set_consumed();
                focus_previous();
                if (alive.expired()) return;
            } else if (e.id == clan::keycode_right || e.id == clan::keycode_down) {
                hover_ = false;
                msg.set_consumed();
                focus_next();
                if (alive.expired()) return;
            }
        }
        break;
    }
    default:
        break;
    }
    // A callback may have hidden the button, so its state is reset and it shows the normal cell
    // when it is shown again.
    if (!is_visible()) {
        hover_ = false;
        pressed_ = false;
    }
}
