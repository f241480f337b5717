/*
 * Keeps columns (header text and pixel width) and rows of cell strings, and shows the rows from
 * first_visible_ downward beneath an optional header, all at one row height. set_first_visible_row
 * clamps that window and scroll_to moves it onto a given row. Changes made through the API only
 * repaint, while user actions go through user_select, which fires the selection callback.
 */
#include "clan/ListView.h"

#include "clan/Canvas.h"
#include "clan/StockDrawing.h"

#include <algorithm>

namespace clan {

namespace {
// Padding around cell text, added above and below the font height to make each row.
const int kPad = 4;
// Rows scrolled per wheel notch; the selection does not move.
const int kWheelRows = 3;
} // namespace

ListView::ListView(GUIComponent* parent) : GUIComponent(parent, "listview") {
    set_focus_policy(focus_local);
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](GUIMessage& msg) { on_message(msg); });
    // The visible row count depends on the height, so a resize re-clamps the first visible row.
    func_resized().set([this] { set_first_visible_row(first_visible_); });
}

ListView* ListView::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<ListView>(reference, id, "ListView");
}

int ListView::add_column(const std::string& text, int width) {
    columns_.push_back(Column{text, std::max(0, width)});
    request_repaint();
    return int(columns_.size()) - 1;
}

std::string ListView::get_column_text(int column) const {
    return column >= 0 && column < get_column_count() ? columns_[size_t(column)].text : std::string();
}

int ListView::get_column_width(int column) const {
    return column >= 0 && column < get_column_count() ? columns_[size_t(column)].width : 0;
}

void ListView::set_header_visible(bool visible) {
    header_visible_ = visible;
    request_repaint();
}

int ListView::add_row(const std::vector<std::string>& cells) {
    rows_.push_back(cells);
    request_repaint();
    return int(rows_.size()) - 1;
}

void ListView::remove_row(int row) {
    if (row < 0 || row >= get_row_count()) return;
    rows_.erase(rows_.begin() + row);
    // A row removed above the selection shifts it up by one; removing the selected row keeps its
    // index, so with five rows and row 4 selected, removing row 4 selects row 3.
    if (selected_ > row) --selected_;
    else if (selected_ == row) selected_ = std::min(row, get_row_count() - 1); // -1 when none is left
    // Fewer rows can leave the view scrolled past the end; re-clamping pulls it back.
    set_first_visible_row(first_visible_);
    request_repaint();
}

void ListView::clear_rows() {
    rows_.clear();
    selected_ = -1;
    first_visible_ = 0;
    request_repaint();
}

std::string ListView::get_cell_text(int row, int column) const {
    if (row < 0 || row >= get_row_count() || column < 0) return std::string();
    const auto& cells = rows_[size_t(row)];
    return size_t(column) < cells.size() ? cells[size_t(column)] : std::string();
}

void ListView::set_cell_text(int row, int column, const std::string& text) {
    if (row < 0 || row >= get_row_count() || column < 0 || column >= get_column_count()) return;
    auto& cells = rows_[size_t(row)];
    // Only existing columns can be set, but a short row is padded with empty cells up to that
    // column.
    if (cells.size() <= size_t(column)) cells.resize(size_t(column) + 1);
    cells[size_t(column)] = text;
    request_repaint();
}

void ListView::set_selected_row(int row) {
    if (row < -1 || row >= get_row_count()) return;
    selected_ = row;
    if (row >= 0) scroll_to(row);
    request_repaint();
}

int ListView::get_row_height() const { return stock::font(*this, stock::style(*this)).get_height() + 2 * kPad; }

int ListView::header_height() const { return header_visible_ ? get_row_height() : 0; }

int ListView::get_visible_row_count() const {
    const int h = get_row_height();
    // Counts only rows that fit fully: a height of 100 with a header of 24 and rows of 24 gives
    // (100-24)/24 = 3.
    return h > 0 ? std::max(0, (get_height() - header_height()) / h) : 0;
}

void ListView::set_first_visible_row(int row) {
    // The last start lets the final rows fill the view: 10 rows with 3 visible give 7. A list
    // shorter than the view starts at 0, which also keeps clamp's bounds in order.
    const int last_start = std::max(0, get_row_count() - std::max(1, get_visible_row_count()));
    first_visible_ = std::clamp(row, 0, last_start);
    request_repaint();
}

void ListView::scroll_to(int row) {
    const int visible = std::max(1, get_visible_row_count());
    // A row above the view becomes the top row; one below becomes the bottom row, so row 9 with 3
    // visible sets the first row to 7.
    if (row < first_visible_) set_first_visible_row(row);
    else if (row >= first_visible_ + visible) set_first_visible_row(row - visible + 1);
}

int ListView::get_row_at(const Point& p) const {
    // Points in the header band or outside the view report no row.
    if (p.x < 0 || p.x >= get_width() || p.y < header_height() || p.y >= get_height()) return -1;
    const int row = first_visible_ + (p.y - header_height()) / get_row_height();
    return row < get_row_count() ? row : -1;
}

