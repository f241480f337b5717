#include "wui/Trace.h"

#include <cstdio>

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
    std::fputs(text.c_str(), stderr);
    if (text.empty() || text.back() != '\n')
        std::fputc('\n', stderr);
}

void SetTraceSink(void (*sink)(const std::string&)) { g_sink = sink; }

} // namespace wui
