#include "wui/Trace.h"

#include "base/DebugLog.h"

namespace wui {

namespace {
void (*g_sink)(const std::string&) = nullptr;
}

void Trace(const std::string& text)
{
    if (g_sink) {
        g_sink(text);
        return;
    }
    // The program's debug log takes one line per call.
    std::string line = text;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    DebugLog(line);
}

void SetTraceSink(void (*sink)(const std::string&)) { g_sink = sink; }

} // namespace wui
