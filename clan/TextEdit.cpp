/*
 * Implements a multi-line text editor that keeps its text as UTF-8 and its caret, selection anchor
 * and scroll position as character indices. on_message sends pointer events to caret placement,
 * dragging and wheel scrolling, and key presses to on_key. Every edit goes through
 * replace_selection, which rebuilds the string, collapses the selection and then runs the edit
 * callback. Lines are not stored: line_starts rescans the text on each query, and line_of,
 * line_length, column_x and position_in_line all work from its vector. follow_cursor moves
 * first_line_ and scroll_x_ after each caret change so the caret stays in view.
 */
#include "clan/TextEdit.h"

#include "clan/Canvas.h"
#include "clan/Font.h"
#include "clan/StockDrawing.h"
#include "clan/Utf8.h"

#include <algorithm>

namespace clan {

namespace {
// Inset in pixels between the frame and the text on every side, used both when drawing and when
// mapping a mouse point back to a character.
const int kPad = 3;
const int kWheelLines = 3;
const int kCaretMargin = 8; // pixels kept beside the caret when scrolling sideways
} // namespace

TextEdit::TextEdit(GUIComponent* parent) : GUIComponent(parent, "textedit") {
    set_focus_policy(focus_local);
    set_blocks_default_action(true); // Enter starts a line here
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](GUIMessage& msg) { on_message(msg); });
    // A resize changes how many lines and pixels fit, so the scroll offsets are recomputed to keep
    // the caret visible.
    func_resized().set([this] { follow_cursor(); });
}

TextEdit* TextEdit::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<TextEdit>(reference, id, "TextEdit");
}

// ---- Text and lines ----

void TextEdit::set_text(const std::string& text) {
    // Carriage returns are dropped so that only '\n' separates lines: "a\r\nb" becomes "a\nb", two
    // lines.
    text_.clear();
    for (char c : text)
        if (c != '\r') text_ += c;
    // length_ caches the character count; replace_selection keeps it in step by adjusting it for
    // each edit.
    length_ = utf8_length(text_);
    cursor_ = anchor_ = length_;
    wanted_x_ = -1;
    follow_cursor();
    request_repaint();
}

// Continuation bytes (10xxxxxx) are skipped so pos counts characters, and each '\n' records the
// index just after it. "ab\ncd" gives {0, 3}, and a text ending in '\n' gets a final empty line.
// Empty text gives {0}, so there is always at least one line.
std::vector<int> TextEdit::line_starts() const {
    std::vector<int> starts{0};
    int pos = 0;
    for (unsigned char c : text_) {
        if ((c & 0xC0) == 0x80) continue;
        ++pos;
        if (c == '\n') starts.push_back(pos);
    }
    return starts;
}

