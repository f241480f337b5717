#pragma once
#include "clan/GUIComponent.h"

namespace clan {

// A horizontal bar filled in proportion to its position in [min, max] (type
// name "progressbar"). It shows; it takes no input.
//
//   layout attribute | meaning
//   min, max         | range (0 and 100 when missing)
//   position         | start position (clamped)
//   step             | the amount step_position adds (10 when missing)
class ProgressBar : public GUIComponent {
public:
    explicit ProgressBar(GUIComponent* parent);
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find ProgressBar named item: %1".
    static ProgressBar* get_named_item(GUIComponent* reference, const std::string& id);

    // A max below min is raised to min; the position is clamped again.
    void set_range(int min, int max);
    void set_min(int value) { set_range(value, max_ < value ? value : max_); }
    void set_max(int value) { set_range(min_ > value ? value : min_, value); }
    void set_position(int value);
    void set_step_size(int step) { step_ = step; }
    // Adds the step (clamped).
    void step_position();
    int get_min() const { return min_; }
    int get_max() const { return max_; }
    int get_position() const { return position_; }
    int get_step_size() const { return step_; }
    // The filled part in pixels of the bar's inner width.
    int get_fill_width() const;

private:
    void on_render(Canvas& canvas, const Rect& clip);

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int step_ = 10;
};

} // namespace clan
