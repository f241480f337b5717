#pragma once
#include "clan/GUIComponent.h"
#include "clan/Size.h"
#include <map>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

namespace clan {

class GUILayoutProvider_Corners;
class Tab;

// Builds components from a GUI layout file. Every component needs an "id".
// Placement, by the first form present:
//   geom="x1,y1,x2,y2"           fixed corners (a stock layout entry, anchors 1)
//   pos="x,y" [anchor_base] [anchor_align] [init_size="w,h"] [base_comp]
//                                the anchor_align point of the component on the
//                                anchor_base point (plus x, y) of base_comp, or
//                                of the container (a based entry)
//   dist_tl_x/y, dist_br_x/y, anchor_tl, anchor_br   (missing ones read 0)
// and "layout", "zorder_base", "class", "enabled", "visible".
// The stock tags make clan's components with the attributes their headers
// list: button, checkbox, radiobutton, label, toolbar, progressbar, lineedit,
// textedit, slider, listview, tab (tabpage children, loaded like frames),
// statusbar, menubar, combobox, scrollbar, spin, imageview and frame.
// Tags it does not know go to the custom-component factory, whose null answer
// skips the element.
//
// A bad file, a missing id or a malformed value throws clan::Exception; the
// components built before the faulty element stay, placed, and the faulty
// one is not left behind.
class GUIXMLLoaderVersion_1_0 {
public:
    // source_name names the file in errors.
    GUIXMLLoaderVersion_1_0(GUIComponent* parent, GUIComponent::CustomComponentFactory factory,
                            std::string source_name = std::string());

    // Loads the child elements of element into the parent (one level, frames
    // recursively), then resolves and places the parent's layout.
    void load(const tinyxml2::XMLElement& element);

    // What a "dialog" element recorded.
    const Size& get_dialog_size() const { return dialog_size_; }
    const std::string& get_dialog_title() const { return dialog_title_; }

    // Reads a layout file into target with target's custom-component
    // factory, giving target a corners layout when it has none.
    static void load_file(GUIComponent* target, const std::string& fullname);
    // Makes load_file the loader behind GUIComponent::create_components.
    static void install();

private:
    void load_level(const tinyxml2::XMLElement& element, GUIComponent* parent);
    GUIComponent* create_component(const tinyxml2::XMLElement& e, GUIComponent* parent, bool& made_here);
    void apply_attributes(const tinyxml2::XMLElement& e, GUIComponent* parent, GUIComponent* c);
    void finish_level(GUIComponent* parent);
    void read_dialog(const tinyxml2::XMLElement& e);
    void load_tab_page(const tinyxml2::XMLElement& e, Tab* tab);

    GUIComponent* root_;
    GUIComponent::CustomComponentFactory factory_;
    std::string source_;
    Size dialog_size_;
    std::string dialog_title_;
    // Elements of based entries, to name them when their base is missing.
    std::map<const GUIComponent*, std::string> based_elements_;
};

} // namespace clan
