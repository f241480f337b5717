/*
 * Declares GridView, a widget that scrolls one GridLayout inside itself, with optional vertical
 * and horizontal bars. Grid settings are forwarded to the layout, and bar placement waits for the
 * next paint.
 */
#pragma once
#include "wui/Color.h"
#include "wui/Widget.h"

namespace wui {

class GridLayout;
class Image;
class Message;
class ScrollBar;

// A scrollable view around one grid layout: content children go to the grid,
// and two bars appear when the grid is larger than the view.
class GridView : public Widget {
public:
    // Each wheel notch scrolls by this many of the vertical bar's line steps.
    static constexpr int WheelStepLines = 10;

    explicit GridView(Widget* parent = nullptr);
    ~GridView() override;

    void AddChild(Widget* child) override;
    void DeleteChild(Widget* child) override;
    void SetGeometry(const Rect& rect) override;
    virtual void DeleteScrollBars();

    void SetBackgroundColor(Color color);
    Color GetBackgroundColor() const { return backgroundColor_; }
    void SetBackgroundImage(Image* image);
    Image* GetBackgroundImage() const { return backgroundImage_; }
    void SetContainerBackgroundColor(Color color);
    void SetContainerBackgroundImage(Image* image);
    void SetColumn(int n);
    void SetRow(int n);
    void SetElementSize(const Size& size);
    void SetGapValue(const Size& gap);
    void SetScrollBarEnable(bool enable);
    bool IsScrollBarEnabled() const { return scrollBarEnable_; }
    void SetScrollBarWidth(int width);
    int GetScrollBarWidth() const { return scrollBarWidth_; }
    void SetVerticalScrollBarImage(Image* image);
    void SetHorizontalScrollBarImage(Image* image);
    // While both sides are zero it fills itself from the view size on first use, which is why it
    // is not const.
    Size GetViewportSize();
    void SetViewportSize(const Size& size);
    void CreateScrollBars();

    GridLayout* GetGrid() const { return grid_; }
    ScrollBar* GetVerticalBar() const { return verticalBar_; }
    ScrollBar* GetHorizontalBar() const { return horizontalBar_; }

private:
    void GridChanged();
    ScrollBar* MakeBar(bool vertical);
    void UpdateVerticalBar();
    void UpdateHorizontalBar();
    void OnScroll();
    void OnRender(XGraphics& g, const Rect& clip);
    void OnMessage(Message& message);

    GridLayout* grid_ = nullptr;
    Color backgroundColor_ = 0xFFFFFF;
    Image* backgroundImage_ = nullptr;
    // Set by anything that can change the grid or view extent; OnRender recomputes both bars and
    // then clears it.
    bool barsDirty_ = false;
    bool scrollBarEnable_ = true;
    ScrollBar* verticalBar_ = nullptr;
    ScrollBar* horizontalBar_ = nullptr;
    // The part of the view not covered by shown bars.
    Size viewportSize_;
    // Zero until set, so the bars take no room until a width is given.
    int scrollBarWidth_ = 0;
};

} // namespace wui
