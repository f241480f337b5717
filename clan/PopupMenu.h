#pragma once
#include "clan/GUIComponent.h"

namespace clan {

// A list that opens over everything else (type name "popupmenu"): the menus
// of a MenuBar and the drop list of a ComboBox. It is a top-level component
// owned by its opener, so it goes when the opener does. While open it holds
// the mouse and the focus: the pointer or Up/Down/Home/End light an item, a
// left release over an item or Enter/Space picks it, and a press outside or
// Esc closes it. It gives the focus back when it closes. Openers make one
// when they open it (so it lies over every top-level component made before)
// and delete it when it closes.
class PopupMenu : public GUIComponent {
public:
    // Hidden until opened, on the owner's manager.
    explicit PopupMenu(GUIComponent* owner);
    ~PopupMenu() override;

    int add_item(const std::string& text, bool enabled = true);
    void add_separator();
    int get_item_count() const { return int(items_.size()); }
    std::string get_item_text(int index) const;
    bool is_item_enabled(int index) const;
    bool is_separator(int index) const;
    // Rows shown at once; the rest scroll (0: all).
    void set_max_visible_items(int count);

    // Opens with its top-left at pos (window coordinates), at least min_width
    // wide, moved where needed to stay on the canvas; hot is the item lit first.
    void open(const Point& pos, int min_width = 0, int hot = -1);
    // Fires func_closed, which may delete the menu.
    void close();
    bool is_open() const { return open_; }

    int get_hot_item() const { return hot_; }
    int get_first_visible_item() const { return first_; }
    // In the menu's coordinates; empty when the item is scrolled away.
    Rect get_item_rect(int index) const;
    int get_item_at(const Point& p) const;
    int get_item_height() const;

    // A pick closes the menu first; both may delete it.
    Callback<void(int)>& func_item_picked() { return func_item_picked_; }
    Callback<void()>& func_closed() { return func_closed_; }
    // For the opener: the pointer moving outside (window coordinates), and
    // keys the menu does not use (returns true when taken).
    Callback<void(const Point&)>& func_pointer_moved_outside() { return func_pointer_moved_outside_; }
    Callback<bool(const InputEvent&)>& func_key_unused() { return func_key_unused_; }

private:
    struct Item {
        std::string text;
        bool enabled = true;
        bool separator = false;
    };
    void on_render(Canvas& canvas, const Rect& clip);
    void on_message(GUIMessage& msg);
    void pick(int index);
    bool pickable(int index) const;
    void set_hot(int index);
    void move_hot(int from, int step);
    int visible_count() const;

    std::vector<Item> items_;
    int max_visible_ = 0;
    int first_ = 0;
    int hot_ = -1;
    bool open_ = false;
    GUIComponent* focus_before_ = nullptr;
    std::weak_ptr<void> focus_before_alive_;
    Callback<void(int)> func_item_picked_;
    Callback<void()> func_closed_;
    Callback<void(const Point&)> func_pointer_moved_outside_;
    Callback<bool(const InputEvent&)> func_key_unused_;
};

} // namespace clan
