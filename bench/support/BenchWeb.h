#pragma once
// What the web dialog benches share: a desktop of their own for the
// program's browser, and pages served on 127.0.0.1 by the tests' own little
// server.
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "base/AppSettings.h"
#include "bench/support/BenchXvfb.h"
#include "tests/app/LocalHttpServer.h"
#include "wui/NativeWindow.h"
#include "wui/WebEngine.h"

namespace benchweb {

// An X server of the bench's own with GTK on it, the program's settings read
// as the program at `program` reads them, and the browser module the build
// made (a bench does not sit in the program folder); Ready() is false when
// the server did not start.
class Desktop {
public:
    Desktop(int firstDisplay, const std::string& program, const std::string& module) : xvfb_(firstDisplay)
    {
        if (!Ready())
            return;
        setenv("DISPLAY", xvfb_.Display().c_str(), 1);
        GetGlobalSettings().ParseCommandLine({program}, program);
        wui::SetWebEngineModule(module);
        wui::NativeBackend::Get();
    }
    bool Ready() const { return !xvfb_.Display().empty(); }

private:
    benchdisplay::Xvfb xvfb_;
};

// Serves the pages it was given by path; anything else is a 404. Counts the
// requests for each path and keeps the query of the last one.
class Pages {
public:
    void Page(const std::string& path, const std::string& html)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pages_[path] = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                       std::to_string(html.size()) + "\r\nConnection: close\r\n\r\n" + html;
    }
    std::string Url(const std::string& path) const { return server_.Url(path); }
    int Requests(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_[path];
    }
    // Empty when none came.
    std::string LastQuery(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return queries_[path];
    }

private:
    // "GET /path?query HTTP/1.1"
    std::string Answer(const std::string& line)
    {
        const size_t start = line.find(' ') + 1, end = line.rfind(' ');
        const std::string target = end > start ? line.substr(start, end - start) : std::string();
        const size_t q = target.find('?');
        const std::string path = target.substr(0, q);
        std::lock_guard<std::mutex> lock(mutex_);
        ++asked_[path];
        queries_[path] = q == std::string::npos ? std::string() : target.substr(q + 1);
        auto it = pages_.find(path);
        return it != pages_.end() ? it->second : LocalHttpServer::Reply(404, "");
    }

    std::mutex mutex_;
    std::map<std::string, std::string> pages_;
    std::map<std::string, int> asked_;
    std::map<std::string, std::string> queries_;
    // Last, so that it stops before what it answers from goes.
    LocalHttpServer server_{[this](const std::string& line, const std::string&) { return Answer(line); }};
};

} // namespace benchweb
