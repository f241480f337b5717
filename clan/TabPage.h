#pragma once
#include "clan/GUIComponent.h"

namespace clan {

class Tab;

// One page of a Tab (type name "tabpage"): a plain container whose label
// the tab shows in its header. The tab places and shows its pages.
//
//   layout                       | meaning
//   <tabpage id="..." label="">  | a child element of a "tab"; its own
//                                | children load into the page
class TabPage : public GUIComponent {
public:
    // A page of tab; Tab::add_page makes them.
    TabPage(Tab* tab, const std::string& label);
    ~TabPage() override;
    using GUIComponent::get_named_item;
    // Throws Exception "Cannot find TabPage named item: %1".
    static TabPage* get_named_item(GUIComponent* reference, const std::string& id);

    void set_label(const std::string& label);
    const std::string& get_label() const { return label_; }

private:
    std::string label_;
};

} // namespace clan
