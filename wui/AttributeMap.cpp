#include "wui/AttributeMap.h"

#include <memory>

#include "wui/TooltipBuilder.h"
#include "wui/Widget.h"
#include "wui/WidgetBuilder.h"
#include "wui/WindowBuilder.h"

namespace wui {

namespace {

using BuilderFactory = WidgetBuilder* (*)(Widget* parent, AttributeMap& attributes);

template <class B>
WidgetBuilder* Make(Widget* parent, AttributeMap& attributes)
{
    return new B(parent, attributes);
}

struct BuilderRow {
    const char* element;
    const char* builder;
    BuilderFactory make;  // null until the widget class exists
};

// Element names in the order the factory tries them. Rows without a factory
// belong to widgets that are not part of the toolkit yet.
const BuilderRow BuilderTable[] = {
    {"Window", "WindowBuilder", &Make<WindowBuilder>},
    {"Button", "ButtonBuilder", nullptr},
    {"Label", "LabelBuilder", nullptr},
    {"ImageView", "ImageViewBuilder", nullptr},
    {"CheckBox", "CheckBoxBuilder", nullptr},
    {"RadioButton", "RadioButtonBuilder", nullptr},
    {"ToolTip", "TooltipBuilder", &Make<TooltipBuilder>},
    {"Panel", "PanelBuilder", nullptr},
    {"WebBrowser", "WebBrowserBuilder", nullptr},
    {"AxWidget", "AxWidgetBuilder", nullptr},
    {"ListView", "ListViewBuilder", nullptr},
    {"ListViewHeader", "ListViewHeaderBuilder", nullptr},
    {"ListViewColumn", "ListViewColumnBuilder", nullptr},
    {"ListViewItem", "ListViewItemBuilder", nullptr},
    {"ListViewCell", "ListViewCellBuilder", nullptr},
    {"RichEdit", "RichiEditorBuilder", nullptr},
    {"Edit", "EditBuilder", nullptr},
    {"ProgressBar", "ProgressBarBuilder", nullptr},
    {"Combo", "ComboBuilder", nullptr},
    {"ScrollView", "ScrollViewBuilder", nullptr},
    {"GridView", "GridViewBuilder", nullptr},
    {"Dialog", "DialogBuilder", &Make<DialogBuilder>},
};

} // namespace

WidgetBuilder* AttributeMap::CreateBuilder(const std::string& name, Widget* parent)
{
    for (const BuilderRow& row : BuilderTable)
        if (name == row.element || name == row.builder)
            return row.make ? row.make(parent, *this) : nullptr;
    return WidgetTypeRegistry::Instance().CreateBuilder(name, parent, *this);
}

Widget* AttributeMap::CreateWidget(Widget* parent)
{
    auto type = find("WidgetType");
    if (type == end())
        return nullptr;
    std::unique_ptr<WidgetBuilder> builder(CreateBuilder(type->second, parent));
    if (builder)
        return builder->Create();
    auto byName = find("builderName");
    if (byName == end())
        return nullptr;
    builder.reset(CreateBuilder(byName->second, parent));
    return builder ? builder->CreateByType() : nullptr;
}

void AttributeMap::ApplyTo(Widget* widget)
{
    if (!widget)
        return;
    std::unique_ptr<WidgetBuilder> builder(CreateBuilder(widget->GetTypeName(), nullptr));
    if (builder)
        builder->ApplyAttributes(widget);
}

} // namespace wui
