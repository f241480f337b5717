#pragma once
#include <map>
#include <memory>
#include <string>

namespace wui {

class HostedControl;
class NativeWindow;

// A control's class identifier in its registry text form,
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case hex digits; empty
// is the null identifier.
struct ClassId {
    std::string text;

    bool IsNull() const { return text.empty(); }
    bool operator==(const ClassId& other) const { return text == other.text; }
    bool operator!=(const ClassId& other) const { return text != other.text; }
    bool operator<(const ClassId& other) const { return text < other.text; }

    // The identifier a braced text names, hex digits in any case; null when
    // the text is not of that form.
    static ClassId Parse(const std::string& text);
};

// The controls toolkit windows can embed, by class identifier and by
// programmatic name. The browser is registered from the start; nothing else is.
class ControlRegistry {
public:
    using Factory = std::unique_ptr<HostedControl> (*)(NativeWindow& host);

    static ControlRegistry& Instance();

    void Register(const ClassId& id, const std::string& programmaticName, Factory make);
    // The identifier registered under a programmatic name (any letter case);
    // null for names nobody registered.
    ClassId FindProgrammaticName(const std::string& name) const;
    // A new control of the class in the host window's control layer, hidden;
    // null for an unknown class or when the window cannot hold one.
    std::unique_ptr<HostedControl> Create(const ClassId& id, NativeWindow& host) const;

    // The embedded browser's class and programmatic name.
    static const ClassId& WebBrowserClass();
    static const char* const WebBrowserName;

private:
    ControlRegistry();

    std::map<ClassId, Factory> factories_;
    std::map<std::string, ClassId> names_;  // lower-cased programmatic names
};

} // namespace wui
