#pragma once
#include <memory>

#include "wui/Widget.h"

namespace wui {

class Image;
class Timer;

// The offset (0 or below) of content of a length inside a view of another,
// moved as little as needed to leave no gap at either end.
inline int ClampScrollOffset(int offset, int contentLength, int viewLength)
{
    int lowest = contentLength > viewLength ? viewLength - contentLength : 0;
    return offset > 0 ? 0 : offset < lowest ? lowest : offset;
}

// Shows and edits a scroll position within a range: two step buttons, a track
// and a thumb sized by the page, all cut from one skin image of 5 x 4 cells.
// Holding a button or the track repeats the step every 100 ms.
class ScrollBar : public Widget {
public:
    using ScrollSignal = boost::signals2::signal<void()>;

    enum Part { PartNone = 0, PartButtonDecrement = 1, PartButtonIncrement = 2, PartTrackDecrement = 3,
                PartTrackIncrement = 4, PartThumb = 5 };
    static constexpr int RepeatMs = 100;
    static constexpr int MinThumb = 20;
    // How far outside the bar a dragged thumb snaps back.
    static constexpr int DragSnapDistance = 100;

    // Side of a cell of the toolkit's own skin.
    static constexpr int DefaultSkinCell = 20;
    // The toolkit's own skin, for bars that no layout gives one; never null.
    static Image* DefaultSkin();

    explicit ScrollBar(Widget* parent);
    ~ScrollBar() override;

    Size GetPreferredSize() override;

    void SetVertical() { vertical_ = true; }
    void SetHorizontal() { vertical_ = false; }
    bool IsVertical() const { return vertical_; }
    bool IsHorizontal() const { return !vertical_; }
    void SetVerticalImage(Image* image) { verticalImage_ = image; }
    void SetHorizontalImage(Image* image) { horizontalImage_ = image; }
    float GetPosition() const { return position_; }
    float GetLineStep() const { return lineStep_; }
    int GetMin() const { return min_; }
    int GetMax() const { return max_; }
    int GetPageStep() const { return pageStep_; }
    // Throws std::runtime_error "ScrollBar ranges out of bounds!" on bad values.
    void SetRanges(int minimum, int maximum, float lineStep, int pageStep);
    void CalculateRanges(int viewSize, int totalSize);
    void SetPosition(float position);
    bool IsShown() const;

    int GetMouseDownMode() const { return mouseDownMode_; }
    const Timer& GetRepeatTimer() const { return *repeatTimer_; }
    int GetHotPart() const { return hotPart_; }
    Rect GetPartRect(int part) const;

    ScrollSignal& FuncScroll() { return *scroll_; }
    ScrollSignal& FuncScrollMin() { return *scrollMin_; }
    ScrollSignal& FuncScrollMax() { return *scrollMax_; }
    ScrollSignal& FuncScrollLineDecrement() { return *lineDecrement_; }
    ScrollSignal& FuncScrollLineIncrement() { return *lineIncrement_; }
    ScrollSignal& FuncScrollPageDecrement() { return *pageDecrement_; }
    ScrollSignal& FuncScrollPageIncrement() { return *pageIncrement_; }
    ScrollSignal& FuncScrollThumbRelease() { return *thumbRelease_; }
    ScrollSignal& FuncScrollThumbTrack() { return *thumbTrack_; }
    ScrollSignal& FuncScrollEnd() { return *scrollEnd_; }

protected:
    virtual void OnRender(XGraphics& g, const Rect& clip);
    virtual void OnProcessMessage(Message& message);
    virtual void OnEnableChanged() {}
    virtual void OnResized();

private:
    using SignalPtr = SharedSignal<ScrollSignal>;

    Image* CurrentImage() const { return vertical_ ? verticalImage_ : horizontalImage_; }
    bool UpdatePartPositions();
    int CalculateThumbSize(int track) const;
    int CalculateThumbPosition(int thumb, int track) const;
    void ClampPosition();
    void InvokeScrollEvent(const SignalPtr* signal);
    void LineStep(bool increment);
    void PageStep(bool increment);
    int PartAt(const Point& p) const;
    void OnMouseMove(const Point& p);
    void OnMouseLButtonDown(const Point& p);
    void OnMouseLButtonUp();
    void OnMouseLeave();
    void OnTimerExpired();
    void DrawCell(XGraphics& g, int column, int row, const Rect& dest, const Rect* clip);

    bool vertical_ = false;
    int min_ = 0;
    int max_ = 1;
    int pageStep_ = 10;
    float lineStep_ = 1.0f;
    float position_ = 0;
    int mouseDownMode_ = PartNone;
    int hotPart_ = PartNone;
    int thumbStartPosition_ = 0;
    Point dragStart_;
    int thumbStartPixel_ = 0;
    std::unique_ptr<Timer> repeatTimer_;
    int lastStepSize_ = 0;
    const SignalPtr* lastStepSignal_ = nullptr;
    Rect rectButtonDecrement_;
    Rect rectTrackDecrement_;
    Rect rectThumb_;
    Rect rectTrackIncrement_;
    Rect rectButtonIncrement_;
    Image* horizontalImage_ = nullptr;
    Image* verticalImage_ = nullptr;
    SignalPtr scroll_;
    SignalPtr scrollMin_;
    SignalPtr scrollMax_;
    SignalPtr lineDecrement_;
    SignalPtr lineIncrement_;
    SignalPtr pageDecrement_;
    SignalPtr pageIncrement_;
    SignalPtr thumbRelease_;
    SignalPtr thumbTrack_;
    SignalPtr scrollEnd_;
};

} // namespace wui
