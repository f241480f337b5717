#pragma once
#include "clan/GUIComponent.h"

namespace clan {

// A check box with a caption (type name "checkbox"); a left click or Space toggles it.
//
//   layout attribute | meaning
//   text             | caption
//   checked          | "true" checks it
class CheckBox : public GUIComponent {
public:
    explicit CheckBox(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find CheckBox named item: %1".
    static CheckBox* get_named_item(GUIComponent* reference, const std::string& id);

    void set_text(const std::string& text);
    const std::string& get_text() const { return text_; }
    bool is_checked() const { return checked_; }
    // Fires no callback (only the user's toggles do).
    void set_checked(bool checked);

    Callback<void()>& func_checked() { return func_checked_; }
    Callback<void()>& func_unchecked() { return func_unchecked_; }
    Callback<void()>& func_state_changed() { return func_state_changed_; }

private:
    void on_render(Canvas& canvas, const Rect& clip);
    void on_message(GUIMessage& msg);
    void toggle();

    std::string text_;
    bool checked_ = false;
    bool pressed_ = false;
    Callback<void()> func_checked_;
    Callback<void()> func_unchecked_;
    Callback<void()> func_state_changed_;
};

} // namespace clan
