/*
 * Declares a layout whose children live in an inner container that the view's own scroll bars and
 * the mouse wheel move beneath a fixed viewport.
 */
#pragma once
#include "wui/Layout.h"

namespace wui {

class Image;
class Message;
class ScrollBar;

// CreateScrollBars makes a vertical bar unless ScrollHorizontal and a horizontal one unless
// ScrollVertical, so ScrollBoth0 and ScrollBoth get the same bars.
enum ScrollDirection { ScrollBoth0 = 0, ScrollVertical = 1, ScrollHorizontal = 2, ScrollBoth = 3 };

// Shows content larger than itself: an inner container that grows to its
// children and is moved to negative offsets by the bars or the wheel.
class ScrollView : public Layout {
public:
    explicit ScrollView(Widget* parent = nullptr);
    ~ScrollView() override;

    void AddChild(Widget* child) override;
    void DeleteChild(Widget* child) override;
    void SetGeometry(const Rect& rect) override;
    void SetLayoutType(int type) override;
    int GetLayoutType() const override;
    void SetDirty(bool dirty) override;
    void DoLayout() override;

    virtual void SetDirection(int direction);
    virtual void CreateScrollBars();
    virtual void DeleteScrollBars();

    int GetDirection() const { return direction_; }
    void SetScrollBarEnable(bool enable);
    bool IsScrollBarEnabled() const { return scrollBarEnable_; }
    void SetScrollBarWidth(int width);
    int GetScrollBarWidth() const { return scrollBarWidth_; }
    void SetVerticalScrollBarImage(Image* image);
    void SetHorizontalScrollBarImage(Image* image);
    void SetInnerContainerSize(const Size& size);
    void SetInnerContainerGeometry(const Rect& rect);
    Size GetViewportSize();
    void SetViewportSize(const Size& size);

    Layout* GetInnerContainer() const { return inner_; }
    ScrollBar* GetVerticalBar() const { return verticalBar_; }
    ScrollBar* GetHorizontalBar() const { return horizontalBar_; }

private:
    void UpdateVerticalBar();
    void UpdateHorizontalBar();
    void OnScroll();
    void OnMessage(Message& message);
    ScrollBar* MakeBar(bool vertical);

    Layout* inner_ = nullptr;
    // Defaults to vertical, so a new view starts with only a vertical bar.
    int direction_ = ScrollVertical;
    bool scrollBarEnable_ = true;
    ScrollBar* verticalBar_ = nullptr;
    ScrollBar* horizontalBar_ = nullptr;
    // Zero on both sides means not yet set; GetViewportSize then uses the widget's size.
    Size viewportSize_;
    // Starts at zero, and SetScrollBarWidth refuses zero, so the bars stay zero wide until a width
    // is set.
    int scrollBarWidth_ = 0;
    // Set by anything that can change the bars' layout; DoLayout recomputes the bars and clears
    // it.
    bool barsDirty_ = false;
};

} // namespace wui
