#pragma once
// What the tests of web dialogs with real WebKitGTK pages share: a local site
// that records what it is asked, the program folder whose configuration names
// that site for the game's pages, the application with a player's session
// key, and ways to wait for, look at and click the pages.
#include <dirent.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/LocalHttpServer.h"
#include "base/AppSettings.h"
#include "program/GameApp.h"
#include "support/TempDir.h"
#include "support/XvfbCases.h"
#include "support/XvfbRun.h"
#include "wui/KeepAlive.h"
#include "wui/WebBrowser.h"
#include "wui/WebNavigate.h"
#include "wui/wuiWebDlg.h"

namespace webpages {

using xvfbrun::ReadFile;

const char kSessionKey[] = "SessKey31x";
const uint32_t kUserId = 77;

// Runs every case of `suite` in one child under an X server of its own, with
// a home folder of its own so that whatever the browser writes can be found
// afterwards; each case passes or fails by the child's report.
inline void RunPagesChild(xvfbrun::Child child, const std::string& suite)
{
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xvfb-run"), "xvfb-run is missing");
    TempDir dir;
    const std::string home = dir / "home";
    std::filesystem::create_directories(home);
    for (const char* var : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
        unsetenv(var);
    setenv("HOME", home.c_str(), 1);
    child.dir = dir.path();
    xvfbrun::RunCasesUnderXvfb(child, suite, xvfbrun::CasesOf(suite));
}

// The browser's page processes among this process's descendants.
inline std::vector<int> WebProcessIds()
{
    std::map<int, int> parent;
    std::map<int, std::string> name;
    DIR* proc = opendir("/proc");
    if (!proc)
        return {};
    while (dirent* e = readdir(proc)) {
        const int pid = std::atoi(e->d_name);
        if (pid <= 0)
            continue;
        const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size())
            continue;
        name[pid] = stat.substr(open + 1, close - open - 1);
        parent[pid] = std::atoi(stat.c_str() + close + 4);
    }
    closedir(proc);
    std::vector<int> ids;
    for (const auto& p : name) {
        if (p.second.rfind("WebKitWebProces", 0) != 0)
            continue;
        for (int up = parent[p.first], hops = 0; up > 1 && hops < 16; up = parent[up], ++hops)
            if (up == getpid()) {
                ids.push_back(p.first);
                break;
            }
    }
    return ids;
}

inline int WebProcesses() { return static_cast<int>(WebProcessIds().size()); }

// The browsers' views the toolkit has mapped, in its windows.
inline void CollectViews(GtkWidget* widget, gpointer out)
{
    if (std::string(G_OBJECT_TYPE_NAME(widget)) == "WebKitWebView" && gtk_widget_get_mapped(widget))
        static_cast<std::vector<GtkWidget*>*>(out)->push_back(widget);
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), CollectViews, out);
}

inline std::vector<GtkWidget*> ShownViews()
{
    std::vector<GtkWidget*> views;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        CollectViews(GTK_WIDGET(w->data), &views);
    g_list_free(windows);
    return views;
}

// The titles of the pages the browsers on the screen show, read from their views.
inline std::vector<std::string> ShownPageTitles()
{
    std::vector<std::string> titles;
    for (GtkWidget* view : ShownViews()) {
        gchar* title = nullptr;
        g_object_get(G_OBJECT(view), "title", &title, nullptr);
        titles.push_back(title ? title : "");
        g_free(title);
    }
    return titles;
}

// Whether a mapped browser's view covers just this rectangle of the screen,
// its window's place asked of the X server.
inline bool ViewCovers(const wui::Rect& screen)
{
    for (GtkWidget* view : ShownViews()) {
        GtkWidget* top = gtk_widget_get_toplevel(view);
        GdkWindow* native = gtk_widget_get_window(top);
        int x = 0, y = 0, originX = 0, originY = 0;
        if (!native || !gtk_widget_translate_coordinates(view, top, 0, 0, &x, &y))
            continue;
        gdk_window_get_origin(native, &originX, &originY);
        if (originX + x == screen.x && originY + y == screen.y && gtk_widget_get_allocated_width(view) == screen.width &&
            gtk_widget_get_allocated_height(view) == screen.height)
            return true;
    }
    return false;
}

