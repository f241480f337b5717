#pragma once
#include <memory>
#include <string>

#include "wui/Color.h"
#include "wui/Widget.h"

namespace wui {

class CTxtWinHost;
class Image;
class ScrollBar;
class TextServices;

// The toolkit's text input with its own text engine behind a text host: input
// messages become the engine's window messages, and the engine draws into the
// host window's back buffer during the render pass.
class RichEdit : public Widget {
public:
    using NotifySignal = boost::signals2::signal<void(unsigned long code, void* record)>;

    // Results of SendTextMessage.
    enum Result { TextOk = 0, TextFalse = 1 };

    explicit RichEdit(Widget* parent);
    ~RichEdit() override;

    void SetGeometry(const Rect& rect) override;
    virtual int SendTextMessage(unsigned message, uintptr_t wParam, intptr_t lParam, intptr_t* result);
    virtual bool ViewChanged() { return true; }
    virtual void OnTxNotify(unsigned long code, void* record);

    // Makes the host and the engine; true at once when done before.
    bool Initialize();
    bool IsInitialised() const { return initialised_; }
    TextServices* GetTextServices() const;
    CTxtWinHost* GetHost() const { return host_.get(); }

    void SetWantTab(bool on) { wantTab_ = on; }
    void SetWantReturn(bool on) { wantReturn_ = on; }
    void SetRich(bool on);
    void SetReadOnly(bool on);
    void SetWordWrap(bool on);
    // Only before Initialize: the host's line mode is fixed from then on.
    void SetMultiLine(bool on);
    void SetAutoHorScroll(bool on);
    void SetHorScrollbar(bool on);
    void SetAutoVerScroll(bool on);
    void SetVerScrollbar(bool on);
    void SetTextColor(Color color);
    void SetFontIndex(int index);
    void SetLimitText(int limit);
    // Black counts as no background; the opacity is kept within 0..1.
    void SetBackground(Color color, float alpha);

    // UTF-8 text; a line break inside is a carriage return.
    std::string GetText();
    int GetTextLength(int flags = 0);
    void SetText(const std::string& text);
    void ReplaceSel(const char* text, bool canUndo);
    intptr_t SetSel(int start, int end);
    void SelectAll() { SetSel(0, -1); }
    bool SetAutoURLDetect(bool on);
    intptr_t SetEventMask(uint32_t mask);
    int GetLineCount();
    Point GetScrollPos();
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    void HomeUp();
    void EndDown();
    void LineLeft();
    void LineRight();
    void PageLeft();
    void PageRight();
    void HomeLeft();
    void EndRight();
    void SyncScrollBars();
    void EnableScrollBar(bool vertical, bool horizontal);
    Size GetNaturalSize(int width);
    Rect GetTextAreaRect() const;
    bool IsOverScrollBar(const Point& localPoint) const;

    bool IsRich() const { return rich_; }
    int GetLimitText() const { return limitText_; }
    Color GetBackgroundColor() const { return backgroundColor_; }
    float GetBackgroundAlpha() const { return backgroundAlpha_; }
    Color GetTextColor() const { return textColor_; }
    int GetFontIndex() const { return fontIndex_; }
    uint32_t GetStyle() const { return style_; }
    bool GetWantReturn() const { return wantReturn_; }
    bool GetWantTab() const { return wantTab_; }
    bool IsReadOnly() const { return readOnly_; }
    bool IsWordWrap() const { return wordWrap_; }
    bool GetAutoURLDetect() const { return autoURLDetect_; }
    int GetLineHeight() const { return lineHeight_; }
    ScrollBar* GetVerticalBar() const { return verticalBar_; }
    ScrollBar* GetHorizontalBar() const { return horizontalBar_; }
    NotifySignal& FuncNotify() { return *notifySignal_; }

    static constexpr int DefaultLimitText = 0x7FFF;

protected:
    virtual void OnRender(XGraphics& g, const Rect& clip);
    virtual void OnProcessMessage(Message& message);

private:
    void Scroll(unsigned message, int command);
    void StyleBit(uint32_t bits, bool on);
    // Turns an input event into the engine's message; false for events it
    // does not take.
    bool Convert(const InputEvent& e, unsigned& message, uintptr_t& wParam, intptr_t& lParam);
    ScrollBar* MakeBar(bool vertical);

    std::unique_ptr<CTxtWinHost> host_;
    bool wantTab_ = true;
    bool wantReturn_ = true;
    bool wantCtrlReturn_ = true;
    bool rich_ = true;
    bool readOnly_ = false;
    bool wordWrap_ = false;
    Color textColor_ = 0;
    Color backgroundColor_ = 0;
    float backgroundAlpha_ = 1.0f;
    int fontIndex_ = -1;
    int limitText_ = DefaultLimitText;
    uint32_t style_ = 0;
    bool initialised_ = false;
    int lineHeight_ = 0;
    bool charTyped_ = false;
    bool autoURLDetect_ = false;
    // The keyboard state of the event being converted.
    bool shiftDown_ = false;
    bool ctrlDown_ = false;
    ScrollBar* verticalBar_ = nullptr;
    ScrollBar* horizontalBar_ = nullptr;
    Image* horizontalBarImage_ = nullptr;
    Image* verticalBarImage_ = nullptr;
    SharedSignal<NotifySignal> notifySignal_;
};

} // namespace wui
