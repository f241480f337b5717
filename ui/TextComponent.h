#pragma once
#include "clan/GUIComponent.h"
#include <string>

// A text in the theme's font and colour of the component, clipped to it;
// with auto resize it takes the size of its text.
class TextComponent : public clan::GUIComponent {
public:
    explicit TextComponent(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find TextComponent named item: %1".
    static TextComponent* get_named_item(clan::GUIComponent* reference, const std::string& id);

    void set_text(const std::string& text);
    const std::string& get_text() const { return text_; }
    void clear_text();
    // An empty text keeps the last size.
    void set_auto_resize(bool enable);

    virtual void on_render(clan::Canvas& canvas, const clan::Rect& clip);

private:
    void apply_auto_resize();

    std::string text_;
    bool auto_resize_ = false;
};
