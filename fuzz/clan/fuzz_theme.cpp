// Theme files and resource documents are read from the program's folder.
#include "clan/Exception.h"
#include "clan/GUITheme.h"
#include "clan/XMLResourceDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The theme is parsed outside the try block, so any text must yield a theme without throwing,
    // and the style lookup must cope with whatever the theme holds.
    const clan::GUITheme theme = clan::GUITheme::from_string(text);
    theme.get_style("checkbox", "class1 other", "id", {"hover"});
    try {
        // Uses a base folder that does not exist. Each resource name found is then resolved
        // against a backslash path.
        const clan::XMLResourceDocument doc = clan::XMLResourceDocument::from_string(text, "/nonexistent/");
        for (const auto& name : doc.get_resource_names()) doc.get_resource(name).resolve_path("a\\b.png");
    } catch (const clan::Exception&) {
    }
    return 0;
}
