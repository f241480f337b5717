/*
 * Renders a progress bar from the widget's render signal. The background image fills the bar, and
 * the progress image fills the part that ProgressRect computes from the value's place in the
 * range. When the value has reached the maximum, the progress image is also drawn over the whole
 * bar. The range setters clamp the value and request a repaint.
 */
#include "wui/ProgressBar.h"

#include "wui/Image.h"
#include "wui/XGraphics.h"

namespace wui {

ProgressBar::ProgressBar(Widget* parent) : Widget(parent)
{
    SetTypeName("ProgressBar");
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { Render(g, clip); });
    // The connected handler does nothing with the message.
    FuncProcessMessage().connect([](Message&) {});
}

// When the minimum exceeds the maximum, the second test wins. For example, with minimum 50,
// maximum 10 and value 0, the value becomes 50 and then 10.
void ProgressBar::ClampValue()
{
    if (value_ < minimum_)
        value_ = minimum_;
    if (value_ > maximum_)
        value_ = maximum_;
}

void ProgressBar::SetMinimum(int minimum)
{
    minimum_ = minimum;
    ClampValue();
    RequestRepaint();
}

void ProgressBar::SetMaximum(int maximum)
{
    maximum_ = maximum;
    ClampValue();
    RequestRepaint();
}

void ProgressBar::SetStepSize(int step)
{
    stepSize_ = step;
    RequestRepaint();
}

void ProgressBar::SetBackgroundImage(Image* image)
{
    backgroundImage_ = image;
    RequestRepaint();
}

void ProgressBar::SetProgressImage(Image* image)
{
    progressImage_ = image;
    RequestRepaint();
}

// For example, a horizontal bar with minimum 0, maximum 100 and value 25 at width 200 gives width
// 25*200/100 = 50. A vertical bar at height 80 gives top (100-25)*80/100 = 60, so progress fills
// from the bottom.
Rect ProgressBar::ProgressRect(int width, int height) const
{
    // Sixty-four bits: value and size from a file may be large.
    const long long range = static_cast<long long>(maximum_) - minimum_;
    // A zero or negative range returns an empty Rect, which also avoids dividing by zero.
    if (range <= 0)
        return Rect();
    if (horizontal_)
        return Rect(0, 0, static_cast<int>((static_cast<long long>(value_) - minimum_) * width / range), height);
    int top = static_cast<int>((static_cast<long long>(maximum_) - value_) * height / range);
    return Rect(0, top, width, height);
}

void ProgressBar::Render(XGraphics& g, const Rect&)
{
    const int w = GetWidth(), h = GetHeight();
    if (backgroundImage_ && backgroundImage_->IsValid())
        g.DrawImage(backgroundImage_, Rect(0, 0, w, h), nullptr, false);
    Rect progress = ProgressRect(w, h);
    // An empty rectangle, or a missing or invalid image, skips the progress drawing.
    if (progressImage_ && progressImage_->IsValid() && progress.width > 0 && progress.height > 0)
        g.DrawImage(progressImage_, progress, nullptr, false);
    // With no range there is no progress to show, full or not.
    if (maximum_ > minimum_ && value_ >= maximum_ && progressImage_ && progressImage_->IsValid())
        g.DrawImage(progressImage_, Rect(0, 0, w, h), nullptr, false);
}

} // namespace wui
