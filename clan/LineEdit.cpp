/*
 * Single-line text editor whose cursor and selection are counted in UTF-8 code points and turned
 * into byte offsets with utf8_offset wherever text_ is cut. Keyboard input arrives through
 * on_message. Typed text, Backspace and Delete all go through replace_selection, which builds the
 * new text and checks it against the length and numeric limits in accepts(). Only then does it
 * commit the text and fire the edit callback. on_render draws the themed text, masked in password
 * mode, and a one-pixel caret.
 */
#include "clan/LineEdit.h"

#include "clan/Canvas.h"
#include "clan/GUIManager.h"
#include "clan/Utf8.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace clan {

namespace {

// Empty text and a lone "-" pass, so a numeric field can be cleared or started with a minus sign;
// "1.2.3" fails at the second dot.
bool is_number_text(const std::string& t, bool decimals) {
    size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    bool dot = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') continue;
        if (t[i] == '.' && decimals && !dot) {
            dot = true;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

LineEdit::LineEdit(GUIComponent* parent) : GUIComponent(parent, "lineedit") {
    set_focus_policy(focus_local);
    set_blocks_default_action(false);
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](GUIMessage& msg) { on_message(msg); });
}

LineEdit* LineEdit::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<LineEdit>(reference, id, "LineEdit");
}

void LineEdit::set_text(const std::string& text) {
    text_ = text;
    // The cursor moves after the last character, counted in code points, not bytes.
    cursor_ = utf8_length(text_);
    selection_start_ = selection_length_ = 0;
    request_repaint();
}

void LineEdit::set_text(int number) { set_text(std::to_string(number)); }

