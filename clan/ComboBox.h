#pragma once
#include "clan/GUIComponent.h"

namespace clan {

class PopupMenu;

// A choice shown in a box that drops a list of the items (type name
// "combobox"). A left press or, while focused, Space, Alt+Down or F4 opens
// the list; picking an item selects it. Up/Down, Home/End
// change the choice without the list. The open list belongs to the box and
// goes with it.
//
//   layout                  | meaning
//   selected                | index chosen at start (-1 or missing: none)
//   <item text="..."/>      | one item per child element, in order
class ComboBox : public GUIComponent {
public:
    explicit ComboBox(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find ComboBox named item: %1".
    static ComboBox* get_named_item(GUIComponent* reference, const std::string& id);

    int add_item(const std::string& text);
    // Removing the selected item selects the one that takes its place (or
    // the new last one); an index out of range does nothing.
    void remove_item(int index);
    void clear_items();
    int get_item_count() const { return int(items_.size()); }
    std::string get_item_text(int index) const;

    // -1 for none.
    int get_selected_item() const { return selected_; }
    // -1 clears the choice; any other index out of range does nothing.
    // Fires no callback (only the user's choices do).
    void set_selected_item(int index);
    // The chosen item's text; empty for none.
    std::string get_text() const { return get_item_text(selected_); }
    // Rows the list shows at once; the rest scroll.
    void set_dropdown_height(int items);

    void open_dropdown();
    void close_dropdown();
    bool is_dropdown_open() const { return get_dropdown() != nullptr; }
    PopupMenu* get_dropdown() const { return popup_alive_.expired() ? nullptr : popup_; }
    Rect get_button_rect() const;

    float get_preferred_content_width() const override;
    float get_preferred_content_height(float width) const override;

    // The user chose another item (in the list or with the keys).
    Callback<void(int)>& func_item_selected() { return func_item_selected_; }

private:
    void on_render(Canvas& canvas, const Rect& clip);
    void on_message(GUIMessage& msg);
    void user_select(int index);

    std::vector<std::string> items_;
    int selected_ = -1;
    int dropdown_items_ = 8;
    PopupMenu* popup_ = nullptr; // owned (see GUIComponent's owner)
    std::weak_ptr<void> popup_alive_;
    Callback<void(int)> func_item_selected_;
};

} // namespace clan
