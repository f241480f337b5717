/*
 * Builds the cache key for a resolved path from every descriptor field, so requests differing
 * anywhere never share an image.
 */
#include "wui/ImageDescriptor.h"

namespace wui {

std::string ImageDescriptor::CacheKey(const std::string& path) const
{
    return path + "-" + clipRect.ToString() + "-" + scale9Rect.ToString() + "-" + std::to_string(transparentColor) +
           "-" + std::to_string(transparentIndex);
}

} // namespace wui
