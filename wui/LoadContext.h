#pragma once
#include "wui/WindowDescription.h"

namespace wui {

class Widget;

// Given by the caller of a load; kept by the loader for later loads.
struct LoadContext {
    Widget* parentWidget = nullptr;
    NativeWindowHandle ownerWindow = 0;
};

} // namespace wui
