// Attribute value text through every conversion of the value parser.
#include <cstdint>
#include <string>

#include "wui/FakeNativeBackend.h"
#include "wui/Trace.h"
#include "wui/ValueParser.h"

namespace {
void Quiet(const std::string&) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        wui::FakeNativeBackend::Install();
        wui::SetTraceSink(&Quiet);
        return true;
    }();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    const wui::ValueParser& v = wui::ValueParser::Instance();
    v.ToInt(text);
    v.ToFloat(text);
    v.ToBool(text);
    v.ToColor(text);
    v.ToPoint(text);
    v.ToSize(text);
    v.ToRect(text);
    v.ToList(text);
    v.ToPairs(text);
    v.ToWindowDescription(text);
    // Images resolve through the file system: only try names without folders.
    if (text.find('/') == std::string::npos && text.size() < 64)
        v.ToScale9Image(text);
    return 0;
}
