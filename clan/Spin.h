#pragma once
#include "clan/GUIComponent.h"

namespace clan {

// A number with an up and a down button at its right (type name "spin").
// The value stays in [min, max]; the buttons, Up/Down and the wheel move it
// by the step, Page Up/Down by ten steps, Home/End to the ends.
//
//   layout attribute | meaning
//   min, max         | range (0 and 100 when missing)
//   step             | step (1 when missing)
//   value            | start value (clamped)
class Spin : public GUIComponent {
public:
    explicit Spin(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find Spin named item: %1".
    static Spin* get_named_item(GUIComponent* reference, const std::string& id);

    // A max below min is raised to min; the value is clamped again.
    void set_ranges(int min, int max);
    void set_step_size(int step) { step_ = step; }
    void set_value(int value);
    int get_min() const { return min_; }
    int get_max() const { return max_; }
    int get_step_size() const { return step_; }
    int get_value() const { return value_; }

    Rect get_up_button() const;
    Rect get_down_button() const;

    float get_preferred_content_width() const override;
    float get_preferred_content_height(float width) const override;

    // Fired when the user changes the value (not by set_value).
    Callback<void()>& func_value_changed() { return func_value_changed_; }

private:
    void on_render(Canvas& canvas, const Rect& clip);
    void on_message(GUIMessage& msg);
    void user_set(long long value);

    int min_ = 0;
    int max_ = 100;
    int step_ = 1;
    int value_ = 0;
    Callback<void()> func_value_changed_;
};

} // namespace clan
