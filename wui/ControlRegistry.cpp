/*
 * Keeps one process-wide table of embeddable controls, keyed by class identifier to a factory,
 * plus a map from lower-cased programmatic names to identifiers. The singleton's constructor
 * registers the web browser, whose factory asks the host native window for its web engine. A
 * caller turns a name into an identifier with FindProgrammaticName, then Create runs that
 * identifier's factory. ClassId::Parse upper-cases hex digits, so identifiers written in any case
 * become the same map key.
 */
#include "wui/ControlRegistry.h"

#include <cctype>

#include "wui/HostedControl.h"
#include "wui/NativeWindow.h"
#include "wui/WebEngine.h"

namespace wui {

namespace {

// Lowers ASCII letters byte by byte; the unsigned char cast keeps negative bytes from reaching
// tolower, and UTF-8 bytes pass through unchanged.
std::string Lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::unique_ptr<HostedControl> MakeBrowser(NativeWindow& host) { return host.CreateWebEngine(); }

} // namespace

ClassId ClassId::Parse(const std::string& text)
{
    // {8-4-4-4-12}: 38 characters with the braces.
    static const char pattern[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    // The length check comes first, so the loop can index pattern and text together without
    // running past either.
    if (text.size() != sizeof pattern - 1)
        return ClassId();
    ClassId id;
    id.text = text;
    for (size_t i = 0; i < text.size(); ++i) {
        if (pattern[i] != 'X') {
            if (text[i] != pattern[i])
                return ClassId();
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return ClassId();
        // Only hex digits are rewritten, so "{abcdef01-…}" is stored as "{ABCDEF01-…}", while the
        // braces and dashes are kept as checked.
        id.text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    }
    return id;
}

const char* const ControlRegistry::WebBrowserName = "wui.WebBrowser";

const ClassId& ControlRegistry::WebBrowserClass()
{
    static const ClassId id = ClassId::Parse("{8856F961-340A-11D0-A96B-00C04FD705A2}");
    return id;
}

ControlRegistry::ControlRegistry() { Register(WebBrowserClass(), WebBrowserName, &MakeBrowser); }

ControlRegistry& ControlRegistry::Instance()
{
    static ControlRegistry registry;
    return registry;
}

void ControlRegistry::Register(const ClassId& id, const std::string& programmaticName, Factory make)
{
    if (id.IsNull() || !make)
        return;
    // Registering an identifier again replaces its factory. A new name is added alongside any
    // older names, which keep pointing to the same identifier.
    factories_[id] = make;
    if (!programmaticName.empty())
        names_[Lower(programmaticName)] = id;
}

ClassId ControlRegistry::FindProgrammaticName(const std::string& name) const
{
    auto it = names_.find(Lower(name));
    return it != names_.end() ? it->second : ClassId();
}

std::unique_ptr<HostedControl> ControlRegistry::Create(const ClassId& id, NativeWindow& host) const
{
    auto it = factories_.find(id);
    return it != factories_.end() ? it->second(host) : nullptr;
}

} // namespace wui
