#include "wui/AttributeMap.h"

#include <memory>

#include "wui/AxWidgetBuilder.h"
#include "wui/ButtonBuilder.h"
#include "wui/ImageViewBuilder.h"
#include "wui/LabelBuilder.h"
#include "wui/RichiEditorBuilder.h"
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
    {"Button", "ButtonBuilder", &Make<ButtonBuilder>},
    {"Label", "LabelBuilder", &Make<LabelBuilder>},
    {"ImageView", "ImageViewBuilder", &Make<ImageViewBuilder>},
    {"CheckBox", "CheckBoxBuilder", &Make<CheckBoxBuilder>},
    {"RadioButton", "RadioButtonBuilder", &Make<RadioButtonBuilder>},
    {"ToolTip", "TooltipBuilder", &Make<TooltipBuilder>},
    {"Panel", "PanelBuilder", &Make<PanelBuilder>},
    {"WebBrowser", "WebBrowserBuilder", &Make<WebBrowserBuilder>},
    {"AxWidget", "AxWidgetBuilder", &Make<AxWidgetBuilder>},
    {"ListView", "ListViewBuilder", nullptr},
    {"ListViewHeader", "ListViewHeaderBuilder", nullptr},
    {"ListViewColumn", "ListViewColumnBuilder", nullptr},
    {"ListViewItem", "ListViewItemBuilder", nullptr},
    {"ListViewCell", "ListViewCellBuilder", nullptr},
    {"RichEdit", "RichiEditorBuilder", &Make<RichiEditorBuilder>},
    {"Edit", "EditBuilder", &Make<EditBuilder>},
    {"ProgressBar", "ProgressBarBuilder", &Make<ProgressBarBuilder>},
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
