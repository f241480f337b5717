/*
 * Draws a text in the widget's own rectangle over an optional fill colour and unscaled picture,
 * and measures that text for the preferred size. Each setter stores its value, and a changed value
 * asks for a repaint. The font index is resolved through the value parser at every paint and every
 * measure.
 */
#include "wui/Label.h"

#include "wui/DrawTextFormat.h"
#include "wui/Image.h"
#include "wui/ValueParser.h"
#include "wui/XGraphics.h"

namespace wui {

Label::Label(Widget* parent) : Widget(parent)
{
    SetTypeName("Label");
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { Render(g, clip); });
}

// Word breaking is always on. Justify adds single-line and vertical centring, so it draws like a
// centred middle line, and unknown codes draw left-aligned.
unsigned Label::DrawFlags(int alignment)
{
    const unsigned base = DT_EDITCONTROL | DT_WORDBREAK;
    switch (alignment) {
    case AlignCenter: return base | DT_CENTER;
    case AlignRight: return base | DT_RIGHT;
    case AlignJustify: return base | DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    case AlignLeftMiddle: return base | DT_SINGLELINE | DT_VCENTER;
    case AlignRightMiddle: return base | DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
    default: return base;
    }
}

// These are the drawing bits without DT_EDITCONTROL and DT_WORDBREAK, and Justify also drops the
// single-line bit here.
unsigned Label::MeasureFlags(int alignment)
{
    switch (alignment) {
    case AlignCenter: return DT_CENTER;
    case AlignRight: return DT_RIGHT;
    case AlignJustify: return DT_CENTER | DT_VCENTER;
    case AlignLeftMiddle: return DT_SINGLELINE | DT_VCENTER;
    case AlignRightMiddle: return DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
    default: return 0;
    }
}

void Label::SetText(const std::string& text)
{
    text_ = text;
    RequestRepaint();
}

void Label::SetAlignment(int alignment)
{
    // An unchanged alignment costs no repaint, whereas text, font and text colour repaint even
    // when the value is the same.
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    RequestRepaint();
}

void Label::SetFontIndex(int index)
{
    fontIndex_ = index;
    RequestRepaint();
}

void Label::SetTextColor(Color color)
{
    textColor_ = color;
    RequestRepaint();
}

void Label::SetBackgroundColor(Color color)
{
    if (color == backgroundColor_)
        return;
    backgroundColor_ = color;
    RequestRepaint();
}

void Label::SetBackgroundImage(Image* image)
{
    backgroundImage_ = image;
    RequestRepaint();
}

void Label::RenderBackground(XGraphics& g)
{
    // The picture is drawn on top of the fill at its own size, without stretching.
    if (backgroundColor_ != NoColor)
        g.FillRect(GetLocalRect(), backgroundColor_);
    if (backgroundImage_ && backgroundImage_->IsValid())
        g.DrawImage(backgroundImage_, 0, 0);
}

void Label::Render(XGraphics& g, const Rect&)
{
    RenderBackground(g);
    Rect r = GetLocalRect();
    g.DrawText(text_, r, ValueParser::Instance().ToFont(fontIndex_), textColor_, DrawFlags(alignment_));
}

Size Label::GetPreferredSize()
{
    // With no text, the size is that of the background picture when it is valid, and zero
    // otherwise, so a fill colour alone gives no size.
    if (text_.empty()) {
        if (backgroundImage_ && backgroundImage_->IsValid())
            return Size(backgroundImage_->GetWidth(), backgroundImage_->GetHeight());
        return Size(0, 0);
    }
    Rect r;
    // DT_CALCRECT makes DrawText write the text's extent into r without drawing anything.
    NullGraphics().DrawText(text_, r, ValueParser::Instance().ToFont(fontIndex_), textColor_,
                            MeasureFlags(alignment_) | DT_CALCRECT);
    return Size(r.width, r.height);
}

} // namespace wui
