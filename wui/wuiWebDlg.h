#pragma once
#include <cstdint>

#include "wui/Window.h"

namespace wui {
class Scale9Image;
class WebBrowser;
} // namespace wui

// The pop-up web window: frameless and draggable, a nine-slice frame, a
// close button and one browser (from "wui/webBrowser.xml") filling the area
// inside the frame. Closing hides it and ends its page for good (no script
// of a closed dialog runs on); deleting it closes its native window.
class wuiWebDlg : public wui::Window {
public:
    // The style bits meaning "the native frame draws the caption".
    static const uint32_t kCaptionStyle = 0x00C00000;

    explicit wuiWebDlg(const wui::WindowDescription& description, wui::Widget* owner = nullptr);
    ~wuiWebDlg() override;

    // Builds the content from the resources folder; call once, right after
    // construction. Without a readable layout whose root is a browser the
    // dialog has no browser.
    void Init();
    // The hosted browser; null before Init.
    wui::WebBrowser* GetBrowser() const { return browser_; }

    // Null does nothing; otherwise the frame pieces and caption height come from it.
    void SetBackground(wui::Scale9Image* background);
    // A page asked for a size of its own area (frame not included); the
    // window keeps its centre as far as it can and stays within the work area.
    void OnWindowCustom(const wui::Size& size, uint32_t addStyle, uint32_t removeStyle, bool hScroll, bool vScroll);
    // Moves the window, and shrinks it where it must, so that all of it lies
    // in the screen's work area.
    void KeepInWorkArea();
    void OnResized();
    // The area inside the frame.
    wui::Rect GetClientRect() const;
    // True once the dialog was closed; its page is gone then.
    bool IsClosed() const { return closed_; }

private:
    bool OnClose();
    int PieceWidth(int piece) const;
    int PieceHeight(int piece) const;
    bool HasNativeCaption() const;
    wui::Rect GetWorkArea() const;
    // The rectangle moved, and shrunk where it must, to lie inside the area.
    static wui::Rect Inside(wui::Rect r, const wui::Rect& area);

    wui::Scale9Image* background_ = nullptr;
    wui::WebBrowser* browser_ = nullptr;
    bool initialised_ = false;
    bool closed_ = false;
};
