#pragma once
#include "wui/WidgetBuilder.h"

namespace wui {

class Window;
class WindowDescription;

// "Window": a top-level window from "windowDescription" and "ownerWidget".
class WindowBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override;
    Widget* CreateByType() override { return Create(); }
    void SetAttribute(const std::string& name, const std::string& value) override;

protected:
    // Reads and erases the creation attributes.
    void TakeCreationAttributes(WindowDescription& description, Widget*& owner);
    virtual Window* Construct(const WindowDescription& description, Widget* owner);
};

// "Dialog": the same attributes; the window is a dialog.
class DialogBuilder : public WindowBuilder {
public:
    using WindowBuilder::WindowBuilder;

protected:
    Window* Construct(const WindowDescription& description, Widget* owner) override;
};

} // namespace wui
