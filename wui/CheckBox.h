#pragma once
#include "wui/PushButton.h"

namespace wui {

// A push button that toggles a checked state; its strip alternates unchecked
// and checked frames, and its caption sits beside the picture.
class CheckBox : public PushButton {
public:
    using CheckSignal = boost::signals2::signal<void(bool)>;

    explicit CheckBox(Widget* parent);
    ~CheckBox() override;

    Size GetPreferredSize() override;
    virtual void SetChecked(bool checked);
    bool IsChecked() const { return checked_; }
    CheckSignal& FuncCheckChanged() { return *checkChanged_; }
    int CurrentFrame() override;

    // Gap between picture and caption: drawn, and as measured.
    static constexpr int CaptionGap = 5;
    static constexpr int MeasuredGap = 2;

protected:
    void Render(XGraphics& g, const Rect& clip) override;
    int FramesPerState() const { return stateLayout_ + 1; }

    bool checked_ = false;
    SharedSignal<CheckSignal> checkChanged_;
};

} // namespace wui
