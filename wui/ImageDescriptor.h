#pragma once
#include <string>

#include "wui/Color.h"
#include "wui/Rect.h"

namespace wui {

// A request for an image: the file, an optional crop, nine-slice borders and
// transparency. Two requests share a cached image only when all of it matches.
struct ImageDescriptor {
    std::string file;
    Rect clipRect;
    Rect scale9Rect;
    Color transparentColor = 0;
    int transparentIndex = 255;

    void SetFile(const std::string& f) { file = f; }
    void SetScale9Rect(const Rect& r) { scale9Rect = r; }
    // "path-l,t,r,b-l,t,r,b-colour-index".
    std::string CacheKey(const std::string& resolvedPath) const;
};

} // namespace wui
