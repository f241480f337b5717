#pragma once
#include "wui/WidgetBuilder.h"

namespace wui {

// "ImageView": the image shown.
class ImageViewBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override;
    void SetAttribute(const std::string& name, const std::string& value) override;
};

// "Panel": a nine-slice picture or a colour behind the children.
class PanelBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override;
    void SetAttribute(const std::string& name, const std::string& value) override;
};

// "ProgressBar": range, direction and the two pictures.
class ProgressBarBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override;
    void SetAttribute(const std::string& name, const std::string& value) override;
};

} // namespace wui
