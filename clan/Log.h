#pragma once
#include <functional>
#include <string>

namespace clan {

// The library's diagnostics: one line per call, on stderr unless a sink is set
// (tests capture lines through it). Thread-safe.
void log_line(const std::string& text);

using LogSink = std::function<void(const std::string&)>;
// Replaces the sink; an empty sink restores stderr. Returns the previous sink.
LogSink set_log_sink(LogSink sink);

} // namespace clan