int LineEdit::get_text_int() const {
    size_t b = 0, e = text_.size();
    while (b < e && (text_[b] == ' ' || text_[b] == '\t')) ++b;
    while (e > b && (text_[e - 1] == ' ' || text_[e - 1] == '\t')) --e;
    const std::string t = text_.substr(b, e - b);
    // Spaces and tabs are trimmed first. Anything that is not a plain integer gives 0, and
    // out-of-range values clamp, so "  42 " gives 42 and "99999999999" gives INT_MAX.
    if (t.empty() || !is_number_text(t, false) || t == "-") return 0;
    errno = 0;
    const long long v = std::strtoll(t.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

float LineEdit::get_text_float() const {
    char* end = nullptr;
    const float v = std::strtof(text_.c_str(), &end);
    // strtof reads the longest leading number, so "3.5kg" gives 3.5, and text with no number gives
    // 0.
    return end == text_.c_str() ? 0.0f : v;
}

void LineEdit::set_read_only(bool enable) {
    read_only_ = enable;
    request_repaint();
}

void LineEdit::set_numeric_mode(bool enable, bool decimals) {
    numeric_ = enable;
    decimals_ = decimals;
}

void LineEdit::set_password_mode(bool enable) {
    password_ = enable;
    request_repaint();
}

// 0 means no limit in accepts().
void LineEdit::set_max_length(int length) { max_length_ = length < 0 ? 0 : length; }

void LineEdit::select_all() {
    selection_start_ = 0;
    selection_length_ = utf8_length(text_);
    cursor_ = selection_length_;
    request_repaint();
}

std::string LineEdit::get_selected_text() const {
    const size_t b = utf8_offset(text_, selection_start_), e = utf8_offset(text_, selection_start_ + selection_length_);
    return text_.substr(b, e - b);
}

void LineEdit::set_cursor_pos(int pos) {
    cursor_ = pos < 0 ? 0 : pos > utf8_length(text_) ? utf8_length(text_) : pos;
    selection_length_ = 0;
    request_repaint();
}

bool LineEdit::accepts(const std::string& after) const {
    if (max_length_ > 0 && utf8_length(after) > max_length_) return false;
    if (numeric_ && !is_number_text(after, decimals_)) return false;
    return true;
}

void LineEdit::replace_selection(const std::string& utf8) {
    int start = cursor_, len = 0;
    if (selection_length_ > 0) {
        start = selection_start_;
        len = selection_length_;
    }
    // With no selection the insertion point is the cursor; otherwise the whole selection is
    // replaced.
    const size_t b = utf8_offset(text_, start), e = utf8_offset(text_, start + len);
    const std::string after = text_.substr(0, b) + utf8 + text_.substr(e);
    // A rejected edit leaves text, cursor and selection untouched and fires nothing.
    if (!accepts(after)) return;
    text_ = after;
    cursor_ = start + utf8_length(utf8);
    selection_length_ = 0;
    request_repaint();
    // The callback runs last, after every member update, so nothing in this method touches the
    // object afterwards.
    func_after_edit_changed_.invoke(); // may delete this
}

void LineEdit::on_message(GUIMessage& msg) {
    if (!is_enabled() || msg.type != GUIMessage::input) return;
    const InputEvent& e = msg.input_event;
    // A left click only takes focus; it does not move the cursor or start a selection.
    if (e.is_pointer()) {
        if (e.type == InputEvent::pressed && e.id == mouse_left) {
            set_focus();
            msg.set_consumed();
        }
        return;
    }
    if (e.type != InputEvent::pressed) return;
    // Text input events carry the typed string with no key id; they are consumed even in read-only
    // mode.
    if (!e.str.empty() && e.id == keycode_unknown) {
        if (!read_only_) replace_selection(e.str);
        msg.set_consumed();
        return;
    }
    const int len = utf8_length(text_);
    switch (e.id) {
    case keycode_enter:
        msg.set_consumed();
        func_enter_pressed_.invoke();
        return;
    case keycode_left:
        set_cursor_pos(cursor_ - 1);
        break;
    case keycode_right:
        set_cursor_pos(cursor_ + 1);
        break;
    case keycode_home:
        set_cursor_pos(0);
        break;
    case keycode_end:
        set_cursor_pos(len);
        break;
    case keycode_backspace:
        if (read_only_) break;
        // With no selection, Backspace selects the character before the cursor so that the same
        // replace path deletes it.
        if (selection_length_ == 0 && cursor_ > 0) {
            selection_start_ = cursor_ - 1;
            selection_length_ = 1;
        }
        if (selection_length_ > 0) replace_selection(std::string());
        break;
    case keycode_delete:
        if (read_only_) break;
        if (selection_length_ == 0 && cursor_ < len) {
            selection_start_ = cursor_;
            selection_length_ = 1;
        }
        if (selection_length_ > 0) replace_selection(std::string());
        break;
    default:
        if (e.ctrl && e.id == keycode_a) {
            select_all();
            break;
        }
        // Keys not handled above leave the message unconsumed.
        return; // letters come as text input
    }
    msg.set_consumed();
}

// Masking by code-point count keeps the caret offset in on_render in step with the stars.
std::string LineEdit::display_text() const { return password_ ? std::string(size_t(utf8_length(text_)), '*') : text_; }

void LineEdit::on_render(Canvas& canvas, const Rect&) {
    std::vector<std::string> states;
    if (!is_enabled()) states.push_back("disabled");
    // Without a GUI manager the defaults of ThemeStyle are used.
    const ThemeStyle style = get_gui_manager() ? get_gui_manager()->get_theme().get_style(*this, states) : ThemeStyle();
    if (style.has_background) canvas.fill_rect(Rectf(get_size_rect()), style.background);
    const Font font = get_gui_manager() ? get_gui_manager()->get_theme().get_font(style) : get_font();
    const std::string shown = display_text();
    const int line_h = font.get_height();
    const int base = (get_height() - line_h) / 2 + font.get_ascent();
    if (!shown.empty()) font.draw_text(canvas, 2.0f, float(base), shown, style.color);
    if (has_focus() && !read_only_) {
        // The caret's x is the width of the shown text before it, which in password mode is
        // cursor_ stars.
        const std::string before = password_ ? std::string(size_t(cursor_), '*') : text_.substr(0, utf8_offset(text_, cursor_));
        const int x = 2 + font.get_text_size(canvas, before).width;
        // One pixel wide, from the ascent above the baseline down to the descent below it.
        canvas.fill_rect(Rectf(float(x), float(base - font.get_ascent()), float(x + 1), float(base + font.get_descent())),
                         style.color);
    }
}

} // namespace clan
