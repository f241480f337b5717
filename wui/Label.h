#pragma once
#include <string>

#include "wui/Color.h"
#include "wui/Widget.h"

namespace wui {

class Image;

// A text with an alignment, a font of the resource manager, a colour and an
// optional background colour or picture.
class Label : public Widget {
public:
    enum Alignment { AlignLeft = 0, AlignCenter = 1, AlignRight = 2, AlignJustify = 3, AlignLeftMiddle = 4,
                     AlignRightMiddle = 5 };

    explicit Label(Widget* parent);

    virtual void SetText(const std::string& text);
    void SetText(const char* text) { SetText(std::string(text ? text : "")); }
    std::string GetText() const { return text_; }
    void SetAlignment(int alignment);
    int GetAlignment() const { return alignment_; }
    void SetFontIndex(int index);
    int GetFontIndex() const { return fontIndex_; }
    void SetTextColor(Color color);
    Color GetTextColor() const { return textColor_; }
    void SetBackgroundColor(Color color);
    Color GetBackgroundColor() const { return backgroundColor_; }
    void SetBackgroundImage(Image* image);
    Image* GetBackgroundImage() const { return backgroundImage_; }
    Size GetPreferredSize() override;

    // DrawText flags of an alignment code, for drawing and for measuring.
    static unsigned DrawFlags(int alignment);
    static unsigned MeasureFlags(int alignment);

protected:
    // The background colour and picture, shared with the edit.
    void RenderBackground(XGraphics& g);
    void Render(XGraphics& g, const Rect& clip);

    int alignment_ = AlignLeft;
    std::string text_;
    int fontIndex_ = -1;
    Color textColor_ = 0;
    Color backgroundColor_ = NoColor;
    Image* backgroundImage_ = nullptr;
};

} // namespace wui
