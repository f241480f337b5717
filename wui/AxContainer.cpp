/*
 * Hosts one registry-made control for an AxWidget. LoadControl finds the owner's native host
 * window, has ControlRegistry create the control there and places it at the owner's rectangle.
 * Every other method forwards to the control and does nothing until one exists.
 */
#include "wui/AxContainer.h"

#include "wui/AxWidget.h"
#include "wui/HostWindow.h"
#include "wui/HostedControl.h"
#include "wui/NativeWindow.h"

namespace wui {

AxContainer::AxContainer(AxWidget* owner) : owner_(owner) {}

AxContainer::~AxContainer() = default;

bool AxContainer::LoadControl(const std::string&, const ClassId& clsid)
{
    HostWindow* host = owner_ ? owner_->GetHostWindow() : nullptr;
    NativeWindow* native = host ? host->GetNative() : nullptr;
    if (!native)
        return false;
    control_ = ControlRegistry::Instance().Create(clsid, *native);
    if (!control_)
        return false;
    // The handle is recorded only once a control was actually made.
    hwnd_ = native->GetHandle();
    control_->Place(owner_->GetControlRect());
    return true;
}

void AxContainer::SetControlRect(const Rect& rect)
{
    if (control_)
        control_->Place(rect);
}

void AxContainer::Show(bool visible)
{
    if (control_)
        control_->Show(visible);
}

void AxContainer::Focus()
{
    if (control_)
        control_->Focus();
}

} // namespace wui
