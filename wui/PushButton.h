/*
 * Declares the push button: its caption, font, colours, image strip, state layout and clicked
 * signal. The protected state is there for subclasses to read in their own Render, OnMessage and
 * OnEnableChanged overrides.
 */
#pragma once
#include <string>

#include "wui/Color.h"
#include "wui/Widget.h"

namespace wui {

class Image;

// A click button drawn from an image strip whose frames show its states, with
// an optional caption and background fill.
class PushButton : public Widget {
public:
    using ClickedSignal = boost::signals2::signal<void()>;

    // How many frames the strip holds, by layout code.
    enum StateLayout { OneFrame = 0, ThreeFrames = 1, FourFrames = 2, FiveFrames = 3 };

    explicit PushButton(Widget* parent);
    ~PushButton() override;

    Size GetPreferredSize() override;
    void SetGeometry(const Rect& rect) override;

    void SetText(const std::string& text);
    const std::string& GetText() const { return text_; }
    void SetTextColor(Color color);
    Color GetTextColor() const { return textColor_; }
    void SetFontIndex(int index);
    int GetFontIndex() const { return fontIndex_; }
    void SetUseHandCursor(bool on) { useHandCursor_ = on; }
    bool GetUseHandCursor() const { return useHandCursor_; }
    void SetBackgroundImage(Image* image);
    Image* GetBackgroundImage() const { return backgroundImage_; }
    void SetStateLayout(int layout);
    int GetStateLayout() const { return stateLayout_; }
    void SetBackgroundColor(Color color);
    Color GetBackgroundColor() const { return backgroundColor_; }
    void SetRoundCornerSize(const Size& size);
    Size GetRoundCornerSize() const { return roundCornerSize_; }
    bool IsPressed() const { return pressed_; }
    bool IsHot() const { return hot_; }
    // Emitted on the release that ends an activating press.
    ClickedSignal& FuncClicked() { return *clicked_; }

    // The frame the strip shows now.
    virtual int CurrentFrame();
    int FrameCount() const;

protected:
    virtual void Render(XGraphics& g, const Rect& clip);
    virtual void OnMessage(Message& message);
    virtual void OnEnableChanged();
    void ResizeToPreferred();

    std::string text_;
    Image* backgroundImage_ = nullptr;
    // A StateLayout code, kept in 0..3 by SetStateLayout because FrameCount indexes a four-entry
    // table.
    int stateLayout_ = OneFrame;
    // Passed to ValueParser's ToFont when the caption is drawn.
    int fontIndex_ = -1;
    Color textColor_ = 0;
    // NoColor means no fill is drawn behind the image.
    Color backgroundColor_ = NoColor;
    // 0 by 0 fills a plain rectangle; any other size gives the corner ellipse for FillRoundRect.
    Size roundCornerSize_{0, 0};
    bool useHandCursor_ = false;
    // Set by an activating press, cleared by release, pointer exit or an enable change.
    bool pressed_ = false;
    bool hot_ = false;
    // Cleared by SetGeometry; while it is set, image and layout changes resize the button to one
    // frame.
    bool autoSize_ = true;
    SharedSignal<ClickedSignal> clicked_;
    boost::signals2::connection renderConnection_;
};

} // namespace wui
