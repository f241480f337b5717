#pragma once
#include "wui/WidgetBuilder.h"

namespace wui {

// "ListView": the common attributes only; its header, columns, items and
// cells come from the elements nested in it.
class ListViewBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override;
    void SetAttribute(const std::string& name, const std::string& value) override;
};

// "ListViewHeader": configures the header of the list it stands in; makes nothing elsewhere.
class ListViewHeaderBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override { return CreateNode().widget; }
    BuiltNode CreateNode() override;
    void SetAttribute(const std::string& name, const std::string& value) override;
};

// "ListViewColumn": a column appended to the header it stands in; takes no elements.
class ListViewColumnBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override { return CreateNode().widget; }
    BuiltNode CreateNode() override;
};

// "ListViewItem": directly in a list it stands for the list's root item; in
// an item it adds a child item.
class ListViewItemBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override { return CreateNode().widget; }
    BuiltNode CreateNode() override;
    bool TakesItemParent() const override { return true; }
};

// "ListViewCell": a cell appended to the item it stands in; takes no elements.
class ListViewCellBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override { return CreateNode().widget; }
    BuiltNode CreateNode() override;
    bool TakesItemParent() const override { return true; }
};

} // namespace wui
