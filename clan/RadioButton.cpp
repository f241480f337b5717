/*
 * Implements radio buttons grouped by name among the children of one parent. get_group collects
 * each sibling RadioButton with the same group name, in child order, and selecting one clears the
 * others. A mouse click or Space goes through user_select, which fires the unselected, selected
 * and group-changed callbacks. Arrow keys move the focus and the selection to the next enabled,
 * visible member, wrapping around.
 */
#include "clan/RadioButton.h"

#include "clan/Canvas.h"
#include "clan/StockDrawing.h"

#include <algorithm>

namespace clan {

namespace {
// Side of the square dot box, and the gap between it and the text.
const int kDotBox = 13;
const int kTextGap = 4;
} // namespace

RadioButton::RadioButton(GUIComponent* parent) : GUIComponent(parent, "radiobutton") {
    set_focus_policy(focus_local);
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](GUIMessage& msg) { on_message(msg); });
}

RadioButton* RadioButton::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<RadioButton>(reference, id, "RadioButton");
}

void RadioButton::set_text(const std::string& text) {
    text_ = text;
    request_repaint();
}

void RadioButton::set_group_name(const std::string& name) {
    group_ = name;
    // Joining a group that already has a choice keeps that choice.
    if (selected_)
        for (RadioButton* other : get_group())
            if (other != this && other->selected_) selected_ = false;
    request_repaint();
}

std::vector<RadioButton*> RadioButton::get_group() const {
    std::vector<RadioButton*> group;
    GUIComponent* parent = get_parent_component();
    // Without a parent, the button forms a group of one.
    if (!parent) {
        group.push_back(const_cast<RadioButton*>(this));
        return group;
    }
    for (GUIComponent* c = parent->get_first_child(); c; c = c->get_next_sibling())
        if (auto* r = dynamic_cast<RadioButton*>(c); r && r->group_ == group_) group.push_back(r);
    return group;
}

RadioButton* RadioButton::get_selected_in_group() const {
    for (RadioButton* r : get_group())
        if (r->selected_) return r;
    return nullptr;
}

void RadioButton::set_selected(bool selected) {
    if (selected)
        for (RadioButton* r : get_group())
            if (r != this && r->selected_) {
                // Only the other buttons lose their selection; set_selected(false) clears just
                // this one and leaves the group with none.
                r->selected_ = false;
                r->request_repaint();
            }
    selected_ = selected;
    request_repaint();
}

void RadioButton::user_select() {
    // Choosing the button that is already selected fires nothing.
    if (selected_) return;
    // The old choice and the group are read before set_selected changes them.
    RadioButton* old = get_selected_in_group();
    const std::vector<RadioButton*> group = get_group();
    set_selected(true);
    // Handlers may delete buttons: call only those still there.
    std::vector<std::pair<RadioButton*, std::weak_ptr<void>>> alive;
    for (RadioButton* r : group) alive.emplace_back(r, r->get_lifetime());
    auto still = [&](RadioButton* r) {
        for (auto& [b, life] : alive)
            if (b == r) return !life.expired();
        return false;
    };
    // The order is: the old button's unselected, then this one's selected, then
    // group_selection_changed on every member still alive, including both.
    if (old && still(old)) old->func_unselected_.invoke();
    if (still(this)) func_selected_.invoke();
    for (auto& [r, life] : alive)
        if (!life.expired()) r->func_group_selection_changed_.invoke();
}

void RadioButton::on_message(GUIMessage& msg) {
    if (!is_enabled() || msg.type != GUIMessage::input) return;
    const InputEvent& e = msg.input_event;
    if (e.is_pointer()) {
        if (e.id != mouse_left) return;
        if (e.type == InputEvent::pressed) {
            pressed_ = true;
            capture_mouse(true);
            set_focus();
            msg.set_consumed();
        } else if (e.type == InputEvent::released && pressed_) {
            pressed_ = false;
            capture_mouse(false);
            msg.set_consumed();
            if (get_size_rect().contains(e.mouse_pos)) user_select();
        }
        return;
    }
    if (e.type != InputEvent::pressed) return;
    if (e.id == keycode_space) {
        msg.set_consumed();
        user_select();
        return;
    }
    int step = 0;
    if (e.id == keycode_up || e.id == keycode_left) step = -1;
    else if (e.id == keycode_down || e.id == keycode_right) step = 1;
    if (step == 0) return;
    msg.set_consumed();
    // The next enabled, visible button of the group, wrapping around.
    const std::vector<RadioButton*> group = get_group();
    const int n = int(group.size());
    int at = 0;
    while (at < n && group[size_t(at)] != this) ++at;
    for (int i = 1; i < n; ++i) {
        // The index wraps both ways: with 4 buttons, position 0 and step -1, i = 1 gives ((0 - 1)
        // % 4 + 4) % 4 = 3.
        RadioButton* next = group[size_t(((at + step * i) % n + n) % n)];
        // Disabled or hidden buttons are skipped; if none qualifies, nothing changes, though the
        // key stays consumed.
        if (!next->is_enabled() || !next->is_visible()) continue;
        next->set_focus();
        next->user_select();
        return;
    }
}

float RadioButton::get_preferred_content_width() const {
    // Without text, the width is just the dot box.
    if (text_.empty()) return float(kDotBox);
    return float(kDotBox + kTextGap + stock::font(*this, stock::style(*this)).get_text_size(text_).width);
}

float RadioButton::get_preferred_content_height(float) const {
    // The taller of the dot box and a line of text.
    return float(std::max(kDotBox, stock::font(*this, stock::style(*this)).get_height()));
}

void RadioButton::on_render(Canvas& canvas, const Rect&) {
    const ThemeStyle style = stock::style(*this, selected_ ? std::vector<std::string>{"checked"} : std::vector<std::string>{});
    // The box is centred vertically; the dot is inset 4 pixels, a 5-pixel square inside the
    // 13-pixel box.
    const int top = (get_height() - kDotBox) / 2;
    const Rect box(0, top, kDotBox, top + kDotBox);
    canvas.fill_rect(box, stock::kField);
    stock::frame(canvas, box, stock::kBorder);
    if (selected_) canvas.fill_rect(Rect(4, top + 4, kDotBox - 4, top + kDotBox - 4), style.color);
    // A focused button has its box frame redrawn in the highlight colour over the normal border.
    if (has_focus()) stock::frame(canvas, box, stock::kHighlight);
    if (text_.empty()) return;
    const Font font = stock::font(*this, style);
    font.draw_text(canvas, float(kDotBox + kTextGap), float(stock::baseline(font, 0, get_height())), text_, style.color);
}

} // namespace clan
