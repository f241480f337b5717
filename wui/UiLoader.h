#pragma once
#include <string>

#include "wui/LoadContext.h"
#include "wui/Widget.h"

namespace tinyxml2 {
class XMLElement;
}

namespace wui {

struct BuiltNode;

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
    // The kept context; its parent is null once that widget is gone.
    LoadContext GetContext() const;

    // The resource directory of a description file and its "resDir".
    static std::string ResourceDirectory(const std::string& filePath, const char* resDir);

private:
    // Builds a run of sibling elements into what their parent element made; the last widget made.
    Widget* BuildRun(tinyxml2::XMLElement* first, const BuiltNode& parent);

    LoadContext context_;
    // The kept parent may be deleted between loads.
    WidgetRef parent_;
    UiXmlReader reader_;
};

} // namespace wui
