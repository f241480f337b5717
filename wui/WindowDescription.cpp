/*
 * Restores every field of a WindowDescription to the toolkit default, including the title and
 * position that the in-class initializers leave empty.
 */
#include "wui/WindowDescription.h"

namespace wui {

namespace {
const char* const DefaultTitle = "Untitled WidgetUI Window";
// Not 640 x 480: the default the toolkit has always used.
const Rect DefaultPosition(-1, -1, 639, 479);
} // namespace

void WindowDescription::SetDefaults()
{
    title_ = DefaultTitle;
    position_ = DefaultPosition;
    clientSize_ = false;
    decorations_ = showCaption_ = showMinimize_ = showMaximize_ = showSysmenu_ = true;
    visible_ = true;
    topMost_ = toolWindow_ = dialogFrame_ = childWindow_ = allowResize_ = transparent_ = false;
    extraFlag_ = false;
    ownerHost_ = nullptr;
    attachWindow_ = ownerWindow_ = 0;
}

} // namespace wui