int TextEdit::line_of(const std::vector<int>& starts, int pos) const {
    return int(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
}

int TextEdit::line_length(const std::vector<int>& starts, int line) const {
    const bool last = size_t(line) + 1 >= starts.size();
    return (last ? length_ : starts[size_t(line) + 1] - 1) - starts[size_t(line)];
}

int TextEdit::get_line_count() const { return int(line_starts().size()); }

std::string TextEdit::get_line_text(int line) const {
    const std::vector<int> starts = line_starts();
    if (line < 0 || line >= int(starts.size())) return std::string();
    return utf8_substr(text_, starts[size_t(line)], line_length(starts, line));
}

void TextEdit::set_read_only(bool enable) {
    read_only_ = enable;
    request_repaint();
}

// A negative limit becomes 0, which means no limit.
void TextEdit::set_max_length(int length) { max_length_ = std::max(0, length); }

// ---- Caret and selection ----

int TextEdit::get_cursor_line() const { return line_of(line_starts(), cursor_); }

int TextEdit::get_cursor_column() const {
    const std::vector<int> starts = line_starts();
    return cursor_ - starts[size_t(line_of(starts, cursor_))];
}

void TextEdit::set_cursor_pos(int pos) {
    cursor_ = anchor_ = std::clamp(pos, 0, length_);
    wanted_x_ = -1;
    follow_cursor();
    request_repaint();
}

void TextEdit::set_selection(int start, int length) {
    anchor_ = std::clamp(start, 0, length_);
    // The caret is clamped between the anchor and the end, so a selection running past the text is
    // cut short: start 3, length 10 on 5 characters gives anchor 3, caret 5.
    cursor_ = std::clamp(start + std::max(0, length), anchor_, length_);
    wanted_x_ = -1;
    follow_cursor();
    request_repaint();
}

// The anchor can lie after the caret after Shift+Left or a backward drag, hence min and abs.
int TextEdit::get_selection_start() const { return std::min(anchor_, cursor_); }
int TextEdit::get_selection_length() const { return std::abs(cursor_ - anchor_); }
std::string TextEdit::get_selected_text() const {
    return utf8_substr(text_, get_selection_start(), get_selection_length());
}

void TextEdit::select_all() { set_selection(0, length_); }

void TextEdit::move_cursor(int pos, bool extend) {
    // wanted_x_ is left alone here; callers reset it for horizontal moves, and to_line keeps it
    // for vertical ones.
    cursor_ = std::clamp(pos, 0, length_);
    if (!extend) anchor_ = cursor_;
    follow_cursor();
    request_repaint();
}

void TextEdit::replace_selection(const std::string& utf8) {
    const int start = get_selection_start(), len = get_selection_length();
    const int added = utf8_length(utf8);
    // Only growth is refused: erasing from an over-long text stays possible.
    if (max_length_ > 0 && added > len && length_ - len + added > max_length_) return;
    // Character indices are turned into byte offsets before text_ changes. With max 10, a
    // 10-character text and a 2-character selection, typing 1 character passes the check above,
    // but typing 3 would give 11 and the whole insertion is dropped, not cut.
    const size_t b = utf8_offset(text_, start), e = utf8_offset(text_, start + len);
    text_ = text_.substr(0, b) + utf8 + text_.substr(e);
    length_ += added - len;
    // The caret lands after the inserted text, with no selection left.
    cursor_ = anchor_ = start + added;
    wanted_x_ = -1;
    follow_cursor();
    request_repaint();
    // Every member is updated before this call, so the callback sees the new text and caret.
    func_after_edit_changed_.invoke(); // may delete this
}

// ---- Geometry ----

Font TextEdit::text_font() const { return stock::font(*this, stock::style(*this)); }

// At least 1, so get_visible_line_count and position_at never divide by zero when the font reports
// no height.
int TextEdit::line_height() const { return std::max(1, text_font().get_height()); }

// At least one line counts as visible even when the component is shorter than a line, so
// follow_cursor still targets the caret line.
int TextEdit::get_visible_line_count() const { return std::max(1, (get_height() - 2 * kPad) / line_height()); }

void TextEdit::set_first_visible_line(int line) {
    first_line_ = std::clamp(line, 0, std::max(0, get_line_count() - get_visible_line_count()));
    request_repaint();
}

int TextEdit::column_x(int line, int column) const {
    const std::string prefix = utf8_substr(get_line_text(line), 0, column);
    // The x of a column is the width of the line's first column characters; an empty prefix gives
    // 0 without measuring.
    return prefix.empty() ? 0 : text_font().get_text_size(prefix).width;
}

void TextEdit::follow_cursor() {
    const std::vector<int> starts = line_starts();
    const int line = line_of(starts, cursor_);
    const int visible = get_visible_line_count();
    if (line < first_line_) first_line_ = line;
    else if (line >= first_line_ + visible) first_line_ = line - visible + 1;
    first_line_ = std::clamp(first_line_, 0, std::max(0, int(starts.size()) - visible));
    const int x = column_x(line, cursor_ - starts[size_t(line)]);
    const int inner = std::max(1, get_width() - 2 * kPad);
    // Keeps kCaretMargin pixels beside the caret. With inner width 100, scroll 0 and caret x 130,
    // scroll becomes 130-100+8 = 38. Moving back to x 20 then gives scroll 20-8 = 12.
    if (x < scroll_x_) scroll_x_ = std::max(0, x - kCaretMargin);
    else if (x >= scroll_x_ + inner) scroll_x_ = x - inner + kCaretMargin;
}

int TextEdit::position_at(const Point& p) const {
    const int dy = p.y - kPad, lh = line_height();
    // Plain division truncates toward zero, which would put points just above the text on row 0.
    // This rounds down instead: with lh 16, dy -5 gives -((5+15)/16) = -1, so such a point lands
    // on the line above the first visible one.
    const int row = dy >= 0 ? dy / lh : -((-dy + lh - 1) / lh); // rounded down
    return position_in_line(first_line_ + row, p.x - kPad + scroll_x_);
}

int TextEdit::position_in_line(int line, int x) const {
    const std::vector<int> starts = line_starts();
    line = std::clamp(line, 0, int(starts.size()) - 1);
    const std::string text = get_line_text(line);
    const Font font = text_font();
    // The character boundary nearest to x.
    int best = 0, prev_w = 0;
    const int n = utf8_length(text);
    // Stops once x lies left of the midpoint between the widths of the prefixes ending at c-1 and
    // at c, so a click on a character's left half puts the caret before it. With widths 10 and 20,
    // x 14 passes midpoint 5 (best 1) but not 15, giving column 1. A negative x gives 0.
    for (int c = 1; c <= n; ++c) {
        const int w = font.get_text_size(utf8_substr(text, 0, c)).width;
        if (x < (prev_w + w) / 2) break;
        best = c;
        prev_w = w;
    }
    return starts[size_t(line)] + best;
}

// ---- Input ----

void TextEdit::on_message(GUIMessage& msg) {
    // Nothing is handled while disabled, and only input messages are handled at all.
    if (!is_enabled() || msg.type != GUIMessage::input) return;
    const InputEvent& e = msg.input_event;
    if (e.is_pointer()) {
        if (e.type == InputEvent::pressed && (e.id == mouse_wheel_up || e.id == mouse_wheel_down)) {
            msg.set_consumed();
            // The wheel scrolls without moving the caret.
            set_first_visible_line(first_line_ + (e.id == mouse_wheel_up ? -kWheelLines : kWheelLines));
        } else if (e.type == InputEvent::pressed && e.id == mouse_left) {
            msg.set_consumed();
            set_focus();
            wanted_x_ = -1;
            // Shift+click extends from the existing anchor. The mouse is captured so moves and the
            // release still arrive while dragging outside the component.
            move_cursor(position_at(e.mouse_pos), e.shift);
            dragging_ = true;
            capture_mouse(true);
        } else if (e.type == InputEvent::pointer_moved && dragging_) {
            msg.set_consumed();
            // A drag moves only the caret, extending the selection from the anchor set at the
            // press.
            move_cursor(position_at(e.mouse_pos), true);
        } else if (e.type == InputEvent::released && e.id == mouse_left && dragging_) {
            msg.set_consumed();
            dragging_ = false;
            capture_mouse(false);
        }
        // Pointer events never reach key handling, whether or not a branch above took them.
        return;
    }
    if (e.type != InputEvent::pressed) return;
    // Characters arrive as text input with keycode_unknown. In read-only mode they are still
    // marked consumed but change nothing. '\r' is stripped as in set_text.
    if (!e.str.empty() && e.id == keycode_unknown) {
        msg.set_consumed();
        if (read_only_) return;
        std::string typed;
        for (char c : e.str)
            if (c != '\r') typed += c;
        if (!typed.empty()) replace_selection(typed);
        return;
    }
    // Keys on_key does not handle stay unconsumed.
    if (on_key(e)) msg.set_consumed();
}

bool TextEdit::on_key(const InputEvent& e) {
    const std::vector<int> starts = line_starts();
    const int line = line_of(starts, cursor_);
    const int column = cursor_ - starts[size_t(line)];
    const bool has_selection = cursor_ != anchor_;
    auto to_line = [&](int target) {
        target = std::clamp(target, 0, int(starts.size()) - 1);
        if (wanted_x_ < 0) wanted_x_ = column_x(line, column);
        const int keep = wanted_x_;
        move_cursor(position_in_line(target, wanted_x_), e.shift);
        wanted_x_ = keep;
    };
    switch (e.id) {
    case keycode_left:
        wanted_x_ = -1;
        // With a selection and no Shift, Left collapses to the selection start and Right to its
        // end instead of stepping. A step past either end is clamped by move_cursor.
        move_cursor(has_selection && !e.shift ? get_selection_start() : cursor_ - 1, e.shift);
        return true;
    case keycode_right:
        wanted_x_ = -1;
        move_cursor(has_selection && !e.shift ? get_selection_start() + get_selection_length() : cursor_ + 1, e.shift);
        return true;
    case keycode_up: to_line(line - 1); return true;
    case keycode_down: to_line(line + 1); return true;
    // Page Up and Page Down move by the visible line count, clamped to the first and last lines.
    case keycode_prior: to_line(line - get_visible_line_count()); return true;
    case keycode_next: to_line(line + get_visible_line_count()); return true;
    case keycode_home:
        wanted_x_ = -1;
        move_cursor(e.ctrl ? 0 : starts[size_t(line)], e.shift);
        return true;
    case keycode_end:
        wanted_x_ = -1;
        move_cursor(e.ctrl ? length_ : starts[size_t(line)] + line_length(starts, line), e.shift);
        return true;
    case keycode_enter:
        // In read-only mode Enter returns false and stays unconsumed, unlike Backspace and Delete
        // below.
        if (read_only_) return false;
        replace_selection("\n");
        return true;
    case keycode_backspace:
    case keycode_delete:
        if (read_only_) return true;
        // Without a selection, the anchor is set one character before (Backspace) or after
        // (Delete) the caret to make a one-character selection that replace_selection then erases.
        // Backspace at 0 or Delete at the end gives an index out of range and does nothing.
        if (!has_selection) {
            const int other = e.id == keycode_backspace ? cursor_ - 1 : cursor_ + 1;
            if (other < 0 || other > length_) return true;
            anchor_ = other;
        }
        replace_selection(std::string());
        return true;
    default:
        // Ctrl+A selects all; other letters are left to text input.
        if (e.ctrl && e.id == keycode_a) {
            select_all();
            return true;
        }
        return false; // letters come as text input
    }
}

// ---- Painting ----

void TextEdit::on_render(Canvas& canvas, const Rect&) {
    const ThemeStyle style = stock::style(*this);
    canvas.fill_rect(get_size_rect(), stock::background(style, stock::kField));
    stock::frame(canvas, get_size_rect(), has_focus() ? stock::kHighlight : stock::kBorder);
    const Font font = stock::font(*this, style);
    const int lh = line_height();
    Colorf sel_back, sel_text;
    stock::selection_colors(*this, sel_back, sel_text);
    const int sel_from = get_selection_start(), sel_to = sel_from + get_selection_length();
    const std::vector<int> starts = line_starts();

    // Text is clipped to the area inside the padding, so scrolled text never paints over the
    // frame.
    canvas.push_cliprect(Rect(kPad, kPad, get_width() - kPad, get_height() - kPad));
    // One line past the visible count is drawn so a partly shown bottom line appears, capped by
    // the line count.
    const int last = std::min(int(starts.size()), first_line_ + get_visible_line_count() + 1);
    for (int line = first_line_; line < last; ++line) {
        const int top = kPad + (line - first_line_) * lh;
        const int start = starts[size_t(line)], len = line_length(starts, line);
        const int from = std::max(sel_from, start), to = std::min(sel_to, start + len);
        if (from < to || (sel_from <= start + len && sel_to > start + len)) {
            // A selected line break shows as a little extra width.
            const int x1 = column_x(line, from - start);
            // std::max covers a line where to < from, whose highlight then starts and ends at
            // from.
            const int x2 = column_x(line, std::max(from, to) - start) + (sel_to > start + len ? lh / 3 : 0);
            canvas.fill_rect(Rect(kPad - scroll_x_ + x1, top, kPad - scroll_x_ + x2, top + lh), sel_back);
        }
        const std::string text = get_line_text(line);
        // The full line is drawn in the normal colour first, and the selected part is then drawn
        // over it in the selection colour at its own x.
        if (!text.empty())
            font.draw_text(canvas, float(kPad - scroll_x_), float(top + font.get_ascent()), text, style.color);
        // Selected characters again, in the selection colour.
        if (from < to)
            font.draw_text(canvas, float(kPad - scroll_x_ + column_x(line, from - start)),
                           float(top + font.get_ascent()), utf8_substr(text, from - start, to - from), sel_text);
    }
    // A 1-pixel caret is drawn only when focused and editable, and only when its line is within
    // the visible count.
    if (has_focus() && !read_only_) {
        const int line = line_of(starts, cursor_);
        if (line >= first_line_ && line < first_line_ + get_visible_line_count()) {
            const int x = kPad - scroll_x_ + column_x(line, cursor_ - starts[size_t(line)]);
            const int top = kPad + (line - first_line_) * lh;
            canvas.fill_rect(Rect(x, top, x + 1, top + lh), style.color);
        }
    }
    canvas.pop_cliprect();
}

} // namespace clan