void ListView::user_select(int row) {
    if (get_row_count() == 0) return;
    // Clamping lets keyboard moves past either end stop at the first or last row.
    row = std::clamp(row, 0, get_row_count() - 1);
    scroll_to(row);
    if (row == selected_) return;
    selected_ = row;
    request_repaint();
    func_selection_changed_.invoke(row); // may delete this
}

void ListView::on_message(GUIMessage& msg) {
    if (!is_enabled() || msg.type != GUIMessage::input) return;
    const InputEvent& e = msg.input_event;
    if (e.is_pointer()) {
        // Releases and moves are ignored; selection acts on press and double click.
        if (e.type != InputEvent::pressed && e.type != InputEvent::doubleclick) return;
        if (e.id == mouse_wheel_up || e.id == mouse_wheel_down) {
            msg.set_consumed();
            set_first_visible_row(first_visible_ + (e.id == mouse_wheel_up ? -kWheelRows : kWheelRows));
            return;
        }
        if (e.id != mouse_left) return;
        msg.set_consumed();
        set_focus();
        if (header_visible_ && e.mouse_pos.y >= 0 && e.mouse_pos.y < header_height()) {
            if (e.type != InputEvent::pressed) return;
            int x = 0;
            // Columns are found by summing widths from the left; a press right of the last column
            // reports nothing.
            for (int c = 0; c < get_column_count(); ++c) {
                const int w = columns_[size_t(c)].width;
                if (e.mouse_pos.x >= x && e.mouse_pos.x < x + w) {
                    func_column_header_clicked_.invoke(c);
                    return;
                }
                x += w;
            }
            return;
        }
        const int row = get_row_at(e.mouse_pos);
        if (row < 0) return;
        // Taken before user_select because the selection callback may delete the view; a double
        // click activates only if the view survived.
        std::weak_ptr<void> alive = get_lifetime();
        user_select(row);
        if (!alive.expired() && e.type == InputEvent::doubleclick) func_item_activated_.invoke(row);
        return;
    }
    if (e.type != InputEvent::pressed) return;
    // A page is the visible rows less one, so one row stays on screen across the jump; with 5
    // visible rows a page is 4.
    const int page = std::max(1, get_visible_row_count() - 1);
    switch (e.id) {
    // With no selection, Up and Down both land on row 0, and the Page keys count from row 0.
    case keycode_up: user_select(selected_ < 0 ? 0 : selected_ - 1); break;
    case keycode_down: user_select(selected_ + 1); break;
    case keycode_prior: user_select(std::max(0, selected_) - page); break;
    case keycode_next: user_select(std::max(0, selected_) + page); break;
    case keycode_home: user_select(0); break;
    case keycode_end: user_select(get_row_count() - 1); break;
    case keycode_enter:
        if (selected_ < 0) return;
        msg.set_consumed();
        func_item_activated_.invoke(selected_);
        return;
    default: return;
    }
    msg.set_consumed();
}

void ListView::on_render(Canvas& canvas, const Rect&) {
    const ThemeStyle style = stock::style(*this);
    canvas.fill_rect(get_size_rect(), stock::background(style, stock::kField));
    const Font font = stock::font(*this, style);
    const int row_h = get_row_height();
    Colorf sel_back, sel_text;
    stock::selection_colors(*this, sel_back, sel_text);

    auto draw_cells = [&](int top, auto&& text_of, const Colorf& color) {
        int x = 0;
        for (int c = 0; c < get_column_count(); ++c) {
            const int w = columns_[size_t(c)].width;
            // Each cell is clipped to its column so long text does not spill into the next.
            canvas.push_cliprect(Rect(x, top, x + w, top + row_h));
            font.draw_text(canvas, float(x + kPad), float(stock::baseline(font, top, row_h)), text_of(c), color);
            canvas.pop_cliprect();
            x += w;
        }
    };

    if (header_visible_) {
        canvas.fill_rect(Rect(0, 0, get_width(), row_h), stock::kFace);
        draw_cells(0, [&](int c) { return columns_[size_t(c)].text; }, style.color);
        int x = 0;
        for (const Column& col : columns_) {
            x += col.width;
            // A one-pixel divider at the right edge of each column.
            canvas.fill_rect(Rect(x - 1, 0, x, row_h), stock::kBorder);
        }
        canvas.fill_rect(Rect(0, row_h - 1, get_width(), row_h), stock::kBorder);
    }
    const int visible = get_visible_row_count();
    // One extra row is drawn so a partly visible last row still shows at the bottom.
    for (int i = 0; i < visible + 1 && first_visible_ + i < get_row_count(); ++i) {
        const int row = first_visible_ + i;
        const int top = header_height() + i * row_h;
        const bool selected = row == selected_;
        if (selected) canvas.fill_rect(Rect(0, top, get_width(), top + row_h), sel_back);
        draw_cells(top, [&](int c) { return get_cell_text(row, c); }, selected ? sel_text : style.color);
    }
    stock::frame(canvas, get_size_rect(), has_focus() ? stock::kHighlight : stock::kBorder);
}

} // namespace clan
