#pragma once
#include <string>

#include "wui/Widget.h"

namespace wui {

class XGraphics;

// The browser widget of the web dialogs. This one loads no page: it asks the
// navigation hook and remembers where it was sent, so the dialogs and the
// application's web commands work before the embedded engine is wired in.
class WebBrowser : public Widget {
public:
    explicit WebBrowser(Widget* parent);

    void SetShowLoading(bool show);
    bool GetShowLoading() const { return showLoading_; }

    // Asks the navigation hook first; a cancelled navigation changes nothing.
    void Navigate2(const std::string& url);
    // The address of the last navigation that went ahead; empty before one.
    const std::string& GetAddress() const { return address_; }

private:
    void Render(XGraphics& g, const Rect& clip);

    bool showLoading_ = false;
    std::string address_;
};

} // namespace wui
