#pragma once
#include "wui/WidgetBuilder.h"

namespace wui {

// "RichEdit": the text host is made before the first attribute; without it no
// attribute of the element is applied.
class RichiEditorBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override;
    void SetAttribute(const std::string& name, const std::string& value) override;

private:
    bool initPending_ = true;
    bool initialised_ = false;
};

} // namespace wui
