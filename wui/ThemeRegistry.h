#pragma once
#include <map>
#include <string>

#include "wui/AttributeMap.h"

namespace wui {

// Styles by widget type name; nothing fills it in this program.
class ThemeRegistry {
public:
    const AttributeMap* Find(const std::string& typeName) const
    {
        auto it = styles_.find(typeName);
        return it != styles_.end() ? &it->second : nullptr;
    }

private:
    std::map<std::string, AttributeMap> styles_;
};

} // namespace wui
