#pragma once
#include "wui/Rect.h"

namespace wui {

// A control embedded in a toolkit window (the browser is the one we have),
// as the control registry makes it. Destroying it removes it from its window.
class HostedControl {
public:
    virtual ~HostedControl() = default;
    // rect is in the host window's client coordinates.
    virtual void Place(const Rect& rect) = 0;
    virtual void Show(bool visible) = 0;
    virtual void Focus() = 0;
};

} // namespace wui
