#pragma once
#include "clan/GUIComponent.h"

namespace clan {

// A window of the GUI (type name "window"): a themed panel with an optional title.
class Window : public GUIComponent {
public:
    explicit Window(GUIComponent* parent);
    Window(GUIManager* manager, const Rect& geometry);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find Window named item: %1".
    static Window* get_named_item(GUIComponent* reference, const std::string& id);

    void set_title(const std::string& title);
    const std::string& get_title() const { return title_; }

private:
    void on_render(Canvas& canvas, const Rect& clip);

    std::string title_;
};

} // namespace clan
