/*
 * Paints a panel's background from the widget's render signal. A nine-slice image, when one is
 * set, fills the whole widget. Otherwise a background colour other than NoColor fills it, with
 * rounded corners when either corner dimension is non-zero.
 */
#include "wui/Panel.h"

#include "wui/Scale9Image.h"
#include "wui/XGraphics.h"

namespace wui {

Panel::Panel(Widget* parent) : Widget(parent)
{
    SetTypeName("Panel");
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { Render(g, clip); });
}

void Panel::SetRoundCornerSize(const Size& size)
{
    // An unchanged size returns early, which avoids a repaint.
    if (!(size != roundCornerSize_))
        return;
    roundCornerSize_ = size;
    RequestRepaint();
}

void Panel::Render(XGraphics& g, const Rect&)
{
    // The image takes precedence, so the colour and corner size are ignored while an image is set.
    if (backgroundImage_) {
        g.DrawScale9(backgroundImage_, 0, 0, GetWidth(), GetHeight());
    } else if (backgroundColor_ != NoColor) {
        if (roundCornerSize_.width != 0 || roundCornerSize_.height != 0)
            g.FillRoundRect(GetLocalRect(), roundCornerSize_.width, roundCornerSize_.height, backgroundColor_);
        else
            g.FillRect(GetLocalRect(), backgroundColor_);
    }
}

} // namespace wui
