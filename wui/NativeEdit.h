#pragma once
#include <memory>

#include "wui/TextHost.h"

namespace wui {

class Edit;
class TextServices;

// The editing state of an edit field: our text engine laid over the field's
// text area while it has the keyboard focus. Every change goes back into the
// field's text at once. Made and deleted by its edit.
class NativeEdit : public TextHost {
public:
    explicit NativeEdit(Edit* owner);
    ~NativeEdit() override;

    TextServices& GetServices() { return *services_; }
    bool IsActive() const { return active_; }

    Rect TxGetClientRect() override;
    void TxInvalidateRect(const Rect* rect) override;
    void TxViewChange() override;
    bool TxShowScrollBar(int, bool) override { return true; }
    bool TxEnableScrollBar(int, int) override { return true; }
    bool TxSetScrollRange(int, int, int) override { return true; }
    bool TxSetScrollPos(int, int) override { return true; }
    void TxSetCapture(bool capture) override;
    void TxSetFocus() override;
    const CharFormat& TxGetCharFormat() override;
    const ParaFormat& TxGetParaFormat() override { return paraFormat_; }
    bool TxGetBackStyleTransparent() override { return true; }
    int TxGetMaxLength() override;
    uint32_t TxGetScrollBars() override { return EditStyle::MultiLine | EditStyle::AutoVScroll; }
    uint32_t TxGetPasswordChar() override;
    uint32_t TxGetPropertyBits(uint32_t mask) override;
    void TxNotify(unsigned code, void* record) override;

private:
    Edit* owner_;
    std::unique_ptr<TextServices> services_;
    bool active_ = false;
    // Password mode as it was when editing began.
    bool password_;
    CharFormat charFormat_;
    ParaFormat paraFormat_;
};

} // namespace wui
