// From GameApp::OpenWebWindow to the first paint of a page served on
// 127.0.0.1, under Xvfb, against a bare WebKitGTK window loading the same
// page. The page says when it has painted: two animation frames after its
// load it navigates to "vornix://painted", which both sides catch before it
// goes anywhere. Both run the same 1 ms paced loop the client's frame loop
// runs, and the same WebKit settings (no GL), so the ratio is our overhead:
// the dialog, its layout and picture, the loading picture and the hook.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "program/GameApp.h"
#include "base/AppSettings.h"
#include "wui/KeepAlive.h"
#include "wui/NativeWindow.h"
#include "wui/WebEngine.h"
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

// A page server on 127.0.0.1: every GET gets the page.
class PageServer {
public:
    bool Start()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 16) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return false;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
        return true;
    }
    ~PageServer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/page"; }

private:
    void Serve()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            std::string req;
            char buf[2048];
            while (req.find("\r\n\r\n") == std::string::npos && req.size() < 16384) {
                pollfd q{c, POLLIN, 0};
                if (poll(&q, 1, 1000) <= 0)
                    break;
                ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0)
                    break;
                req.append(buf, size_t(n));
            }
            bool page = req.compare(0, 10, "GET /page ") == 0;
            std::string body = page ? kPage : "";
            std::string reply = std::string("HTTP/1.1 ") + (page ? "200 OK" : "404 Not Found") +
                                "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            if (write(c, reply.data(), reply.size()) < 0) {
            }
            close(c);
        }
    }
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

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
    int display = 190 + static_cast<int>(getpid() % 100);
    std::string disp = ":" + std::to_string(display);
    pid_t xvfb = fork();
    if (xvfb == 0) {
        execlp("Xvfb", "Xvfb", disp.c_str(), "-screen", "0", "1366x768x24", "-nolisten", "tcp", nullptr);
        _exit(127);
    }
    bool ready = false;
    for (int i = 0; i < 100 && !ready; ++i) {
        usleep(100000);
        ready = std::system(("xdpyinfo -display " + disp + " >/dev/null 2>&1").c_str()) == 0;
    }
    int rc = 0;
    if (!ready) {
        std::printf("bench_webdlg: Xvfb did not start; nothing measured\n");
        rc = 1;
    } else {
        setenv("DISPLAY", disp.c_str(), 1);
        GetGlobalSettings().ParseCommandLine({TC_PROGRAM_PATH}, TC_PROGRAM_PATH);
        // The bench does not sit in the program folder: it names the module the build made.
        wui::SetWebEngineModule(TC_WEBKIT_MODULE);
        wui::NativeBackend::Get();  // GTK on the display
        PageServer server;
        if (!server.Start()) {
            std::printf("bench_webdlg: no page server; nothing measured\n");
            rc = 1;
        } else {
            // The first of each starts WebKit's shared processes: not counted.
            BareFirstPaint(server.Url());
            DialogFirstPaint(server.Url());
            std::vector<double> bare, dialog;
            for (int i = 0; i < kRuns; ++i) {
                bare.push_back(BareFirstPaint(server.Url()));
                dialog.push_back(DialogFirstPaint(server.Url()));
                std::printf("run %d: bare %.1f ms, dialog %.1f ms (of which OpenWebWindow %.1f ms)\n", i + 1,
                            bare.back(), dialog.back(), g_openMs);
            }
            if (*std::min_element(bare.begin(), bare.end()) < 0 ||
                *std::min_element(dialog.begin(), dialog.end()) < 0) {
                std::printf("bench_webdlg: a page never painted\n");
                rc = 1;
            } else {
                double b = Median(bare), d = Median(dialog);
                std::printf("webdlg_bare_first_paint: %.1f ms\n", b);
                std::printf("webdlg_first_paint: %.1f ms\n", d);
                std::printf("webdlg_vs_bare ratio: %.2f\n", d / b);
            }
        }
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return rc;
}
