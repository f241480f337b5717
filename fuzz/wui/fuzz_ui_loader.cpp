// Window description files through the loader and builders, on the fake
// native layer. Every window a file makes is deleted after each input.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "wui/FakeNativeBackend.h"
#include "wui/LoadContext.h"
#include "wui/Manager.h"
#include "wui/Trace.h"
#include "wui/UiLoader.h"
#include "wui/Widget.h"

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
    static const std::string path = "/tmp/fuzz_ui_loader_" + std::to_string(getpid()) + ".xml";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    wui::Manager& m = wui::Manager::Instance();
    wui::Widget* parent = new wui::Widget(wui::WindowDescription(), nullptr);
    wui::LoadContext ctx;
    ctx.parentWidget = (size & 1) ? parent : nullptr;
    wui::UiLoader::Instance().Load(path, &ctx);
    wui::LoadContext none;
    wui::UiLoader::Instance().Load("/nonexistent", &none);
    while (!m.GetTopLevels().empty())
        delete m.GetTopLevels().front();
    return 0;
}
