// What the first page would otherwise pay on one of the table's frames, done
// before the table shows, a step at a time between the splash's frames
// (WarmUpStep names them). Each step runs on the UI thread, to which WebKit's
// objects belong.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "wui/WebWarmUp.h"
#include "wui/webkit/WebContext.h"

namespace wui {

namespace {

// What the warm-up loads: nothing from anywhere.
const char kWarmPage[] = "about:blank";
// Looks the warm-up takes for its page at most (a look a frame); pages do
// not wait for this part, which costs the UI thread nothing.
const int kLoadedChecks = 600;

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

WarmUpStep WarmUp(WarmUpStep step)
{
    switch (step) {
    case WarmUpStep::kContext:
        SharedWebContext();
        return WarmUpStep::kView;
    case WarmUpStep::kView: {
        WebKitSettings* settings = NewWebSettings();
        warmView = GTK_WIDGET(
            g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", SharedWebContext(), "settings", settings, nullptr));
        g_object_unref(settings);
        g_object_ref_sink(warmView);
        g_signal_connect(warmView, "load-changed", G_CALLBACK(OnWarmLoadChanged), nullptr);
        g_signal_connect(warmView, "web-process-terminated", G_CALLBACK(OnWarmProcessEnded), nullptr);
        return WarmUpStep::kLoad;
    }
    case WarmUpStep::kLoad:
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(warmView), kWarmPage);
        return WarmUpStep::kLoaded;
    case WarmUpStep::kLoaded:
        if (!warmLoaded && ++loadedChecks < kLoadedChecks)
            return WarmUpStep::kLoaded;
        g_signal_handlers_disconnect_by_func(warmView, reinterpret_cast<gpointer>(OnWarmLoadChanged), nullptr);
        g_signal_handlers_disconnect_by_func(warmView, reinterpret_cast<gpointer>(OnWarmProcessEnded), nullptr);
        gtk_widget_destroy(warmView);
        g_object_unref(warmView);
        warmView = nullptr;
        return WarmUpStep::kDone;
    case WarmUpStep::kDone:
        break;
    }
    return WarmUpStep::kDone;
}

} // namespace

} // namespace wui

// One step of the warm-up; returns the step to run next. On the UI thread,
// once the sandbox is set.
extern "C" __attribute__((visibility("default"))) wui::WarmUpStep wui_web_warm_up(wui::WarmUpStep step)
{
    return wui::WarmUp(step);
}
