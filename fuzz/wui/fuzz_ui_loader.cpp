// Window description files through the loader and builders, on the fake
// native layer. Every window a file makes is deleted after each input.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "wui/FakeNativeBackend.h"
#include "wui/LoadContext.h"
#include "wui/Manager.h"
#include "wui/Trace.h"
#include "wui/UiLoader.h"
#include "wui/Widget.h"

namespace {
void Quiet(const std::string&) {}
}

// Each input runs through thousands of the toolkit's branches, and the
// fuzzer's weighing of rare ones (its entropic schedule) then costs several
// times the run itself: it is left off, ahead of the flags given, so that a
// flag given still decides.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static char entropicOff[] = "-entropic=0";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, entropicOff);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    wui::FakeNativeBackend::Install();
    wui::SetTraceSink(&Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/fuzz_ui_loader_" + std::to_string(getpid()) + ".xml";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    wui::Manager& m = wui::Manager::Instance();
    wui::LoadContext ctx;
    // An odd size loads into a parent; only those inputs make one.
    if (size & 1)
        ctx.parentWidget = new wui::Widget(wui::WindowDescription(), nullptr);
    wui::UiLoader::Instance().Load(path, &ctx);
    // A file that is not there, with the kept context: the same for every
    // input, so tried with the empty one only.
    if (size == 0)
        wui::UiLoader::Instance().Load("/nonexistent");
    while (!m.GetTopLevels().empty())
        delete m.GetTopLevels().front();
    return 0;
}
