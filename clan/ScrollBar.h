#pragma once
#include "clan/GUIComponent.h"
#include <cstdint>

namespace clan {

// A scroll bar (type name "scrollbar"), vertical unless made horizontal: an
// arrow button at each end and a thumb on the track between. The position
// lies in [min, max]; the thumb's length shows the page step against the
// range. Arrows (buttons and keys) and the wheel move by the line step, the
// track beside the thumb and Page Up/Down by the page step, Home/End to the
// ends, and the thumb follows a drag.
//
//   layout attribute | meaning
//   vertical         | "false" makes it horizontal (true when missing)
//   min, max         | range (0 and 100 when missing)
//   line_step        | arrow step (1 when missing)
//   page_step        | page step (10 when missing)
//   position         | start position (clamped)
class ScrollBar : public GUIComponent {
public:
    explicit ScrollBar(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find ScrollBar named item: %1".
    static ScrollBar* get_named_item(GUIComponent* reference, const std::string& id);

    void set_vertical(bool vertical = true);
    void set_horizontal() { set_vertical(false); }
    bool is_vertical() const { return vertical_; }
    // A max below min is raised to min; the position is clamped again.
    void set_ranges(int min, int max, int line_step, int page_step);
    void set_min(int value);
    void set_max(int value);
    void set_line_step(int step) { line_step_ = step; }
    void set_page_step(int step);
    void set_position(int value);
    int get_min() const { return min_; }
    int get_max() const { return max_; }
    int get_line_step() const { return line_step_; }
    int get_page_step() const { return page_step_; }
    int get_position() const { return position_; }

    // Parts, in the bar's coordinates.
    Rect get_decrement_button() const;
    Rect get_increment_button() const;
    Rect get_thumb() const;

    // Fired when the user moves the position (not by set_position).
    Callback<void()>& func_scroll() { return func_scroll_; }

private:
    void on_render(Canvas& canvas, const Rect& clip);
    void on_message(GUIMessage& msg);
    void user_set(int64_t value);
    int along(const Point& p) const { return vertical_ ? p.y : p.x; }
    int length() const { return vertical_ ? get_height() : get_width(); }
    int thickness() const { return vertical_ ? get_width() : get_height(); }
    // Track span (between the buttons) and thumb length in pixels.
    void track(int& start, int& span, int& thumb) const;

    bool vertical_ = true;
    int min_ = 0;
    int max_ = 100;
    int line_step_ = 1;
    int page_step_ = 10;
    int position_ = 0;
    bool dragging_ = false;
    int drag_offset_ = 0; // pointer minus thumb start when the drag began
    Callback<void()> func_scroll_;
};

} // namespace clan
