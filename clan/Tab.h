#pragma once
#include "clan/GUIComponent.h"

namespace clan {

class TabPage;

// Pages under a header of labels (type name "tab"); only the current page
// shows. A left click on a label or, while focused, Left/Right or Ctrl+Tab
// changes the page.
//
//   layout                                  | meaning
//   <tabpage id="..." label="..."> ... </tabpage> | one page per child element,
//                                           | its children loaded into the page
class Tab : public GUIComponent {
public:
    explicit Tab(GUIComponent* parent);
    ~Tab() override;
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find Tab named item: %1".
    static Tab* get_named_item(GUIComponent* reference, const std::string& id);

    // The new page is the last; the first page added becomes current.
    TabPage* add_page(const std::string& label);
    // Deletes the page; removing (or deleting) the current page makes the
    // page that takes its place current (or the new last one). An index out
    // of range does nothing.
    void remove_page(int index);
    // The pages are the tab's TabPage children, in child order.
    std::vector<TabPage*> get_pages() const;
    int get_page_count() const { return int(get_pages().size()); }
    TabPage* get_page(int index) const;
    int get_page_index(const TabPage* page) const;

    // -1 when there are no pages (or the current one was taken elsewhere).
    int get_current_page_index() const { return get_page_index(current_); }
    TabPage* get_current_page() const { return get_page(get_current_page_index()); }
    // An index out of range does nothing. Fires no callback (only the user's choices do).
    void set_current_page(int index);

    // In the tab's coordinates: a label, and the area the pages fill.
    Rect get_label_rect(int index) const;
    Rect get_page_area() const;

    Callback<void(int)>& func_page_selected() { return func_page_selected_; }

private:
    friend class TabPage;
    void on_render(Canvas& canvas, const Rect& clip);
    void on_message(GUIMessage& msg);
    void page_going(TabPage* page);
    void place_pages();
    void show_current();
    void user_select(int index);
    int header_height() const;

    TabPage* current_ = nullptr; // compared, never followed, unless it is a child
    bool closing_ = false;
    Callback<void(int)> func_page_selected_;
};

} // namespace clan
