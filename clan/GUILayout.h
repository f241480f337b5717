#pragma once
#include "clan/Rect.h"

namespace clan {

// Places a component's children; set_geometry gets the component's own
// rectangle (0, 0, width, height).
class GUILayout {
public:
    virtual ~GUILayout() = default;
    virtual Size get_preferred_size() const { return preferred_; }
    virtual void set_geometry(const Rect& geometry) = 0;
    virtual void set_preferred_size(const Size& size) { preferred_ = size; }

private:
    Size preferred_;
};

} // namespace clan
