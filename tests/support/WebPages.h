#pragma once
// What the tests of real web pages do in their own process: turn the
// toolkit's loop until something holds, and look at the titles of the pages
// on the screen and at WebKit's page processes with the process namespace
// each runs in (one of its own inside WebKit's sandbox).
#include <dirent.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/XvfbRun.h"
#include "wui/KeepAlive.h"

namespace webpages {

// Pumps the toolkit and the browser until the condition holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        wui::KeepAlive::Process();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    wui::KeepAlive::Process();
    return done();
}


inline void CollectTitles(GtkWidget* widget, gpointer out)
{
    if (std::string(G_OBJECT_TYPE_NAME(widget)) == "WebKitWebView" && gtk_widget_get_mapped(widget)) {
        gchar* title = nullptr;
        g_object_get(G_OBJECT(widget), "title", &title, nullptr);
        static_cast<std::vector<std::string>*>(out)->push_back(title ? title : "");
        g_free(title);
    } else if (GTK_IS_CONTAINER(widget)) {
        gtk_container_forall(GTK_CONTAINER(widget), CollectTitles, out);
    }
}

// The titles of the pages the browsers on the screen show, read from their
// views in the toolkit's windows.
inline std::vector<std::string> ShownPageTitles()
{
    std::vector<std::string> titles;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        CollectTitles(GTK_WIDGET(w->data), &titles);
    g_list_free(windows);
    return titles;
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
        const std::string stat = xvfbrun::ReadFile("/proc/" + std::to_string(pid) + "/stat");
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

// The process namespace a process runs in.
inline std::string PidNamespace(int pid)
{
    char link[256];
    const ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/ns/pid").c_str(), link, sizeof link - 1);
    return n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string();
}

} // namespace webpages
