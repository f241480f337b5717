#pragma once
#include "clan/GUIComponent.h"

namespace clan {

// A one-line text field (type name "lineedit"): typed text, Backspace,
// Delete, Left/Right, Home/End, select all; read-only, numeric and password
// modes; a length limit.
//
//   layout attribute | meaning
//   text             | start text
class LineEdit : public GUIComponent {
public:
    explicit LineEdit(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find LineEdit named item: %1".
    static LineEdit* get_named_item(GUIComponent* reference, const std::string& id);

    void set_text(const std::string& text);
    void set_text(int number);
    const std::string& get_text() const { return text_; }
    // The text as a number; 0 when it is not one (never throws). Values
    // beyond the int range are clamped.
    int get_text_int() const;
    float get_text_float() const;

    void set_read_only(bool enable = true);
    bool is_read_only() const { return read_only_; }
    // Numeric: only digits (and a leading '-', and one '.' with decimals) are typed.
    void set_numeric_mode(bool enable = true, bool decimals = false);
    bool is_numeric_mode() const { return numeric_; }
    void set_password_mode(bool enable = true);
    bool is_password_mode() const { return password_; }
    void set_max_length(int length); // characters; 0 = no limit
    void select_all();
    std::string get_selected_text() const;
    int get_cursor_pos() const { return cursor_; } // characters
    void set_cursor_pos(int pos);

    Callback<void()>& func_after_edit_changed() { return func_after_edit_changed_; }
    Callback<void()>& func_enter_pressed() { return func_enter_pressed_; }

private:
    void on_render(Canvas& canvas, const Rect& clip);
    void on_message(GUIMessage& msg);
    bool accepts(const std::string& text_after) const;
    void replace_selection(const std::string& utf8);
    std::string display_text() const;

    std::string text_;
    bool read_only_ = false;
    bool numeric_ = false;
    bool decimals_ = false;
    bool password_ = false;
    int max_length_ = 0;
    int cursor_ = 0;          // in characters
    int selection_start_ = 0; // in characters
    int selection_length_ = 0;
    Callback<void()> func_after_edit_changed_;
    Callback<void()> func_enter_pressed_;
};

} // namespace clan
