#pragma once
#include "clan/GUIComponent.h"
#include "clan/Image.h"

namespace clan {

// A text button (type name "button") that clicks on a left release over it
// after a press on it, or on Enter / Space while focused.
//
//   layout attribute | meaning
//   text             | caption
class PushButton : public GUIComponent {
public:
    explicit PushButton(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find PushButton named item: %1".
    static PushButton* get_named_item(GUIComponent* reference, const std::string& id);

    void set_text(const std::string& text);
    const std::string& get_text() const { return text_; }
    void set_icon(const Image& icon) { icon_ = icon; request_repaint(); }
    bool is_pressed() const { return pressed_; }

    Callback<void()>& func_clicked() { return func_clicked_; }

private:
    void on_render(Canvas& canvas, const Rect& clip);
    void on_message(GUIMessage& msg);
    void click();

    std::string text_;
    Image icon_;
    bool pressed_ = false;
    bool hot_ = false;
    Callback<void()> func_clicked_;
};

} // namespace clan
