/*
 * Builds tooltips from markup attributes, attaching each one to its parent widget and mapping the
 * attribute names onto Tooltip setters. Any other name goes to the base builder.
 */
#include "wui/TooltipBuilder.h"

#include "wui/Tooltip.h"
#include "wui/ValueParser.h"

namespace wui {

Widget* TooltipBuilder::Create()
{
    // Without a parent no tooltip is made, and null is returned.
    if (!EnsureParent())
        return nullptr;
    Tooltip* t = new Tooltip();
    ApplyAttributes(t);
    return t;
}

void TooltipBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    Tooltip* t = dynamic_cast<Tooltip*>(widget);
    if (!t)
        return;
    // The first attribute applied attaches the tooltip to the parent, only once.
    if (attachPending_) {
        attachPending_ = false;
        if (parent)
            parent->SetTooltip(t);
    }
    const ValueParser& v = ValueParser::Instance();
    if (name == "margin") {
        t->SetPadding(v.ToSize(value));
    } else if (name == "fontIndex") {
        t->SetFontIndex(v.ToInt(value));
    } else if (name == "textColor") {
        t->SetTextColor(v.ToColor(value));
    } else if (name == "backgroundColor") {
        t->SetBackgroundColor(v.ToColor(value));
    } else if (name == "roundCornerSize") {
        Size s = v.ToSize(value);
        t->SetCornerSize(s.width, s.height);
    } else if (name == "rgnCornerType") {
        // Any value other than "picture" or "size" maps to 0, which SetShapeMode ignores.
        t->SetShapeMode(value == "picture" ? Tooltip::ShapeImage : value == "size" ? Tooltip::ShapeRound : 0);
    } else if (name == "backgroundImage") {
        t->SetBackgroundImage(v.ToScale9Image(value));
    } else {
        WidgetBuilder::SetAttribute(name, value);
    }
}

} // namespace wui
