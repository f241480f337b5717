#pragma once
#include <memory>
#include <string>

#include "wui/LoadContext.h"

namespace tinyxml2 {
class XMLElement;
}

namespace wui {

class Widget;

// Remembers the file being read, for the resource directory.
class UiXmlReader {
public:
    std::string filePath;
};

// Builds widgets from a window description file (root element "WUI").
class UiLoader {
public:
    static UiLoader& Instance();

    // The built widget, or null. A context replaces the kept one; none keeps it.
    Widget* Load(const char* file, const LoadContext* context = nullptr);
    Widget* Load(const std::string& file, const LoadContext* context = nullptr);
    // The kept context; a parent destroyed since reads as none.
    const LoadContext& GetContext() const;

    // The resource directory of a description file and its "resDir".
    static std::string ResourceDirectory(const std::string& filePath, const char* resDir);

private:
    Widget* BuildRun(tinyxml2::XMLElement* first, Widget* parent);

    mutable LoadContext context_;
    std::weak_ptr<Widget*> parentAlive_;
    UiXmlReader reader_;
};

} // namespace wui