// Records every request line; pages come from a table by path.
class Site {
public:
    Site()
        : server_([this](const std::string& line, const std::string&) {
              const std::string path = line.substr(line.find(' ') + 1, line.rfind(' ') - line.find(' ') - 1);
              std::lock_guard<std::mutex> lock(mutex_);
              lines_.push_back(path);
              const std::string bare = path.substr(0, path.find('?'));
              auto it = pages_.find(bare);
              if (it != pages_.end())
                  return it->second;
              return LocalHttpServer::Reply(200, "<html><body style='background:#fff'>" + bare + "</body></html>");
          })
    {
    }
    std::string Listed(const std::string& path) const { return server_.Url(path); }
    // "http://127.0.0.1:PORT"
    std::string Origin() const { return server_.Url(""); }
    std::string Unlisted(const std::string& path) const
    {
        std::string url = server_.Url(path);
        return url.replace(url.find("127.0.0.1"), 9, "localhost");
    }
    void Page(const std::string& path, const std::string& html)
    {
        Reply(path, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(html.size()) +
                        "\r\nConnection: close\r\n\r\n" + html);
    }
    void Reply(const std::string& path, const std::string& reply)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pages_[path] = reply;
    }
    // Requests whose path starts with the prefix.
    std::vector<std::string> Requests(const std::string& prefix)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        for (const std::string& l : lines_)
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::map<std::string, std::string> pages_;
    LocalHttpServer server_;
};

// The application as the game has it, for a player with a session key.
class PlayerApp : public GameApp {
public:
    using GameApp::InstallHooks;
    bool GetOwnUserFields(OwnUserFields& out) const override
    {
        out.id = kUserId;
        out.account = "player";
        out.nickname = "nick";
        out.sessionKey = kSessionKey;
        return true;
    }
};

// The program folder: our web dialog's layout and a configuration that names
// the site's origin (127.0.0.1 and its port) for the game's pages.
struct Program {
    TempDir dir;
    explicit Program(const Site& site)
    {
        const char* root = std::getenv("TC_SOURCE_DIR");
        dir.Write("bin/Resources/wui/webBrowser.xml",
                  ReadFile(std::string(root ? root : ".") + "/assets/app/program/Resources/wui/webBrowser.xml"));
        dir.Write("bin/tableclient", "");
        Configure({site.Origin() + "/game"});
    }
    // The game's pages and API at these addresses.
    void Configure(const std::vector<std::string>& addresses)
    {
        std::string ini = "[config]\ncount=" + std::to_string(addresses.size()) + "\n";
        for (size_t i = 0; i < addresses.size(); ++i)
            ini += "str" + std::to_string(i) + "=PageUrl" + std::to_string(i) + "|" + addresses[i] + "\n";
        dir.Write("bin/config.ini", ini);
        GetGlobalSettings().ParseCommandLine({dir / "bin/tableclient"}, dir / "bin/tableclient");
    }
};

// Script that loads a frame from `path` into the document, hidden where it
// must not take the place of what the player clicks: its request reaches
// the server once the browser has let it go, after everything the document
// asked of the browser before.
inline std::string FrameAfter(const std::string& path, bool hidden = false)
{
    return std::string("var f=document.createElement('iframe');") + (hidden ? "f.style.display='none';" : "") +
           "f.src='" + path + "';document.body.appendChild(f);";
}

// Pumps the toolkit and the browser until the condition holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, int ms)
{
    return testsupport::Until(
        [&] {
            wui::KeepAlive::Process();
            return done();
        },
        std::chrono::milliseconds(ms));
}

inline void Pump(int ms)
{
    PumpUntil([] { return false; }, ms);
}

// The dialog's page has loaded, its loading picture is gone and its view is
// mapped where the dialog says its browser lies on the screen: where a click
// on the page lands.
inline bool Placed(wuiWebDlg& dialog)
{
    wui::WebBrowser* browser = dialog.GetBrowser();
    return PumpUntil([&] { return !browser->IsLoadingShown(); }, 60000) &&
           PumpUntil([&] { return ViewCovers(wui::Rect(browser->LocalToScreen(wui::Point(0, 0)), browser->GetSize())); },
                     30000);
}

// The player's click at a point of a dialog's page.
inline void ClickPage(wuiWebDlg& dialog, int x, int y)
{
    const wui::Point at = dialog.GetBrowser()->LocalToScreen(wui::Point(x, y));
    ASSERT_EQ(xvfbrun::Shell("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1"),
              0);
}

// The player's one click at a point of a dialog's page, made once the page
// has said it takes clicks (its listeners in place: the caller waits for
// the page's own word) and its view is placed where the click lands: true
// once `seen` holds, what the page reports of the click it saw. A click the
// page never sees is lost to the player too, and fails.
inline bool ClickSeen(wuiWebDlg& dialog, int x, int y, const std::function<bool()>& seen)
{
    if (!Placed(dialog))
        return false;
    ClickPage(dialog, x, y);
    return !::testing::Test::HasFatalFailure() && PumpUntil(seen, 30000);
}

// The game's commands that reach the application, in order.
struct HeardCommands {
    std::vector<std::string> urls;
    boost::signals2::scoped_connection hook =
        GetWebNavigateSignal().connect([this](const std::string& url, wui::WebBrowser*) {
            if (wui::IsCommandAddress(url))
                urls.push_back(url);
            return false;
        });
};

// How often the part occurs in the text.
inline size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The process namespace a process runs in.
inline std::string PidNamespace(int pid)
{
    char link[256];
    const ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/ns/pid").c_str(), link, sizeof link - 1);
    return n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string();
}

} // namespace webpages
