#pragma once
#include <memory>

#include "wui/TextHost.h"

namespace wui {

class Font;
class RichEdit;
class TextServices;

// The text host of a rich edit: gives the engine the widget's rectangle,
// formats and styles, and turns the engine's requests (repaints, focus,
// capture, scroll bars, notifications) into the widget's own operations.
class CTxtWinHost : public TextHost {
public:
    CTxtWinHost();
    ~CTxtWinHost() override;

    // Sets up the formats from the owner and makes the engine; createStyle is
    // the owner's style word.
    bool Init(RichEdit* owner, uint32_t createStyle);
    TextServices* GetServices() const { return services_.get(); }

    void SetWordWrap(bool on);
    void SetReadOnly(bool on);
    void SetRichTextFlag(bool on);
    // autoScroll: the automatic-scroll style, else the scroll-bar style.
    void SetHorizontalScroll(bool on, bool autoScroll);
    void SetVerticalScroll(bool on, bool autoScroll);
    // Effects are only added, never taken away.
    void SetFont(Font* font);
    void SetColor(Color color);
    void SetMaxLength(int length);
    void SetClientRect(const Rect& rect);
    void SetTransparent(bool on);
    void OnTxInPlaceActivate();
    Rect GetControlRect() const { return clientRect_; }
    uint32_t GetStyle() const { return style_; }
    bool IsWordWrap() const { return wordWrap_; }
    bool IsRichText() const { return richText_; }
    bool IsCaptured() const { return captured_; }

    static constexpr int DefaultMaxLength = 32767;

    Rect TxGetClientRect() override { return clientRect_; }
    void TxInvalidateRect(const Rect* rect) override;
    void TxViewChange() override;
    bool TxShowScrollBar(int bar, bool show) override;
    bool TxEnableScrollBar(int bars, int arrows) override;
    bool TxSetScrollRange(int bar, int minimum, int maximum) override;
    bool TxSetScrollPos(int bar, int position) override;
    void TxSetCapture(bool capture) override;
    void TxSetFocus() override;
    const CharFormat& TxGetCharFormat() override { return charFormat_; }
    const ParaFormat& TxGetParaFormat() override { return paraFormat_; }
    bool TxGetBackStyleTransparent() override { return transparent_; }
    int TxGetMaxLength() override { return maxLength_; }
    uint32_t TxGetScrollBars() override { return style_ & EditStyle::ScrollBarMask; }
    uint32_t TxGetPasswordChar() override { return passwordChar_; }
    uint32_t TxGetPropertyBits(uint32_t mask) override;
    void TxNotify(unsigned code, void* record) override;

private:
    void PropertyChanged(uint32_t bit, uint32_t value);

    RichEdit* owner_ = nullptr;
    std::unique_ptr<TextServices> services_;
    uint32_t style_ = 0;
    bool autoWordSelection_ = false;
    bool wordWrap_ = false;
    bool allowBeep_ = false;
    bool richText_ = false;
    bool saveSelection_ = false;
    bool inPlaceActive_ = false;
    bool transparent_ = false;
    bool captured_ = false;
    int maxLength_ = DefaultMaxLength;
    Rect clientRect_;
    CharFormat charFormat_;
    ParaFormat paraFormat_;
    uint32_t passwordChar_ = 0;
};

} // namespace wui
