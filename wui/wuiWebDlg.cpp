#include "wui/wuiWebDlg.h"

#include "wui/WebBrowser.h"

wuiWebDlg::wuiWebDlg(const wui::WindowDescription& description, wui::Widget* owner) : Window(description, owner)
{
    SetTypeName("wuiWebDlg");
}

wuiWebDlg::~wuiWebDlg() = default;

void wuiWebDlg::BuildContent()
{
    if (browser_)
        return;
    // The layout is just the browser filling the window, so it is made here
    // rather than read from a layout file.
    browser_ = new wui::WebBrowser(this);
    browser_->SetName("webBrowser");
    browser_->SetGeometry(GetLocalRect());
    FuncResized().connect([this] { browser_->SetGeometry(GetLocalRect()); });
}
