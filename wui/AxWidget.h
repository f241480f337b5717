#pragma once
#include <memory>
#include <string>

#include "wui/ControlRegistry.h"
#include "wui/Widget.h"

namespace wui {

class AxContainer;
class HostedControl;

// A widget embedding one control from the control registry in its top-level
// window's control layer, kept at the widget's rectangle. A widget makes at
// most one attempt at its control: at CreateControl (unless creation is
// delayed), at SetDelayCreate(false) or at the first layout.
class AxWidget : public Widget {
public:
    explicit AxWidget(Widget* parent);
    ~AxWidget() override;

    void SetGeometry(const Rect& rect) override;

    // The widget's rectangle in its host window's client coordinates.
    Rect GetControlRect() const;
    NativeWindowHandle GetHostHwnd() const;
    // The window the control lives in; 0 without a control.
    NativeWindowHandle GetControlHwnd() const;
    HostedControl* GetControl() const;

    void SetDelayCreate(bool delay);
    bool IsDelayCreate() const { return delayCreate_; }
    void SetModuleName(const std::string& name) { moduleName_ = name; }
    const std::string& GetModuleName() const { return moduleName_; }
    // A braced class identifier or a programmatic name; false when the text
    // names no class (the class stays as it was).
    bool CreateControl(const std::string& text);
    // False for the null identifier; otherwise the class is taken (and the
    // control made unless creation is delayed) and the answer is true, even
    // when making it failed.
    bool CreateControl(const ClassId& clsid);
    const ClassId& GetClsid() const { return clsid_; }
    bool IsCreated() const { return created_; }

    // Shows or hides the widget and its control.
    void SetVisible(bool visible, bool activate = true);
    void FocusControl();

protected:
    // Makes the control; false when it exists, was tried before or fails.
    virtual bool InstantiateControl();
    // Whether the control may show while the widget does.
    virtual bool ControlMayShow() const { return true; }
    void SetCreated(bool created) { created_ = created; }
    // Destroys the control for good; no later layout makes another.
    void ReleaseControl();
    // Takes the class without making the control.
    void SetClsid(const ClassId& clsid) { clsid_ = clsid; }

private:
    ClassId clsid_;
    std::string moduleName_;
    bool created_ = false;
    bool delayCreate_ = false;
    std::unique_ptr<AxContainer> container_;
};

} // namespace wui
