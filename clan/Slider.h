#pragma once
#include "clan/GUIComponent.h"

namespace clan {

// A horizontal slider (type name "slider") over [min, max]; the position is
// always clamped. Page Up/Down and clicks beside the thumb move by the page
// step, arrows by 1, dragging the thumb follows the pointer.
//
//   layout attribute | meaning
//   min, max         | range (0 and 100 when missing)
class Slider : public GUIComponent {
public:
    explicit Slider(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find Slider named item: %1".
    static Slider* get_named_item(GUIComponent* reference, const std::string& id);

    void set_min(int value);
    void set_max(int value);
    void set_ranges(int min, int max, int tick_count, int page_step);
    void set_page_step(int step);
    void set_tick_count(int count) { tick_count_ = count; }
    void set_position(int value);
    int get_min() const { return min_; }
    int get_max() const { return max_; }
    int get_page_step() const { return page_step_; }
    int get_tick_count() const { return tick_count_; }
    int get_position() const { return position_; }

    // Fired when the user moves the slider (not by set_position).
    Callback<void()>& func_value_changed() { return func_value_changed_; }

private:
    void on_render(Canvas& canvas, const Rect& clip);
    void on_message(GUIMessage& msg);
    int position_at(int x) const;
    Rect thumb_rect() const;
    void user_set(int value);

    int min_ = 0;
    int max_ = 100;
    int page_step_ = 10;
    int tick_count_ = 0;
    int position_ = 0;
    bool dragging_ = false;
    Callback<void()> func_value_changed_;
};

} // namespace clan
