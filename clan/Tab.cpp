/*
 * Implements a tab control whose pages are its TabPage children, found by walking the child list
 * on each query, with current_ naming the shown page. Adding, selecting and removing pages all end
 * in show_current, which hides every page but the current one. A page's destructor reports to the
 * tab through page_going so the selection can move to a neighbour, while the tab's destructor sets
 * closing_ to skip that. Only clicks and keys reach func_page_selected.
 */
#include "clan/Tab.h"

#include "clan/Canvas.h"
#include "clan/StockDrawing.h"
#include "clan/TabPage.h"

#include <algorithm>

namespace clan {

namespace {
const int kLabelPad = 10;
const int kHeaderPad = 5;
} // namespace

// ---- TabPage ----

TabPage::TabPage(Tab* tab, const std::string& label) : GUIComponent(tab, "tabpage"), label_(label) {}

TabPage::~TabPage() {
    // The page is still linked here, so the tab can pass the selection on.
    if (auto* tab = dynamic_cast<Tab*>(get_parent_component())) tab->page_going(this);
}

TabPage* TabPage::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<TabPage>(reference, id, "TabPage");
}

void TabPage::set_label(const std::string& label) {
    label_ = label;
    // The tab draws the labels, so the parent is the one repainted.
    if (GUIComponent* tab = get_parent_component()) tab->request_repaint();
}

// ---- Tab ----

Tab::Tab(GUIComponent* parent) : GUIComponent(parent, "tab") {
    set_focus_policy(focus_local);
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](GUIMessage& msg) { on_message(msg); });
    func_resized().set([this] { place_pages(); });
}

Tab::~Tab() {
    // Pages go while the tab is whole; they need not pass the selection on.
    closing_ = true;
    // get_pages returns a snapshot vector, so the loop walks it rather than the live child list.
    for (TabPage* page : get_pages()) delete page;
}

Tab* Tab::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<Tab>(reference, id, "Tab");
}

TabPage* Tab::add_page(const std::string& label) {
    auto* page = new TabPage(this, label);
    page->set_geometry(get_page_area());
    // A negative index means current_ is unset or not a child, so the new page takes over;
    // otherwise the selection stays.
    if (get_current_page_index() < 0) current_ = page;
    show_current();
    return page;
}

void Tab::remove_page(int index) {
    if (TabPage* page = get_page(index)) delete page; // page_going does the rest
}

void Tab::page_going(TabPage* page) {
    if (closing_) return;
    if (page != current_) {
        request_repaint();
        return;
    }
    std::vector<TabPage*> pages = get_pages();
    const auto it = std::find(pages.begin(), pages.end(), page);
    if (it == pages.end()) return;
    const int index = int(it - pages.begin());
    pages.erase(it);
    // The page sliding into the removed slot becomes current, else the new last one: removing
    // index 2 of 3 pages selects the page now at index 1.
    current_ = pages.empty() ? nullptr : pages[size_t(std::min(index, int(pages.size()) - 1))];
    show_current();
}

std::vector<TabPage*> Tab::get_pages() const {
    std::vector<TabPage*> pages;
    for (GUIComponent* c = get_first_child(); c; c = c->get_next_sibling())
        if (auto* page = dynamic_cast<TabPage*>(c)) pages.push_back(page);
    return pages;
}

TabPage* Tab::get_page(int index) const {
    const std::vector<TabPage*> pages = get_pages();
    return index >= 0 && index < int(pages.size()) ? pages[size_t(index)] : nullptr;
}

int Tab::get_page_index(const TabPage* page) const {
    if (!page) return -1;
    const std::vector<TabPage*> pages = get_pages();
    const auto it = std::find(pages.begin(), pages.end(), page);
    return it == pages.end() ? -1 : int(it - pages.begin());
}

void Tab::set_current_page(int index) {
    if (TabPage* page = get_page(index)) {
        current_ = page;
        show_current();
    }
}

void Tab::show_current() {
    for (TabPage* page : get_pages()) page->set_visible(page == current_, false);
    request_repaint();
}

void Tab::user_select(int index) {
    // Choosing the current page again returns early, so the callback fires only on a change.
    if (index < 0 || index >= get_page_count() || index == get_current_page_index()) return;
    set_current_page(index);
    func_page_selected_.invoke(index); // may delete this
}

int Tab::header_height() const { return stock::font(*this, stock::style(*this)).get_height() + 2 * kHeaderPad; }

// The bottom is at least header_height, so a tab shorter than its header gets an empty page area
// rather than an inverted one.
Rect Tab::get_page_area() const { return Rect(0, header_height(), get_width(), std::max(header_height(), get_height())); }

Rect Tab::get_label_rect(int index) const {
    if (index < 0 || index >= get_page_count()) return Rect();
    const Font font = stock::font(*this, stock::style(*this));
    const std::vector<TabPage*> pages = get_pages();
    int x = 0;
    // No end test is needed because index was bounds-checked above; labels sit side by side, each
    // its text width plus kLabelPad on both sides.
    for (int i = 0;; ++i) {
        const int w = font.get_text_size(pages[size_t(i)]->get_label()).width + 2 * kLabelPad;
        if (i == index) return Rect(x, 0, x + w, header_height());
        x += w;
    }
}

void Tab::place_pages() {
    const Rect area = get_page_area();
    for (TabPage* page : get_pages()) page->set_geometry(area);
}

void Tab::on_message(GUIMessage& msg) {
    if (!is_enabled() || msg.type != GUIMessage::input) return;
    const InputEvent& e = msg.input_event;
    if (e.is_pointer()) {
        if (e.type != InputEvent::pressed || e.id != mouse_left) return;
        for (int i = 0; i < get_page_count(); ++i)
            if (get_label_rect(i).contains(e.mouse_pos)) {
                msg.set_consumed();
                set_focus();
                user_select(i);
                return;
            }
        return;
    }
    if (e.type != InputEvent::pressed || get_page_count() == 0) return;
    // With no current page, the keys act as if page 0 were current.
    const int n = get_page_count(), current = std::max(0, get_current_page_index());
    // Left and Right stop at the ends, and user_select ignores a step that stays on the current
    // page.
    if (e.id == keycode_left) user_select(std::max(0, current - 1));
    else if (e.id == keycode_right) user_select(std::min(n - 1, current + 1));
    else if (e.id == keycode_tab && e.ctrl) user_select((current + (e.shift ? n - 1 : 1)) % n);
    else return;
    msg.set_consumed();
}

void Tab::on_render(Canvas& canvas, const Rect&) {
    const ThemeStyle style = stock::style(*this);
    const Font font = stock::font(*this, style);
    const int hh = header_height();
    canvas.fill_rect(get_page_area(), stock::background(style, stock::kFace));
    Colorf sel_back, sel_text;
    stock::selection_colors(*this, sel_back, sel_text);
    const std::vector<TabPage*> pages = get_pages();
    for (int i = 0; i < int(pages.size()); ++i) {
        const Rect r = get_label_rect(i);
        const bool current = pages[size_t(i)] == current_;
        canvas.fill_rect(r, current ? sel_back : stock::kFace);
        stock::frame(canvas, r, stock::kBorder);
        font.draw_text(canvas, float(r.left + kLabelPad), float(stock::baseline(font, 0, hh)),
                       pages[size_t(i)]->get_label(), current ? sel_text : style.color);
    }
    // The highlight colour on the page outline shows keyboard focus.
    stock::frame(canvas, get_page_area(), has_focus() ? stock::kHighlight : stock::kBorder);
}

} // namespace clan
