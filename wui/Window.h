/*
 * Declares the decorated top-level window. Most setters only store a value and request no repaint.
 * The stored values are read later: at paint time by OnRender and Render, by OnMessage for
 * dragging and the close button, and by ApplyRegion on resize to shape the host window.
 * decorations_ and unowned_ are fixed at construction and decide whether the caption, the close
 * button and shaping take part at all.
 */
#pragma once
#include "wui/Color.h"
#include "wui/Widget.h"

namespace wui {

class Image;
class Scale9Image;

// The top-level widget application windows derive from: background, caption
// text, close button, dragging by the caption and a shaped region.
class Window : public Widget {
public:
    // Selects how ApplyRegion cuts the host window's shape; stored as an int.
    enum RegionMode { RegionNone = 0, RegionMagentaCorners = 1, RegionRound = 2, RegionAlphaCorners = 3,
                      RegionImage = 4 };
    // AnchorNone leaves the button where SetCloseButtonPosition put it.
    enum CloseAnchor { AnchorNone = 0, AnchorTopLeft = 1, AnchorTopRight = 2 };

    Window(const WindowDescription& description, Widget* owner);
    ~Window() override;

    // Reports no content size to layouts.
    Size GetPreferredSize() override { return Size(0, 0); }
    // Called by OnRender after the background; the base draws the caption text and the close
    // button.
    virtual void Render(XGraphics& g, const Rect& clip);

    void SetCaptionText(const std::string& text) { captionText_ = text; }
    const std::string& GetCaptionText() const { return captionText_; }
    void SetCaptionHeight(int height) { captionHeight_ = height; }
    int GetCaptionHeight() const { return captionHeight_; }
    void SetDraggable(bool on) { draggable_ = on; }
    bool IsDraggable() const { return draggable_; }
    bool IsDragging() const { return dragging_; }
    void SetBackgroundImage(Scale9Image* image) { backgroundImage_ = image; }
    Scale9Image* GetBackgroundImage() const { return backgroundImage_; }
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }
    Color GetBackgroundColor() const { return backgroundColor_; }
    void SetTextColor(Color c) { captionTextColor_ = c; }
    Color GetTextColor() const { return captionTextColor_; }
    void SetCaptionColor(Color c) { captionColor_ = c; }
    Color GetCaptionColor() const { return captionColor_; }
    void SetCaptionFontIndex(int index) { captionFontIndex_ = index; }
    void SetCloseButtonImage(Image* image);
    // Frame mode: 1, 2 or 3 split the image into 2, 3 or 4 frames; any other value shows it whole.
    void SetCloseButtonState(int frameMode) { closeFrameMode_ = frameMode; }
    int GetCloseButtonState() const { return closeFrameMode_; }
    void SetCloseButtonPosition(const Point& p);
    void SetCloseButtonAnchor(int mode, int offset1, int offset2);
    // Placed and narrowed during Render, in local coordinates.
    Rect GetCloseRect() const { return closeRect_; }
    bool IsCloseHot() const { return closeHot_; }
    bool IsClosePressed() const { return closePressed_; }
    // Neither flag reshapes the window by itself; the change shows at the next ApplyRegion.
    void SetRegionEnabled(bool on) { regionEnabled_ = on; }
    bool IsRegionEnabled() const { return regionEnabled_; }
    void SetRegionMode(int mode) { regionMode_ = mode; }
    int GetRegionMode() const { return regionMode_; }
    void SetRoundCornerSize(const Size& size);
    Size GetRoundCornerSize() const { return cornerSize_; }
    void SetEnableAltF4(bool on);
    bool HasDecorations() const { return decorations_; }
    void BringToFront();

    void ApplyRegion();

protected:
    void OnMessage(Message& message);
    void OnRender(XGraphics& g, const Rect& clip);
    void HandleDrag(Message& message);

private:
    void ApplyCornerRegion(bool magenta);
    void ApplyImageRegion();

    std::string captionText_;
    int captionFontIndex_ = 0;
    Color captionTextColor_ = 0;
    Color backgroundColor_ = 0;
    Color captionColor_ = 0;
    // Fixed at construction; false for child windows.
    bool decorations_;
    bool dragging_ = false;
    bool draggable_ = false;
    // Local point of the press that started the drag.
    Point dragStart_;
    int captionHeight_ = 0;
    Rect closeRect_;
    bool closePressed_ = false;
    bool closeHot_ = false;
    int closeAnchor_ = AnchorNone;
    int closeOffset1_ = 0;
    int closeOffset2_ = 0;
    Image* closeImage_ = nullptr;
    int closeFrameMode_ = 0;
    Scale9Image* backgroundImage_ = nullptr;
    bool regionEnabled_ = false;
    // Only windows created without an owner are shaped.
    bool unowned_;
    Size cornerSize_{0, 0};
    int regionMode_ = RegionNone;
};

} // namespace wui
