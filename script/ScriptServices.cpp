#include "script/ScriptServices.h"

#include "base/StringHelper.h"

namespace {
ScriptServices MakeDefaultServices()
{
    ScriptServices s;
    // Through the program's one opener, which lets only web addresses out.
    s.openBrowser = [](const std::string& url) { ShellOpen(url); };
    return s;
}
} // namespace

ScriptServices& GetScriptServices()
{
    static ScriptServices services = MakeDefaultServices();
    return services;
}

void SetScriptServices(const ScriptServices& services) { GetScriptServices() = services; }
