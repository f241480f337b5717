#pragma once
#include "clan/Point.h"

// What the frame view asks of the window it fills: closing it the way its
// close box does, minimizing, maximizing and restoring it, and moving it while
// the title bar is dragged. The main window installs itself.
class FrameWindowLink {
public:
    virtual ~FrameWindowLink() = default;
    virtual void RequestClose() = 0;
    virtual void MinimizeWindow() = 0;
    virtual void MaximizeWindow() = 0;
    virtual void RestoreWindow() = 0;
    virtual clan::Point GetWindowPosition() const = 0;
    virtual void SetWindowPosition(const clan::Point& topLeft) = 0;
    virtual clan::Point GetCursorScreenPosition() const = 0;
};
