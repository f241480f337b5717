/*
 * Instantiates here each signal type that the header lists and declares extern.
 */
#include "wui/Signals.h"

#include "wui/InputEvent.h"
#include "wui/Message.h"
#include "wui/Rect.h"
#include "wui/XGraphics.h"

TC_WUI_SIGNALS(TC_INSTANTIATE_SIGNAL)
