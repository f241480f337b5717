/*
 * Declares Panel, a widget that only paints a background image or colour and asks for no space of
 * its own.
 */
#pragma once
#include "wui/Color.h"
#include "wui/Widget.h"

namespace wui {

class Scale9Image;

// Paints a nine-slice picture, or a plain or rounded colour, behind its children.
class Panel : public Widget {
public:
    explicit Panel(Widget* parent);

    // The image is not owned. Unlike SetRoundCornerSize, neither this setter nor
    // SetBackgroundColor requests a repaint.
    void SetBackgroundImage(Scale9Image* image) { backgroundImage_ = image; }
    Scale9Image* GetBackgroundImage() const { return backgroundImage_; }
    void SetBackgroundColor(Color color) { backgroundColor_ = color; }
    Color GetBackgroundColor() const { return backgroundColor_; }
    void SetRoundCornerSize(const Size& size);
    Size GetRoundCornerSize() const { return roundCornerSize_; }
    // A zero preferred size leaves the panel's size to the layout.
    Size GetPreferredSize() override { return Size(0, 0); }

private:
    void Render(XGraphics& g, const Rect& clip);

    Scale9Image* backgroundImage_ = nullptr;
    // NoColor, together with no image, makes Render draw nothing.
    Color backgroundColor_ = NoColor;
    Size roundCornerSize_{0, 0};
};

} // namespace wui
