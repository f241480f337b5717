#pragma once
#include <memory>
#include <string>

#include "wui/ControlRegistry.h"
#include "wui/Rect.h"
#include "wui/WindowDescription.h"

namespace wui {

class AxWidget;
class HostedControl;

// The site of one embedded control: makes it through the control registry in
// its widget's host window, keeps it placed, shown and focused as the widget
// asks, and destroys it with itself.
class AxContainer {
public:
    explicit AxContainer(AxWidget* owner);
    ~AxContainer();
    AxContainer(const AxContainer&) = delete;
    AxContainer& operator=(const AxContainer&) = delete;

    // Makes the control of the class at the owner's place, hidden; false when the
    // class is unknown or the owner has no host window. Controls come from the
    // registry only: a module name is kept but nothing is loaded from it.
    bool LoadControl(const std::string& moduleName, const ClassId& clsid);
    // rect is in the host window's client coordinates.
    void SetControlRect(const Rect& rect);
    void Show(bool visible);
    void Focus();

    HostedControl* GetControl() const { return control_.get(); }
    // The native window the control lives in; 0 before it is loaded.
    NativeWindowHandle GetWindow() const { return hwnd_; }

private:
    AxWidget* owner_;
    std::unique_ptr<HostedControl> control_;
    NativeWindowHandle hwnd_ = 0;
};

} // namespace wui
