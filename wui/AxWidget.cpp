/*
 * Ties an AxWidget to its control. CreateControl stores the class, and InstantiateControl makes
 * the AxContainer that loads it, either at once or later at SetGeometry or SetDelayCreate(false).
 * created_ marks the attempt as used, and ReleaseControl sets it so no control is ever made again.
 * Geometry and visibility changes are passed on to the container.
 */
#include "wui/AxWidget.h"

#include "wui/AxContainer.h"
#include "wui/HostWindow.h"
#include "wui/NativeWindow.h"

namespace wui {

namespace {
// Text identifiers are read up to this length, as the platform reads them.
const size_t kMaxIdentifierText = 99;
} // namespace

AxWidget::AxWidget(Widget* parent) : Widget(parent) { SetTypeName("AxWidget"); }

AxWidget::~AxWidget() = default;

void AxWidget::SetGeometry(const Rect& rect)
{
    Widget::SetGeometry(rect);
    // Each layout retries until an attempt is used, then moves the control to the widget's
    // rectangle in host coordinates.
    if (!created_)
        InstantiateControl();
    if (container_)
        container_->SetControlRect(GetControlRect());
}

Rect AxWidget::GetControlRect() const { return LocalToTopLevel(GetLocalRect()); }

NativeWindowHandle AxWidget::GetHostHwnd() const
{
    HostWindow* host = GetHostWindow();
    NativeWindow* native = host ? host->GetNative() : nullptr;
    return native ? native->GetHandle() : 0;
}

NativeWindowHandle AxWidget::GetControlHwnd() const { return container_ ? container_->GetWindow() : 0; }

HostedControl* AxWidget::GetControl() const { return container_ ? container_->GetControl() : nullptr; }

void AxWidget::SetDelayCreate(bool delay)
{
    if (delay == delayCreate_)
        return;
    // Turning delay off makes the control at once if a class is set and no attempt was made.
    if (!delay && !created_ && !clsid_.IsNull())
        InstantiateControl();
    delayCreate_ = delay;
}

bool AxWidget::CreateControl(const std::string& text)
{
    // Text of 150 characters is cut to its first 99. Braced text is parsed as an identifier;
    // anything else is looked up as a programmatic name.
    std::string id = text.substr(0, kMaxIdentifierText);
    ClassId clsid = !id.empty() && id[0] == '{' ? ClassId::Parse(id)
                                                : ControlRegistry::Instance().FindProgrammaticName(id);
    return CreateControl(clsid);
}

bool AxWidget::CreateControl(const ClassId& clsid)
{
    if (clsid.IsNull())
        return false;
    // Clearing created_ lets the new class be tried; InstantiateControl still refuses while a
    // container exists.
    created_ = false;
    clsid_ = clsid;
    if (!delayCreate_)
        InstantiateControl();
    return true;
}

void AxWidget::SetVisible(bool visible, bool)
{
    // The activate argument is not used; the base always gets true.
    Widget::SetVisible(visible, true);
    if (container_)
        container_->Show(visible && ControlMayShow());
}

void AxWidget::ReleaseControl()
{
    created_ = true;
    container_.reset();
}

void AxWidget::FocusControl()
{
    if (container_)
        container_->Focus();
}

bool AxWidget::InstantiateControl()
{
    // A container kept after a failed load also counts as the used attempt.
    if (created_ || container_)
        return false;
    // A widget not yet in a window keeps its one attempt for later.
    if (!GetHostWindow())
        return false;
    container_ = std::make_unique<AxContainer>(this);
    if (!container_->LoadControl(moduleName_, clsid_))
        return false;
    // The control starts shown only when the widget is visible and ControlMayShow agrees.
    container_->Show(IsVisible() && ControlMayShow());
    created_ = true;
    return true;
}

} // namespace wui
