#pragma once
#include "clan/GUIComponent.h"

namespace clan {

class Font;

// Text of several lines with a caret and a selection (type name
// "textedit"). Typed text replaces the selection, Enter starts a line,
// Backspace/Delete erase, the arrows, Home/End (Ctrl: of the whole text) and
// Page Up/Down move the caret, Shift with them extends the selection,
// Ctrl+A selects all. A click places the caret, a drag selects, the wheel
// scrolls; the view follows the caret both ways. Positions and the length
// limit count characters.
//
//   layout attribute | meaning
//   text             | start text ("&#10;" breaks a line)
//   read_only        | "true": no editing
//   max_length       | most characters typing may give (0 or missing: no limit)
class TextEdit : public GUIComponent {
public:
    explicit TextEdit(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find TextEdit named item: %1".
    static TextEdit* get_named_item(GUIComponent* reference, const std::string& id);

    // Puts the caret at the end; the selection is cleared.
    void set_text(const std::string& text);
    const std::string& get_text() const { return text_; }
    int get_line_count() const;
    // Without its line break; empty out of range.
    std::string get_line_text(int line) const;

    void set_read_only(bool enable = true);
    bool is_read_only() const { return read_only_; }
    // Characters; 0 = no limit. Limits what typing adds, not set_text.
    void set_max_length(int length);
    int get_max_length() const { return max_length_; }

    int get_cursor_pos() const { return cursor_; }
    // Clamped to the text; clears the selection.
    void set_cursor_pos(int pos);
    int get_cursor_line() const;
    int get_cursor_column() const;
    // Characters [start, start + length), clamped; the caret goes to its end.
    void set_selection(int start, int length);
    int get_selection_start() const;
    int get_selection_length() const;
    std::string get_selected_text() const;
    void select_all();

    int get_first_visible_line() const { return first_line_; }
    void set_first_visible_line(int line);
    int get_visible_line_count() const;
    int get_scroll_x() const { return scroll_x_; }

    Callback<void()>& func_after_edit_changed() { return func_after_edit_changed_; }

private:
    void on_render(Canvas& canvas, const Rect& clip);
    void on_message(GUIMessage& msg);
    bool on_key(const InputEvent& e);
    void replace_selection(const std::string& utf8);
    void move_cursor(int pos, bool extend);
    void follow_cursor();
    Font text_font() const;
    int line_height() const;
    std::vector<int> line_starts() const;
    int line_of(const std::vector<int>& starts, int pos) const;
    int line_length(const std::vector<int>& starts, int line) const;
    int column_x(int line, int column) const;
    int position_at(const Point& p) const;
    int position_in_line(int line, int x) const;

    std::string text_;
    int length_ = 0; // characters
    bool read_only_ = false;
    int max_length_ = 0;
    int cursor_ = 0; // characters
    int anchor_ = 0; // the selection's other end
    int first_line_ = 0;
    int scroll_x_ = 0;
    int wanted_x_ = -1; // kept over Up/Down moves
    bool dragging_ = false;
    Callback<void()> func_after_edit_changed_;
};

} // namespace clan
