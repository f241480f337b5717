#pragma once
#include "clan/GUIComponent.h"
#include "clan/Image.h"

namespace clan {

// A row of tool items, each with a caption and/or an icon (type name
// "toolbar"). An item clicks on a left release over it after a press on it.
// It never takes the focus, so the focused field keeps its keys.
//
//   layout                             | meaning
//   <item text="..." enabled="false"/> | one item per child element, in order
class ToolBar : public GUIComponent {
public:
    explicit ToolBar(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find ToolBar named item: %1".
    static ToolBar* get_named_item(GUIComponent* reference, const std::string& id);

    // Returns the new item's index.
    int add_item(const std::string& text, const Image& icon = Image());
    // An index out of range does nothing.
    void remove_item(int index);
    void set_item_enabled(int index, bool enabled);
    void clear();
    int get_item_count() const { return int(items_.size()); }
    std::string get_item_text(int index) const;
    bool is_item_enabled(int index) const;
    // In the bar's coordinates; empty for an index out of range.
    Rect get_item_rect(int index) const;
    // The item under p, or -1.
    int get_item_at(const Point& p) const;

    float get_preferred_content_width() const override;
    float get_preferred_content_height(float width) const override;

    Callback<void(int)>& func_item_clicked() { return func_item_clicked_; }

private:
    struct Item {
        std::string text;
        Image icon;
        bool enabled = true;
    };
    void on_render(Canvas& canvas, const Rect& clip);
    void on_message(GUIMessage& msg);
    int item_width(const Item& item) const;

    std::vector<Item> items_;
    int pressed_ = -1;
    int hot_ = -1;
    Callback<void(int)> func_item_clicked_;
};

} // namespace clan
