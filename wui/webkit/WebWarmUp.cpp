// What the first page would otherwise pay on one of the table's frames, done
// before it a step at a time while the table plays: WebKit's own start with
// the shared context, its first view, and that view's first load, which
// starts the context's processes. Each step runs on the UI thread, to which
// WebKit's objects belong, between two of the table's frames.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "wui/webkit/WebContext.h"

namespace wui {

namespace {

// What the warm-up loads: nothing from anywhere.
const char kWarmPage[] = "about:blank";
// Steps (frames) the warm-up waits for its page at most; pages do not wait
// for this part, which costs the UI thread nothing.
const int kLoadedChecks = 600;

enum Step { kDone = 0, kContext, kView, kLoad, kLoaded };

// The view that takes WebKit's first view and first load: never shown,
// dropped once its page is in.
GtkWidget* warmView = nullptr;
bool warmLoaded = false;
int loadedChecks = 0;

// A load that fails finishes too.
void OnWarmLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer)
{
    if (event == WEBKIT_LOAD_FINISHED)
        warmLoaded = true;
}

void OnWarmProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer) { warmLoaded = true; }

int WarmUp(int step)
{
    switch (step) {
    case kContext:
        SharedWebContext();
        return kView;
    case kView: {
        WebKitSettings* settings = NewWebSettings();
        warmView = GTK_WIDGET(
            g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", SharedWebContext(), "settings", settings, nullptr));
        g_object_unref(settings);
        g_object_ref_sink(warmView);
        g_signal_connect(warmView, "load-changed", G_CALLBACK(OnWarmLoadChanged), nullptr);
        g_signal_connect(warmView, "web-process-terminated", G_CALLBACK(OnWarmProcessEnded), nullptr);
        return kLoad;
    }
    case kLoad:
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(warmView), kWarmPage);
        return -kLoaded;
    case kLoaded:
        if (!warmLoaded && ++loadedChecks < kLoadedChecks)
            return -kLoaded;
        g_signal_handlers_disconnect_by_func(warmView, reinterpret_cast<gpointer>(OnWarmLoadChanged), nullptr);
        g_signal_handlers_disconnect_by_func(warmView, reinterpret_cast<gpointer>(OnWarmProcessEnded), nullptr);
        gtk_widget_destroy(warmView);
        g_object_unref(warmView);
        warmView = nullptr;
        return kDone;
    default:
        return kDone;
    }
}

} // namespace

} // namespace wui

// One step of the warm-up, the first being 1; returns the step to run next,
// 0 once all are done, negated while it only waits for its processes (a page
// need not wait for it then). On the UI thread, once the sandbox is set.
extern "C" __attribute__((visibility("default"))) int wui_web_warm_up(int step) { return wui::WarmUp(step); }
