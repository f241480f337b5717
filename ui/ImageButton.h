#pragma once
#include "clan/Callback.h"
#include "clan/Color.h"
#include "clan/Font.h"
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Sprite.h"
#include <string>

// Asked with a button's id before its click fires; true swallows the click.
// The application binds it to its script hook; empty until then.
using ButtonClickFilter = clan::Callback<bool(const std::string& id)>;
ButtonClickFilter& GetButtonClickFilter();

// A push button drawn from a strip of state pictures (normal, hover, pressed,
// [focused,] disabled), with an optional centred caption and an overlay sprite.
// It clicks on the release of the left button, Enter or Space.
class ImageButton : public clan::GUIComponent {
public:
    explicit ImageButton(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find ImageButton named item: %1".
    static ImageButton* get_named_item(clan::GUIComponent* reference, const std::string& id);

    clan::Callback<void()> func_clicked;
    clan::Callback<void()> func_pressed;

    void set_text(const std::string& text);
    const std::string& get_text() const { return text_; }
    void set_font(const clan::Font& font);
    void set_color(const clan::Color& enabled, const clan::Color& disabled);
    clan::Image get_image() const { return strip_; }
    // A strip of 3, 4 or 5 cells; the button takes the size of one cell.
    // An empty image (or path) changes nothing.
    void set_image_3s(const clan::Image& image);
    void set_image_4s(const clan::Image& image);
    void set_image_5s(const clan::Image& image);
    void set_image_3s(const std::string& path);
    void set_image_4s(const std::string& path);
    void set_image_5s(const std::string& path);
    void set_capture_mouse(bool capture) { capture_mouse_ = capture; }
    void set_sprite(const clan::Sprite& sprite);
    clan::Sprite get_sprite() const { return sprite_; }
    void show_sprite(bool show);
    bool is_sprite_shown() const { return sprite_shown_; }
    void set_autohide_clicked(bool hide) { autohide_clicked_ = hide; }

    bool is_pressed() const { return pressed_; }
    bool is_hover() const { return hover_; }
    // The strip cell on_render draws now.
    int current_cell() const;

    virtual void update(int elapsed_ms);
    virtual void on_render(clan::Canvas& canvas, const clan::Rect& clip);
    virtual void on_input(clan::GUIMessage& msg);
    virtual void on_resized();
    virtual void resize(int width, int height);

protected:
    // For buttons that decide for themselves when they are used.
    void set_pressed(bool pressed) { pressed_ = pressed; }
    void set_hover(bool hover) { hover_ = hover; }
    bool get_capture_mouse() const { return capture_mouse_; }
    bool get_autohide_clicked() const { return autohide_clicked_; }

private:
    enum StripKind { no_strip = 0, three_cells = 1, four_cells = 2, five_cells = 3 };
    void set_strip(const clan::Image& image, StripKind kind, int cells);
    void set_strip_file(const std::string& path, StripKind kind, int cells);

    clan::Image strip_;
    int cell_width_ = 0;
    int cell_height_ = 0;
    std::string text_;
    clan::Font font_;
    clan::Color enabled_color_ = clan::Color::white();
    clan::Color disabled_color_ = clan::Color::gray();
    StripKind strip_kind_ = no_strip;
    bool pressed_ = false;
    bool hover_ = false;
    bool capture_mouse_ = false;
    clan::Sprite sprite_;
    bool sprite_shown_ = true;
    bool autohide_clicked_ = false;
};
