#pragma once
#include "clan/GUIComponent.h"

namespace clan {

// A bar along a window's bottom (type name "statusbar"): a status text on
// the left and fixed-width parts from the right edge inwards, in the order
// added. A left click on a part reports its index.
//
//   layout                        | meaning
//   text                          | status text
//   <part width="80" text="..."/> | one part per child element, in order
class StatusBar : public GUIComponent {
public:
    explicit StatusBar(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find StatusBar named item: %1".
    static StatusBar* get_named_item(GUIComponent* reference, const std::string& id);

    void set_status_text(const std::string& text);
    const std::string& get_status_text() const { return text_; }
    // Returns the new part's index; a negative width reads 0.
    int add_part(int width, const std::string& text = std::string());
    // An index out of range does nothing.
    void set_part_text(int index, const std::string& text);
    void remove_part(int index);
    int get_part_count() const { return int(parts_.size()); }
    std::string get_part_text(int index) const;
    // In the bar's coordinates; empty for an index out of range.
    Rect get_part_rect(int index) const;

    float get_preferred_content_height(float width) const override;

    Callback<void(int)>& func_part_clicked() { return func_part_clicked_; }

private:
    struct Part {
        int width = 0;
        std::string text;
    };
    void on_render(Canvas& canvas, const Rect& clip);
    void on_message(GUIMessage& msg);

    std::string text_;
    std::vector<Part> parts_;
    Callback<void(int)> func_part_clicked_;
};

} // namespace clan
