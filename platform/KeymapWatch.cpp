/*
 * Reads and follows which keys are down on an X11 display for GTK windows. KeysDownNow asks the
 * server once with XQueryKeymap. KeymapWatch adds KeymapStateMask to the window's X event mask and
 * installs a display-wide GDK filter, and that filter passes each KeymapNotify to told_ as
 * KeyCodes. Where the display is not X11, KeysDownNow returns no keys and KeymapWatch installs
 * nothing.
 */
#include "platform/KeymapWatch.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace platform {

namespace {

#ifdef GDK_WINDOWING_X11
GdkFilterReturn OnXEvent(GdkXEvent* xevent, GdkEvent*, gpointer data)
{
    const XEvent* x = static_cast<const XEvent*>(xevent);
    if (x->type == KeymapNotify) {
        KeyCodes down;
        for (size_t i = 0; i < sizeof down.bits; ++i)
            down.bits[i] = static_cast<unsigned char>(x->xkeymap.key_vector[i]);
        (*static_cast<KeymapWatch::Told*>(data))(down);
    }
    // Continuing lets GDK handle every event as usual, this one included.
    return GDK_FILTER_CONTINUE;
}
#endif

} // namespace

KeyCodes KeysDownNow(GtkWidget* on)
{
    KeyCodes keys;
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gtk_widget_get_display(on);
    char down[32] = {};
    if (GDK_IS_X11_DISPLAY(display) && XQueryKeymap(gdk_x11_display_get_xdisplay(display), down))
        for (size_t i = 0; i < sizeof keys.bits; ++i)
            keys.bits[i] = static_cast<unsigned char>(down[i]);
#else
    (void)on;
#endif
    return keys;
}

KeymapWatch::KeymapWatch(GtkWidget* window, Told told) : told_(std::move(told))
{
#ifdef GDK_WINDOWING_X11
    GdkWindow* own = gtk_widget_get_window(window);
    if (!own || !GDK_IS_X11_WINDOW(own))
        return;
    XWindowAttributes a;
    if (!XGetWindowAttributes(GDK_WINDOW_XDISPLAY(own), GDK_WINDOW_XID(own), &a))
        return;
    // ORing in the current mask keeps every event GDK already selected for the window.
    XSelectInput(GDK_WINDOW_XDISPLAY(own), GDK_WINDOW_XID(own), a.your_event_mask | KeymapStateMask);
    // The event names no window: only a filter of the whole display sees it.
    gdk_window_add_filter(nullptr, OnXEvent, &told_);
    filtering_ = true;
#else
    (void)window;
#endif
}

KeymapWatch::~KeymapWatch()
{
#ifdef GDK_WINDOWING_X11
    // The filter is removed only if the constructor installed it, and it is found by the same
    // function and told_'s address.
    if (filtering_)
        gdk_window_remove_filter(nullptr, OnXEvent, &told_);
#endif
}

} // namespace platform
