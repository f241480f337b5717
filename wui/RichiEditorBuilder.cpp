/*
 * Builds a RichEdit from named string attributes. Create makes the editor under the builder's
 * parent and hands it to ApplyAttributes. SetAttribute initialises the editor's host on its first
 * call and keeps the result. If that failed, or the widget is not a RichEdit, every later
 * attribute is dropped, base ones included. Known names are parsed by the shared ValueParser and
 * passed to the matching setter, and any other name goes to WidgetBuilder.
 */
#include "wui/RichiEditorBuilder.h"

#include "wui/RichEdit.h"
#include "wui/ValueParser.h"

namespace wui {

Widget* RichiEditorBuilder::Create()
{
    if (!EnsureParent())
        return nullptr;
    Widget* w = new RichEdit(parent);
    ApplyAttributes(w);
    return w;
}

void RichiEditorBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    auto* e = dynamic_cast<RichEdit*>(widget);
    if (!e)
        return;
    // Initialize runs on the first call only and its result is cached, so a failed host is never
    // retried for this element.
    if (initPending_) {
        initPending_ = false;
        initialised_ = e->Initialize();
    }
    if (!initialised_)
        return;
    const ValueParser& v = ValueParser::Instance();
    // backgroundColor resets the opacity to 1 and alpha keeps the current colour, so an alpha
    // attribute applied before backgroundColor is overwritten.
    if (name == "text")
        e->SetText(value);
    else if (name == "rich")
        e->SetRich(v.ToBool(value));
    else if (name == "multiline")
        e->SetMultiLine(v.ToBool(value));
    else if (name == "wordWrap")
        e->SetWordWrap(v.ToBool(value));
    else if (name == "readOnly")
        e->SetReadOnly(v.ToBool(value));
    else if (name == "wantTab")
        e->SetWantTab(v.ToBool(value));
    else if (name == "wantReturn")
        e->SetWantReturn(v.ToBool(value));
    else if (name == "limitText")
        e->SetLimitText(v.ToInt(value));
    else if (name == "verScrollbar")
        e->SetVerScrollbar(v.ToBool(value));
    else if (name == "autoVerScroll")
        e->SetAutoVerScroll(v.ToBool(value));
    else if (name == "horScrollbar")
        e->SetHorScrollbar(v.ToBool(value));
    else if (name == "autoHorScroll")
        e->SetAutoHorScroll(v.ToBool(value));
    else if (name == "textColor")
        e->SetTextColor(v.ToColor(value));
    else if (name == "backgroundColor")
        e->SetBackground(v.ToColor(value), 1.0f);
    else if (name == "alpha")
        e->SetBackground(e->GetBackgroundColor(), v.ToFloat(value));
    else if (name == "fontIndex")
        e->SetFontIndex(v.ToInt(value));
    else if (name == "autoURLDetect")
        e->SetAutoURLDetect(v.ToBool(value));
    else if (name == "eventMask")
        e->SetEventMask(static_cast<uint32_t>(v.ToInt(value)));
    else if (name == "geometry")
        e->SetGeometry(v.ToRect(value));
    else
        WidgetBuilder::SetAttribute(name, value);
}

} // namespace wui
