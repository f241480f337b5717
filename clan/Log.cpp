/*
 * Sends each diagnostic line to the installed sink, or to stderr when none is set.
 */
#include "clan/Log.h"

#include <cstdio>
#include <mutex>

namespace clan {

namespace {
std::mutex g_log_mutex;
LogSink g_sink;
}

void log_line(const std::string& text) {
    // The sink runs under the lock, one line at a time.
    std::lock_guard<std::mutex> lock(g_log_mutex);
    if (g_sink) {
        g_sink(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

LogSink set_log_sink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    LogSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

} // namespace clan
