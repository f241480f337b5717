// wui-sandbox-trial: WebKit's own sandboxed launch, made where a failure
// costs only this process. It makes its web context and settings with the
// browser's own functions, sandbox on, and loads an empty page: whatever
// WebKit's launch of a sandboxed page process needs, this run needs too. The program
// turns the sandbox on for its pages only when this exits 0 within its time.
#include <gtk/gtk.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>

#include "wui/webkit/WebContext.h"

namespace {

// The exit status the program reads; the why goes to stderr.
enum Status { kLoaded = 0, kNotLoaded = 1, kPageProcessEnded = 2, kNoDisplay = 3 };

[[noreturn]] void Leave(Status status, const char* why)
{
    if (why)
        std::fprintf(stderr, "wui-sandbox-trial: %s\n", why);
    std::fflush(stderr);
    // Nothing to tear down: WebKit's processes end with their connection to
    // this one, and the program ends this process group as well.
    _exit(status);
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer)
{
    if (event == WEBKIT_LOAD_FINISHED)
        Leave(kLoaded, nullptr);
}

// Comes before the FINISHED that follows a failed load.
gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer)
{
    Leave(kNotLoaded, error && error->message ? error->message : "the page did not load");
}

void OnPageProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer)
{
    Leave(kPageProcessEnded, reason == WEBKIT_WEB_PROCESS_CRASHED ? "the page process crashed"
                                                                   : "the page process was ended");
}

} // namespace

int main(int argc, char** argv)
{
    // A trial whose program is gone has no one to answer.
    const pid_t program = getppid();
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != program)
        _exit(kNotLoaded);
    // The program's pages need a display as well.
    if (!gtk_init_check(&argc, &argv))
        Leave(kNoDisplay, "no display");
    WebKitWebContext* context = wui::NewWebContext(true);
    WebKitSettings* settings = wui::NewWebSettings();
    GtkWidget* view =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
    g_signal_connect(view, "load-failed", G_CALLBACK(OnLoadFailed), nullptr);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnPageProcessEnded), nullptr);
    GtkWidget* window = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "about:blank");
    gtk_main();
    Leave(kNotLoaded, "the main loop ended");
}
