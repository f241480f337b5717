#pragma once
#include "wui/Window.h"

namespace wui {
class WebBrowser;
}

// A toolkit window hosting one web browser over its whole client area.
// Deleting it closes its native window.
class wuiWebDlg : public wui::Window {
public:
    explicit wuiWebDlg(const wui::WindowDescription& description, wui::Widget* owner = nullptr);
    ~wuiWebDlg() override;

    // Builds the window's content; call once, right after construction.
    void BuildContent();
    // The hosted browser; null before BuildContent.
    wui::WebBrowser* GetBrowser() const { return browser_; }

private:
    wui::WebBrowser* browser_ = nullptr;
};
