/*
 * Turns one element's attributes into a widget. CreateNode reads WidgetType and gets a builder
 * from the fixed table or, failing that, from the widget type registry; the builder then makes the
 * node. When no builder knows the type, a builderName attribute may name one whose CreateByType
 * makes a bare widget. Each builder sits in a unique_ptr and is destroyed when its call returns.
 * ApplyTo uses the same lookup, by a widget's type name, to apply attributes to a widget that
 * already exists.
 */
#include "wui/AttributeMap.h"

#include <memory>

#include "wui/AxWidgetBuilder.h"
#include "wui/ButtonBuilder.h"
#include "wui/ComboBuilder.h"
#include "wui/ImageViewBuilder.h"
#include "wui/LabelBuilder.h"
#include "wui/LayoutBuilder.h"
#include "wui/ListViewBuilder.h"
#include "wui/RichiEditorBuilder.h"
#include "wui/TooltipBuilder.h"
#include "wui/Trace.h"
#include "wui/Widget.h"
#include "wui/WidgetBuilder.h"
#include "wui/WindowBuilder.h"

namespace wui {

namespace {

using BuilderFactory = WidgetBuilder* (*)(Widget* parent, AttributeMap& attributes);

// One instantiation per builder class gives every row a function pointer with the same signature.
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
    {"ListView", "ListViewBuilder", &Make<ListViewBuilder>},
    {"ListViewHeader", "ListViewHeaderBuilder", &Make<ListViewHeaderBuilder>},
    {"ListViewColumn", "ListViewColumnBuilder", &Make<ListViewColumnBuilder>},
    {"ListViewItem", "ListViewItemBuilder", &Make<ListViewItemBuilder>},
    {"ListViewCell", "ListViewCellBuilder", &Make<ListViewCellBuilder>},
    {"RichEdit", "RichiEditorBuilder", &Make<RichiEditorBuilder>},
    {"Edit", "EditBuilder", &Make<EditBuilder>},
    {"ProgressBar", "ProgressBarBuilder", &Make<ProgressBarBuilder>},
    {"Combo", "ComboBuilder", &Make<ComboBuilder>},
    {"ScrollView", "ScrollViewBuilder", &Make<ScrollViewBuilder>},
    {"GridView", "GridViewBuilder", &Make<GridViewBuilder>},
    {"Dialog", "DialogBuilder", &Make<DialogBuilder>},
};

} // namespace

WidgetBuilder* AttributeMap::CreateBuilder(const std::string& name, Widget* parent)
{
    // Rows are tried in table order, and either name matches. A match ends the search, so a row
    // with a null factory answers null without asking the registry.
    for (const BuilderRow& row : BuilderTable)
        if (name == row.element || name == row.builder)
            return row.make ? row.make(parent, *this) : nullptr;
    // Names not in the table go to the widget type registry, which may also answer null.
    return WidgetTypeRegistry::Instance().CreateBuilder(name, parent, *this);
}

Widget* AttributeMap::CreateWidget(Widget* parent) { return CreateNode(parent).widget; }

BuiltNode AttributeMap::CreateNode(Widget* parent, ListViewItem* parentItem)
{
    auto type = find("WidgetType");
    // An element without WidgetType yields a default BuiltNode rather than a leaf.
    if (type == end())
        return BuiltNode();
    std::unique_ptr<WidgetBuilder> builder(CreateBuilder(type->second, parent));
    // Items hold items and cells only; anything else there, with all inside it, is left out.
    if (parentItem && !(builder && builder->TakesItemParent())) {
        Trace("wui: a " + type->second + " element cannot stand inside a ListViewItem");
        return BuiltNode::Leaf();
    }
    if (builder) {
        // The parent item is set before CreateNode runs; outside list items it is null.
        builder->SetParentItem(parentItem);
        return builder->CreateNode();
    }
    BuiltNode made;
    // This fallback is for types no builder knows; the result carries only the widget made by
    // CreateByType.
    auto byName = find("builderName");
    if (byName == end())
        return made;
    builder.reset(CreateBuilder(byName->second, parent));
    made.widget = builder ? builder->CreateByType() : nullptr;
    return made;
}

void AttributeMap::ApplyTo(Widget* widget)
{
    if (!widget)
        return;
    // The lookup uses the widget's type name and no parent because the widget already exists; a
    // type without a builder gets nothing applied.
    std::unique_ptr<WidgetBuilder> builder(CreateBuilder(widget->GetTypeName(), nullptr));
    if (builder)
        builder->ApplyAttributes(widget);
}

} // namespace wui
