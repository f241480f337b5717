#pragma once
#include "clan/GUIComponent.h"

namespace clan {

// Rows of text under column headers (type name "listview"), one row
// selected at most. A left click selects a row, a double click or Enter
// activates it, Up/Down, Page Up/Down and Home/End move the selection, the
// wheel scrolls, and a click on a header reports its column. The view keeps
// the selected row in sight.
//
//   layout                                | meaning
//   header                                | "false" hides the header row
//   <column text="..." width="100"/>      | one column per child element
class ListView : public GUIComponent {
public:
    explicit ListView(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find ListView named item: %1".
    static ListView* get_named_item(GUIComponent* reference, const std::string& id);

    // Returns the new column's index; a negative width reads 0.
    int add_column(const std::string& text, int width);
    int get_column_count() const { return int(columns_.size()); }
    std::string get_column_text(int column) const;
    int get_column_width(int column) const;
    void set_header_visible(bool visible);
    bool is_header_visible() const { return header_visible_; }

    // Returns the new row's index. Cells beyond the columns are kept but not shown.
    int add_row(const std::vector<std::string>& cells);
    // Removing the selected row selects the one that takes its place (or the
    // new last row); an index out of range does nothing.
    void remove_row(int row);
    void clear_rows();
    int get_row_count() const { return int(rows_.size()); }
    std::string get_cell_text(int row, int column) const;
    void set_cell_text(int row, int column, const std::string& text);

    // -1 for none.
    int get_selected_row() const { return selected_; }
    // -1 clears the selection; any other index out of range does nothing.
    // Fires no callback (only the user's choices do).
    void set_selected_row(int row);

    int get_first_visible_row() const { return first_visible_; }
    void set_first_visible_row(int row);
    int get_visible_row_count() const;
    int get_row_height() const;
    // The row under p (the view's coordinates), or -1.
    int get_row_at(const Point& p) const;

    Callback<void(int)>& func_selection_changed() { return func_selection_changed_; }
    Callback<void(int)>& func_item_activated() { return func_item_activated_; }
    Callback<void(int)>& func_column_header_clicked() { return func_column_header_clicked_; }

private:
    struct Column {
        std::string text;
        int width = 0;
    };
    void on_render(Canvas& canvas, const Rect& clip);
    void on_message(GUIMessage& msg);
    void user_select(int row);
    void scroll_to(int row);
    int header_height() const;

    std::vector<Column> columns_;
    std::vector<std::vector<std::string>> rows_;
    bool header_visible_ = true;
    int selected_ = -1;
    int first_visible_ = 0;
    Callback<void(int)> func_selection_changed_;
    Callback<void(int)> func_item_activated_;
    Callback<void(int)> func_column_header_clicked_;
};

} // namespace clan
