#pragma once
#include "wui/Widget.h"

namespace wui {

class Image;

// A background picture and a progress picture whose visible part follows a
// value between a minimum and a maximum.
class ProgressBar : public Widget {
public:
    explicit ProgressBar(Widget* parent);

    void SetMinimum(int minimum);
    void SetMaximum(int maximum);
    void SetStepSize(int step);
    void SetBackgroundImage(Image* image);
    void SetProgressImage(Image* image);
    void SetHorizontal(bool on) { horizontal_ = on; }
    int GetMinimum() const { return minimum_; }
    int GetMaximum() const { return maximum_; }
    int GetStepSize() const { return stepSize_; }
    int GetValue() const { return value_; }
    bool IsHorizontal() const { return horizontal_; }
    Image* GetBackgroundImage() const { return backgroundImage_; }
    Image* GetProgressImage() const { return progressImage_; }

    // Where the progress picture goes in a w x h bar; empty when there is no
    // range to show progress in.
    Rect ProgressRect(int width, int height) const;

private:
    void Render(XGraphics& g, const Rect& clip);
    void ClampValue();

    bool horizontal_ = true;
    Image* backgroundImage_ = nullptr;
    Image* progressImage_ = nullptr;
    int minimum_ = 0;
    int maximum_ = 100;
    int stepSize_ = 1;
    int value_ = 0;
};

} // namespace wui
