// From GameApp::OpenWebWindow to the first paint of a page served on
// 127.0.0.1, under Xvfb, against a bare WebKitGTK window loading the same
// page. The page says when it has painted: two animation frames after its
// load it navigates to "vornix://painted", which both sides catch before it
// goes anywhere. Both run the same 1 ms paced loop the client's frame loop
// runs, and the same WebKit settings (no GL), so the ratio is our overhead:
// the dialog, its layout and picture, the loading picture and the hook.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/BenchWeb.h"
#include "program/GameApp.h"
#include "wui/KeepAlive.h"
#include "wui/WebNavigate.h"

namespace {

const int kRuns = 7;
const int kTimeoutMs = 20000;

double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

const char kPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>bench</title>"
    "<style>body{margin:0;background:#fdf6e3;font-family:sans-serif}h1{background:#1e609c;color:#fff;margin:0;"
    "padding:12px}</style></head><body><h1>Notice</h1><p>A short page with a heading, some text and a link.</p>"
    "<p><a href=\"vornix://CloseMyself\">close</a></p>"
    "<script>window.addEventListener('load',function(){requestAnimationFrame(function(){"
    "requestAnimationFrame(function(){location.href='vornix://painted';});});});</script></body></html>";

bool IsPainted(const char* uri) { return uri && std::string(uri).find("vornix://painted") == 0; }

// A plain window with a web view, as an application without our toolkit makes it.
double BareFirstPaint(const std::string& url)
{
    struct State {
        bool painted = false;
    } state;
    double t0 = NowMs();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 428, 272);
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    GtkWidget* view = webkit_web_view_new_with_settings(settings);
    g_object_unref(settings);
    g_signal_connect(view, "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* d, WebKitPolicyDecisionType type,
                                    gpointer data) -> gboolean {
                         if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
                             return FALSE;
                         WebKitNavigationAction* a = webkit_navigation_policy_decision_get_navigation_action(
                             WEBKIT_NAVIGATION_POLICY_DECISION(d));
                         if (!IsPainted(webkit_uri_request_get_uri(webkit_navigation_action_get_request(a))))
                             return FALSE;
                         static_cast<State*>(data)->painted = true;
                         webkit_policy_decision_ignore(d);
                         return TRUE;
                     }),
                     &state);
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url.c_str());
    gtk_widget_show_all(window);
    while (!state.painted && NowMs() - t0 < kTimeoutMs) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        usleep(1000);
    }
    double t = NowMs() - t0;
    gtk_widget_destroy(window);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return state.painted ? t : -1;
}

class BenchApp : public GameApp {
public:
    using GameApp::InstallHooks;
};

// Milliseconds OpenWebWindow itself took in the last dialog run.
double g_openMs = 0;

double DialogFirstPaint(const std::string& url)
{
    bool painted = false;
    boost::signals2::scoped_connection watch = GetWebNavigateSignal().connect(
        [&painted](const std::string& u, wui::WebBrowser*) {
            if (IsPainted(u.c_str()))
                painted = true;
            return false;
        });
    double t;
    {
        BenchApp app;
        app.InstallHooks();
        // Game commands come only from the game's hosts: here that is the bench's own server.
        wui::WebPageTrust programTrust = GetWebPageTrust();
        GetWebPageTrust() = [url, programTrust](const std::string& page) {
            return page.compare(0, url.size(), url) == 0 || (programTrust && programTrust(page));
        };
        double t0 = NowMs();
        app.OpenWebWindow(url, 0, 0);
        g_openMs = NowMs() - t0;
        while (!painted && NowMs() - t0 < kTimeoutMs) {
            wui::KeepAlive::Process();
            usleep(1000);
        }
        t = NowMs() - t0;
    }
    wui::KeepAlive::Process();
    return painted ? t : -1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    benchweb::Desktop desktop(190, TC_PROGRAM_PATH, TC_WEBKIT_MODULE);
    if (!desktop.Ready()) {
        std::printf("bench_webdlg: Xvfb did not start; nothing measured\n");
        return 1;
    }
    benchweb::Pages server;
    server.Page("/page", kPage);
    const std::string url = server.Url("/page");
    // The first of each starts WebKit's shared processes: not counted.
    BareFirstPaint(url);
    DialogFirstPaint(url);
    std::vector<double> bare, dialog;
    for (int i = 0; i < kRuns; ++i) {
        bare.push_back(BareFirstPaint(url));
        dialog.push_back(DialogFirstPaint(url));
        std::printf("run %d: bare %.1f ms, dialog %.1f ms (of which OpenWebWindow %.1f ms)\n", i + 1, bare.back(),
                    dialog.back(), g_openMs);
    }
    if (*std::min_element(bare.begin(), bare.end()) < 0 || *std::min_element(dialog.begin(), dialog.end()) < 0) {
        std::printf("bench_webdlg: a page never painted\n");
        return 1;
    }
    double b = Median(bare), d = Median(dialog);
    std::printf("webdlg_bare_first_paint: %.1f ms\n", b);
    std::printf("webdlg_first_paint: %.1f ms\n", d);
    std::printf("webdlg_vs_bare ratio: %.2f\n", d / b);
    return 0;
}
