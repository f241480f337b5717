// Arbitrary XML through the layout loader into a headless GUI; unknown tags
// become plain components so that every placement path is reached.
#include <cstddef>
#include <cstdint>
#include <string>

#include <tinyxml2.h>

#include "clan/Exception.h"
#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/RecordingCanvas.h"
#include "platform/XMLFile.h"
#include "ui/GUILayoutProvider_Corners.h"
#include "ui/GUIXMLLoaderVersion_1_0.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static clan::RecordingCanvas canvas(clan::Size(800, 600));
    static clan::GUIManager manager(canvas);

    tinyxml2::XMLDocument doc;
    std::string error;
    if (!platform::parse_xml(doc, reinterpret_cast<const char*>(data), size, error) || !doc.RootElement())
        return 0;
    clan::GUIComponent root(&manager, clan::Rect(0, 0, 800, 600), "root");
    root.set_layout(std::make_shared<clan::GUILayoutProvider_Corners>());
    clan::GUIComponent::CustomComponentFactory factory(
        [](clan::GUIComponent* parent, const std::string& tag, const tinyxml2::XMLElement&) -> clan::GUIComponent* {
            if (tag == "none") return nullptr;
            auto* c = new clan::GUIComponent(parent, tag);
            c->set_geometry(clan::Rect(0, 0, 40, 20));
            return c;
        });
    clan::GUIXMLLoaderVersion_1_0 loader(&root, factory, "fuzz");
    try {
        loader.load(*doc.RootElement());
    } catch (const clan::Exception&) {
    }
    // What was built must still lay out and paint.
    root.set_geometry(clan::Rect(0, 0, 1024, 768));
    manager.render();
    canvas.clear_records();
    return 0;
}
