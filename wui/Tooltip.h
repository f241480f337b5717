/*
 * Declares the tooltip widget and the rounded-corner region helper used for shaped windows.
 */
#pragma once
#include <memory>

#include "wui/Color.h"
#include "wui/Font.h"
#include "wui/Timer.h"
#include "wui/Widget.h"

namespace wui {

class Scale9Image;

// A small top-level window showing a widget's tooltip text near the pointer.
class Tooltip : public Widget {
public:
    // SetShapeMode ignores 0, so ShapeNone can only be the initial mode; SetCornerSize and
    // SetBackgroundImage select the other two modes themselves.
    enum ShapeMode { ShapeNone = 0, ShapeImage = 1, ShapeRound = 2 };

    Tooltip();
    ~Tooltip() override;

    void SetTooltipText(const std::string& text) override;
    void ProcessMessage(Message& message) override;

    void SetFont(const std::string& face, int height, bool bold, bool underline, bool italic);
    void SetPadding(int width, int height);
    void SetPadding(const Size& padding) { SetPadding(padding.width, padding.height); }
    void MoveTo(const Point& screenPoint);
    void ShowAt(const Point& screenPoint, int delayMs);
    int GetShowDelay() const { return showDelay_; }

    void SetTextColor(Color c) { textColor_ = c; }
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }
    void SetFontIndex(int index) { fontIndex_ = index; }
    void SetCornerSize(int width, int height);
    void SetShapeMode(int mode);
    void SetBackgroundImage(Scale9Image* image);

    Color GetTextColor() const { return textColor_; }
    Color GetBackgroundColor() const { return backgroundColor_; }
    Color GetBorderColor() const { return borderColor_; }
    int GetFontIndex() const { return fontIndex_; }
    Size GetPadding() const { return padding_; }
    Size GetCornerSize() const { return cornerSize_; }
    int GetShapeMode() const { return shapeMode_; }
    bool IsShaped() const { return shaped_; }
    Scale9Image* GetBackgroundImage() const { return backgroundImage_; }

    static constexpr Color DefaultBorderColor = 0xAB9806;

private:
    void OnRender(XGraphics& g, const Rect& rect);
    void OnResized();
    Font* FontInUse();

    Timer timer_;
    int showDelay_ = -1;
    Color backgroundColor_ = 0xFFFFFF;
    Color borderColor_ = DefaultBorderColor;
    int borderWidth_ = 1;
    // -1 selects font_; any other value indexes the resource manager's fonts.
    int fontIndex_ = -1;
    Color textColor_ = 0;
    // Added on every side: by default 10 pixels on the left and right and 5 above and below.
    Size padding_{10, 5};
    std::unique_ptr<Font> font_;
    // Set by SetCornerSize or SetBackgroundImage and never cleared; OnResized reshapes the window
    // only while it is set.
    bool shaped_ = false;
    Scale9Image* backgroundImage_ = nullptr;
    Size cornerSize_{0, 0};
    int shapeMode_ = ShapeNone;
};

// The region of a rounded window of the client size, with corner cut-outs
// shaped by the ellipse (rx, ry); shared by windows and tooltips.
class Region;
// Returns just the 2rx by 2ry rounded box when both width and height are below twice the radii.
Region RoundCornerRegion(int width, int height, int rx, int ry);

} // namespace wui
