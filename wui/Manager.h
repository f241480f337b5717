#pragma once
#include "wui/Signals.h"
#include <list>
#include <memory>
#include <vector>

#include "wui/InputEvent.h"
#include "wui/Rect.h"
#include "wui/TopLevelWindow.h"
#include "wui/WindowDescription.h"

namespace wui {

class Message;
class ResourceManager;
class ThemeRegistry;
class Widget;
class WindowManager;

// The toolkit's centre: top-level widgets, focus, capture, the widget under the
// pointer, and the dispatch of host window events to widgets. UI thread only.
class Manager {
public:
    using FilterSignal = boost::signals2::signal<void(Message&)>;

    static Manager& Instance();

    Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;
    virtual ~Manager();

    WindowManager& GetWindowManager() { return *windowManager_; }
    ResourceManager& GetResourceManager() { return *resourceManager_; }
    ThemeRegistry* GetThemeRegistry() const { return themeRegistry_.get(); }

    void AddTopLevel(Widget* widget, Widget* owner, const WindowDescription& description);
    TopLevelWindow* FindTopLevel(Widget* widget) const;
    void OnWidgetDestroyed(Widget* widget);
    // Roots of every top-level widget, in creation order.
    std::vector<Widget*> GetTopLevels() const;

    void SetCapture(Widget* widget, bool capture);
    Widget* GetCapture() const { return capture_; }
    Widget* GetHotWidget() const { return hot_; }
    void Invalidate(const Rect& topLevelRect, Widget* topLevel);
    bool HasFocus(Widget* widget) const;
    void SetFocus(Widget* widget);
    void KillFocus(Widget* widget);
    // The focus widget of the widget's top level (null when none).
    Widget* GetFocusWidget(Widget* widget) const;
    void EnableTopLevel(Widget* widget, bool enabled);
    static Widget* FindDefaultWidget(Widget* start);
    static Widget* FindCancelWidget(Widget* start);

    void Dispatch(Message& message);
    void Deliver(Message& message);
    void BubbleInput(Message& message);
    void HandleNavigationKeys(Message& message);

    void OnActivated(TopLevelWindow* record);
    void OnDeactivated(TopLevelWindow* record);
    void OnResized(TopLevelWindow* record, const Size& size);
    void OnPaint(TopLevelWindow* record, const Rect& rect);
    // True when a slot of the window handled the close.
    bool OnClose(TopLevelWindow* record);
    void OnInput(TopLevelWindow* record, const InputEvent& event, const InputState& state);

    FilterSignal& FuncFilterMessage() { return *filter_; }

private:
    bool IsLiveRecord(const TopLevelWindow* record) const;

    std::list<std::unique_ptr<TopLevelWindow>> topLevels_;
    std::shared_ptr<FilterSignal> filter_;
    Widget* capture_ = nullptr;
    Widget* hot_ = nullptr;
    std::unique_ptr<WindowManager> windowManager_;
    std::unique_ptr<ResourceManager> resourceManager_;
    std::unique_ptr<ThemeRegistry> themeRegistry_;
};

} // namespace wui
