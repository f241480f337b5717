#pragma once
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wui/Color.h"
#include "wui/WebEngine.h"
#include "wui/Widget.h"

namespace wui {

class Image;
class XGraphics;

// A widget hosting the embedded browser control. The control is made in the
// host window's control layer at the first layout that has a host; until then
// navigations wait in order. Every navigation of the page goes through the
// process-wide navigation hook first (GetWebNavigateSignal).
class WebBrowser : public Widget, private WebEngineEvents {
public:
    using WindowCustomSignal = boost::signals2::signal<void(const Size& size, uint32_t addStyle,
                                                           uint32_t removeStyle, bool hScroll, bool vScroll)>;

    explicit WebBrowser(Widget* parent);
    ~WebBrowser() override;

    void SetGeometry(const Rect& rect) override;

    // Makes the control when the widget has a host window; true when it exists.
    bool CreateControl();
    WebEngine* GetControl() const { return engine_.get(); }
    void SetControlVisible(bool visible);
    void FocusControl();

    void SetBackgroundColor(Color color) { backgroundColor_ = color; }
    void SetHomePage(const std::string& url) { homePage_ = url; }
    void SetAutoNavigation(bool on) { autoNavigation_ = on; }
    // An invalid file leaves no picture.
    void SetLoadingImage(const std::string& path);
    // The loading picture covers the control from now until the next page
    // finishes or fails.
    void SetShowLoading(bool show);
    bool GetShowLoading() const { return showLoading_; }
    bool IsLoadingShown() const { return loadingShown_; }

    void Navigate2(const std::string& url);
    void Navigate(const std::string& url) { Navigate2(url); }
    // The address of the last navigation that went ahead; empty before one.
    const std::string& GetAddress() const { return address_; }
    // Navigations waiting for the control.
    const std::vector<std::string>& GetPending() const { return pending_; }

    // Raised after a page loads when it carries a "window-custom" meta element.
    WindowCustomSignal& FuncWindowCustom() { return windowCustom_; }

private:
    bool EngineBeforeNavigate(const std::string& url) override;
    void EngineLoadFinished() override;
    void EngineLoadFailed() override;
    void EngineMetaContent(const std::string& name, const std::string& content) override;

    void Render(XGraphics& g, const Rect& clip);
    void StartLoading();
    void StopLoading();
    void PlaceControl();

    std::unique_ptr<WebEngine> engine_;
    std::vector<std::string> pending_;
    std::string address_;
    std::string homePage_;
    bool autoNavigation_ = false;
    bool showLoading_ = false;
    bool loadingShown_ = false;
    bool controlVisible_ = true;
    Color backgroundColor_ = 0xFFFFFFFF;
    std::unique_ptr<Image> loadingImage_;
    WindowCustomSignal windowCustom_;
};

} // namespace wui
