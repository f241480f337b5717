#pragma once
#include "clan/GUIComponent.h"

namespace clan {

class PopupMenu;

// A row of menu titles (type name "menubar"). A left press on a title opens
// its menu below it, a second press closes it; while one is open, moving
// over another title or Left/Right opens that one instead. Picking an
// enabled item reports the menu and the item. The open menu belongs to the
// bar and goes with it.
//
//   layout                                  | meaning
//   <menu text="...">                       | one menu per child element
//     <item text="..." enabled="false"/>    | its items, in order
//     <separator/>                          |
//   </menu>                                 |
class MenuBar : public GUIComponent {
public:
    explicit MenuBar(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find MenuBar named item: %1".
    static MenuBar* get_named_item(GUIComponent* reference, const std::string& id);

    // Returns the new menu's index.
    int add_menu(const std::string& title);
    // Return the new item's index in its menu, or -1 for a menu out of range.
    int add_menu_item(int menu, const std::string& text, bool enabled = true);
    int add_menu_separator(int menu);
    // Out of range does nothing.
    void set_menu_item_enabled(int menu, int item, bool enabled);
    int get_menu_count() const { return int(menus_.size()); }
    std::string get_menu_title(int menu) const;
    int get_menu_item_count(int menu) const;
    std::string get_menu_item_text(int menu, int item) const;
    bool is_menu_item_enabled(int menu, int item) const;
    // In the bar's coordinates; empty out of range.
    Rect get_title_rect(int menu) const;

    // An index out of range does nothing.
    void open_menu(int menu);
    void close_menu();
    // -1 when none is open.
    int get_open_menu() const { return get_open_popup() ? open_menu_ : -1; }
    PopupMenu* get_open_popup() const { return popup_alive_.expired() ? nullptr : popup_; }

    Callback<void(int menu, int item)>& func_item_clicked() { return func_item_clicked_; }

private:
    struct Item {
        std::string text;
        bool enabled = true;
        bool separator = false;
    };
    struct Menu {
        std::string title;
        std::vector<Item> items;
    };
    void on_render(Canvas& canvas, const Rect& clip);
    void on_message(GUIMessage& msg);
    int title_at(const Point& p) const;
    bool valid(int menu, int item) const;

    std::vector<Menu> menus_;
    int open_menu_ = -1;
    int hot_ = -1;
    PopupMenu* popup_ = nullptr; // owned (see GUIComponent's owner)
    std::weak_ptr<void> popup_alive_;
    Callback<void(int, int)> func_item_clicked_;
};

} // namespace clan
