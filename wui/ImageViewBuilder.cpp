/*
 * Builders for three widget kinds share one shape. Create makes sure a parent exists, constructs
 * the widget under it and applies the collected attributes. SetAttribute handles the widget's own
 * attribute names by converting the text through the shared ValueParser, and it passes every other
 * name on to WidgetBuilder.
 */
#include "wui/ImageViewBuilder.h"

#include "wui/ImageView.h"
#include "wui/Panel.h"
#include "wui/ProgressBar.h"
#include "wui/ValueParser.h"

namespace wui {

Widget* ImageViewBuilder::Create()
{
    // Without a parent nothing is constructed and the caller gets null.
    if (!EnsureParent())
        return nullptr;
    Widget* w = new ImageView(parent);
    ApplyAttributes(w);
    return w;
}

void ImageViewBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    // When the current widget is not an ImageView, the attribute is dropped entirely, including
    // the generic names that would otherwise go to WidgetBuilder.
    auto* view = dynamic_cast<ImageView*>(widget);
    if (!view)
        return;
    if (name == "image")
        view->SetImage(ValueParser::Instance().ToImage(value));
    else
        WidgetBuilder::SetAttribute(name, value);
}

Widget* PanelBuilder::Create()
{
    if (!EnsureParent())
        return nullptr;
    Widget* w = new Panel(parent);
    ApplyAttributes(w);
    return w;
}

void PanelBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    auto* panel = dynamic_cast<Panel*>(widget);
    if (!panel)
        return;
    const ValueParser& v = ValueParser::Instance();
    // The panel background is parsed as a nine-slice picture, while the progress bar's pictures go
    // through the plain ToImage conversion.
    if (name == "backgroundImage")
        panel->SetBackgroundImage(v.ToScale9Image(value));
    else if (name == "backgroundColor")
        panel->SetBackgroundColor(v.ToColor(value));
    else if (name == "roundCornerSize")
        panel->SetRoundCornerSize(v.ToSize(value));
    else
        WidgetBuilder::SetAttribute(name, value);
}

Widget* ProgressBarBuilder::Create()
{
    if (!EnsureParent())
        return nullptr;
    Widget* w = new ProgressBar(parent);
    ApplyAttributes(w);
    return w;
}

void ProgressBarBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    auto* bar = dynamic_cast<ProgressBar*>(widget);
    if (!bar)
        return;
    const ValueParser& v = ValueParser::Instance();
    // Range values are passed through as given, with no check that the minimum stays below the
    // maximum.
    if (name == "minValue")
        bar->SetMinimum(v.ToInt(value));
    else if (name == "maxValue")
        bar->SetMaximum(v.ToInt(value));
    else if (name == "stepSize")
        bar->SetStepSize(v.ToInt(value));
    else if (name == "horizontal")
        bar->SetHorizontal(v.ToBool(value));
    else if (name == "backgroundImage")
        bar->SetBackgroundImage(v.ToImage(value));
    else if (name == "progressBarImage")
        bar->SetProgressImage(v.ToImage(value));
    else
        WidgetBuilder::SetAttribute(name, value);
}

} // namespace wui
