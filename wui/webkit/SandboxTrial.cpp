// wui-sandbox-trial: WebKit's own sandboxed launch, made where a failure
// costs only this process. It makes its web context and settings with the
// browser's own functions, sandbox on, and loads an empty page: whatever
// WebKit's launch of a sandboxed page process needs, this run needs too. The program
// turns the sandbox on for its pages only when this exits 0.
//
// It reports to the program on descriptor 3 (see WebSandbox.cpp): the steps
// it comes to, so that a slow start is told from a hung one, and what its
// WebKit makes in the user's run folder, which the program removes once this
// process and its group are gone.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtk/gtk.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "wui/webkit/WebContext.h"

namespace {

// The exit status the program reads; the why goes to stderr.
enum Status { kLoaded = 0, kNotLoaded = 1, kPageProcessEnded = 2, kNoDisplay = 3 };

const int kReportFd = 3;
bool reporting = false;

// One line to the program, whole: WebKit's threads may report too.
void Report(const char* word, const std::string& what)
{
    if (!reporting)
        return;
    const std::string line = std::string(word) + " " + what + "\n";
    ssize_t n;
    do
        n = write(kReportFd, line.data(), line.size());
    while (n < 0 && errno == EINTR);
}

[[noreturn]] void Leave(Status status, const char* why)
{
    if (why)
        std::fprintf(stderr, "wui-sandbox-trial: %s\n", why);
    std::fflush(stderr);
    // Nothing to tear down: the program ends this process group and removes
    // what WebKit left in the run folder, which it could not if this were
    // killed halfway.
    _exit(status);
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer)
{
    if (event == WEBKIT_LOAD_COMMITTED)
        Report("step", "committed");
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

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Takes the report pipe where the program gave one, kept from WebKit's
// processes, and tells which run folder WebKit uses and which of the folders
// of fixed name it makes there are new. GLib makes the run folder (where it
// falls back to the cache folder) when first asked for it: looked at before
// that.
void StartReports()
{
    struct stat st;
    reporting = fstat(kReportFd, &st) == 0 && S_ISFIFO(st.st_mode) && fcntl(kReportFd, F_SETFD, FD_CLOEXEC) == 0;
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    const bool folderNew = !Exists(runtime && runtime[0] ? runtime : g_get_user_cache_dir());
    const std::string folder = g_get_user_runtime_dir();
    Report("folder", folder);
    if (folderNew)
        Report("new", folder);
    for (const char* sub : {"/.flatpak", "/webkitgtk"})
        if (!Exists(folder + sub))
            Report("new", folder + sub);
}

} // namespace

// WebKit makes each bus proxy's socket file with this: its names are known
// only here, so they are reported on their way.
extern "C" __attribute__((visibility("default"))) gint g_mkstemp(gchar* tmpl)
{
    using Real = gint (*)(gchar*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "g_mkstemp"));
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    const gint fd = real(tmpl);
    if (fd >= 0)
        Report("made", tmpl);
    return fd;
}

int main(int argc, char** argv)
{
    // A trial whose program is gone has no one to answer.
    const pid_t program = getppid();
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != program)
        _exit(kNotLoaded);
    StartReports();
    // The program's pages need a display as well.
    if (!gtk_init_check(&argc, &argv))
        Leave(kNoDisplay, "no display");
    Report("step", "display");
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
    Report("step", "view");
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "about:blank");
    Report("step", "loading");
    gtk_main();
    Leave(kNotLoaded, "the main loop ended");
}
