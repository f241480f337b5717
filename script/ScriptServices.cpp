#include "script/ScriptServices.h"

#include "platform/Shell.h"

namespace {
ScriptServices MakeDefaultServices()
{
    ScriptServices s;
    s.openBrowser = [](const std::string& url) { platform::ShellOpen(url); };
    return s;
}
} // namespace

ScriptServices& GetScriptServices()
{
    static ScriptServices services = MakeDefaultServices();
    return services;
}

void SetScriptServices(const ScriptServices& services) { GetScriptServices() = services; }
