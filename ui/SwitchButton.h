#pragma once
#include "clan/Callback.h"
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include <string>

// A two-state button drawn from a picture of two cells (off, on). A click
// switches it on; only its owner switches it off.
class SwitchButton : public clan::GUIComponent {
public:
    explicit SwitchButton(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find SwitchButton named item: %1".
    static SwitchButton* get_named_item(clan::GUIComponent* reference, const std::string& id);

    clan::Callback<void()> func_clicked;

    void set_image(const clan::Image& image);
    clan::Image get_image() const { return image_; }
    void set_state(bool on);
    bool get_state() const { return state_; }

    virtual void on_render(clan::Canvas& canvas, const clan::Rect& clip);
    virtual void on_input(clan::GUIMessage& msg);
    virtual void resize(int width, int height);

private:
    clan::Image image_;
    bool state_ = false;
};
