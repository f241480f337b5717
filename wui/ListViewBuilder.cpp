/*
 * Builds a list and its parts from the elements of a layout file. Each builder places its element
 * only under the right parent: a header in a list, a column in a header, an item in a list or an
 * item, and a cell in an item. A misplaced element is traced and makes a leaf, so nothing nested
 * inside it is built either. The header element and an item standing directly in a list make
 * nothing new: they configure the list's own header or stand for its root item.
 */
#include "wui/ListViewBuilder.h"

#include "wui/ListView.h"
#include "wui/ListViewHeader.h"
#include "wui/ListViewItem.h"
#include "wui/Trace.h"
#include "wui/ValueParser.h"

namespace wui {

namespace {

BuiltNode Refused(const char* element, const char* place)
{
    // The trace names the element and where it belongs.
    Trace(std::string("wui: a ") + element + " element outside " + place + " makes nothing");
    return BuiltNode::Leaf();
}

} // namespace

Widget* ListViewBuilder::Create()
{
    // Without a usable parent, no list is made.
    if (!EnsureParent())
        return nullptr;
    Widget* w = new ListView(parent);
    ApplyAttributes(w);
    return w;
}

void ListViewBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    // Attributes reach the common handling only while the built widget is a ListView; otherwise
    // they are dropped.
    if (dynamic_cast<ListView*>(widget))
        WidgetBuilder::SetAttribute(name, value);
}

BuiltNode ListViewHeaderBuilder::CreateNode()
{
    auto* list = dynamic_cast<ListView*>(parent);
    if (!list)
        return Refused("ListViewHeader", "a ListView");
    // The list already owns its header, so the element configures that header rather than making
    // one.
    ApplyAttributes(list->GetHeader());
    BuiltNode made;
    made.widget = list->GetHeader();
    return made;
}

void ListViewHeaderBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    auto* header = dynamic_cast<ListViewHeader*>(widget);
    if (!header)
        return;
    const ValueParser& v = ValueParser::Instance();
    if (name == "backgroundImage")
        header->SetBackgroundImage(v.ToImage(value));
    else if (name == "divideImage")
        header->SetDivideImage(v.ToImage(value));
    else if (name == "textColor")
        header->SetTextColor(v.ToColor(value));
    else if (name == "height")
        header->SetHeight(v.ToCoordinate(value));
    else
        WidgetBuilder::SetAttribute(name, value);
}

BuiltNode ListViewColumnBuilder::CreateNode()
{
    auto* header = dynamic_cast<ListViewHeader*>(parent);
    if (!header)
        return Refused("ListViewColumn", "a ListViewHeader");
    // The column goes into the header before its attributes are read. Unknown attributes are
    // ignored, and an unknown alignment falls back to left.
    auto* column = new ListViewColumn;
    header->AddColumn(column);
    const ValueParser& v = ValueParser::Instance();
    for (const auto& kv : attributes) {
        const std::string& name = kv.first;
        const std::string& value = kv.second;
        // "index" picks the cell that the column shows, matched against each cell's position in
        // its item.
        if (name == "index")
            column->SetIndex(v.ToInt(value));
        else if (name == "caption")
            column->SetCaption(value);
        else if (name == "width")
            column->SetWidth(v.ToCoordinate(value));
        else if (name == "visible")
            column->SetVisible(v.ToBool(value));
        else if (name == "alignment")
            column->SetAlignment(value == "Center"  ? ListViewColumn::AlignCenter
                                 : value == "Right" ? ListViewColumn::AlignRight
                                                    : ListViewColumn::AlignLeft);
    }
    return BuiltNode::Leaf();
}

BuiltNode ListViewItemBuilder::CreateNode()
{
    BuiltNode made;
    if (!parentItem) {
        auto* list = dynamic_cast<ListView*>(parent);
        if (!list)
            return Refused("ListViewItem", "a ListView or ListViewItem");
        // Items nested in this element become children of the root item, which makes them the
        // list's top-level items.
        made.item = list->GetRootItem();
        return made;
    }
    made.item = parentItem->AddChild(new ListViewItem(parentItem->GetListView()));
    return made;
}

BuiltNode ListViewCellBuilder::CreateNode()
{
    if (!parentItem)
        return Refused("ListViewCell", "a ListViewItem");
    // Cells get their positions in element order: the third cell of an item has position 2 and
    // shows under the column whose index is 2.
    ListViewCell* cell = parentItem->AddCell();
    const ValueParser& v = ValueParser::Instance();
    for (const auto& kv : attributes) {
        if (kv.first == "text")
            cell->SetText(kv.second);
        else if (kv.first == "textColor")
            cell->SetTextColor(v.ToColor(kv.second));
        else if (kv.first == "tooltipText")
            cell->SetTooltipText(kv.second);
    }
    return BuiltNode::Leaf();
}

} // namespace wui
