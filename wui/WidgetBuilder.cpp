/*
 * Implements the type registry lookups and the base element builder. CreateByType looks up the
 * "WidgetType" attribute, builds the widget and applies the remaining attributes. ApplyAttributes
 * records the widget, strips the reserved keys and feeds each attribute to the virtual
 * SetAttribute. SetAttribute and SetTooltipByName act on the widget recorded there, so they only
 * have an effect after ApplyAttributes has run.
 */
#include "wui/WidgetBuilder.h"

#include "wui/Tooltip.h"
#include "wui/UiLoader.h"
#include "wui/ValueParser.h"
#include "wui/Widget.h"

namespace wui {

WidgetTypeRegistry& WidgetTypeRegistry::Instance()
{
    // A function-local static, built on first use; C++11 makes that initialization thread-safe.
    static WidgetTypeRegistry registry;
    return registry;
}

Widget* WidgetTypeRegistry::CreateWidget(const std::string& typeName, Widget* parent) const
{
    auto it = widgets_.find(typeName);
    // An unknown type name yields nullptr rather than an error.
    return it != widgets_.end() ? it->second(parent) : nullptr;
}

WidgetBuilder* WidgetTypeRegistry::CreateBuilder(const std::string& typeName, Widget* parent,
                                                 AttributeMap& attributes) const
{
    auto it = builders_.find(typeName);
    return it != builders_.end() ? it->second(parent, attributes) : nullptr;
}

Widget* WidgetBuilder::CreateByType()
{
    // Without a WidgetType attribute nothing is created and the map is left untouched.
    auto it = attributes.find("WidgetType");
    if (it == attributes.end())
        return nullptr;
    Widget* w = WidgetTypeRegistry::Instance().CreateWidget(it->second, parent);
    // Attributes are applied only to a created widget; ApplyAttributes removes WidgetType and
    // tagName first, so they never reach SetAttribute.
    if (w)
        ApplyAttributes(w);
    return w;
}

bool WidgetBuilder::EnsureParent()
{
    // A parent passed to the constructor wins; the loader context is consulted only when none was
    // given.
    if (!parent)
        parent = UiLoader::Instance().GetContext().parentWidget;
    return parent != nullptr;
}

void WidgetBuilder::RemoveReservedAttributes()
{
    attributes.erase("WidgetType");
    attributes.erase("tagName");
}

void WidgetBuilder::ApplyAttributes(Widget* w)
{
    // Recorded even when null, so later SetAttribute calls do nothing.
    widget = w;
    if (!w)
        return;
    RemoveReservedAttributes();
    // Setters may touch the map (a builder erases what it consumed): walk a copy.
    AttributeMap copy = attributes;
    // A setter may end up destroying the widget, so liveness is checked before each attribute, and
    // the loop stops rather than touching freed memory.
    WidgetRef alive(w);
    for (const auto& kv : copy) {
        if (!alive)
            return;
        SetAttribute(kv.first, kv.second);
    }
}

void WidgetBuilder::SetTooltipByName(const std::string& name)
{
    // The search starts at the top-level widget, so the tooltip can be named anywhere in the same
    // window. dynamic_cast passes null when the name is not found or the widget is not a Tooltip.
    // widget must be non-null here; SetAttribute checks that before calling.
    Widget* found = widget->GetTopLevelWidget()->FindChild(name);
    widget->SetTooltip(dynamic_cast<Tooltip*>(found));
}

void WidgetBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    if (!widget)
        return;
    const ValueParser& v = ValueParser::Instance();
    // Names not listed fall through and have no effect in the base class.
    if (name == "name")
        widget->SetName(value);
    else if (name == "enable")
        widget->SetEnabled(v.ToBool(value));
    else if (name == "visible")
        widget->SetVisible(v.ToBool(value), true);
    else if (name == "position")
        widget->SetPosition(v.ToPoint(value));
    else if (name == "geometry")
        widget->SetGeometry(v.ToRect(value));
    else if (name == "windowGeometry")
        widget->SetWindowGeometry(v.ToRect(value), false);
    else if (name == "tooltipText")
        widget->SetTooltipText(value);
    else if (name == "tooltip")
        SetTooltipByName(value);
}

} // namespace wui
