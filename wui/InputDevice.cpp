/*
 * Provides the key naming shared by all devices and the state queries of keyboards and mice. Two
 * lazily built tables translate between numeric key codes and lower-case names, and a code without
 * a name round-trips through a "key_" form. Incoming events fan out from ReceivedEvent to every
 * registered InputContext. Held keys and buttons are stored through SetKeyState and SetButtonState
 * and read back through GetKeycode.
 */
#include "wui/InputDevice.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "wui/HostWindow.h"
#include "wui/InputContext.h"

namespace wui {

namespace {

const std::map<int, std::string>& NameTable()
{
    // The function-local static is filled once, on the first call, by the lambda.
    static const std::map<int, std::string> table = [] {
        std::map<int, std::string> t = {
            {8, "backspace"}, {9, "tab"}, {12, "clear"}, {13, "return"}, {16, "shift"}, {17, "control"},
            {18, "menu"}, {19, "pause"}, {27, "escape"}, {32, "space"}, {33, "prior"}, {34, "next"},
            {35, "end"}, {36, "home"}, {37, "left"}, {38, "up"}, {39, "right"}, {40, "down"},
            {41, "select"}, {42, "print"}, {43, "execute"}, {45, "insert"}, {46, "delete"}, {47, "help"},
            {91, "lwin"}, {92, "rwin"}, {106, "multiply"}, {107, "add"}, {108, "separator"},
            {109, "subtract"}, {110, "decimal"}, {111, "divide"}, {144, "numlock"}, {145, "scroll"},
            {160, "lshift"}, {161, "rshift"}, {162, "lcontrol"}, {163, "rcontrol"}, {164, "lmenu"},
            {165, "rmenu"},
        };
        // Digits map 48 to 57 onto "0" to "9", and 96 to 105 onto "numpad0" to "numpad9"; for
        // example, 50 gives "2" and 98 gives "numpad2".
        for (int i = 0; i <= 9; ++i) {
            t[48 + i] = std::string(1, static_cast<char>('0' + i));
            t[96 + i] = "numpad" + std::to_string(i);
        }
        for (int i = 0; i < 26; ++i)
            t[65 + i] = std::string(1, static_cast<char>('a' + i));
        // Since i starts at 1, the F keys fill 112 to 135 and 111 keeps "divide"; for example, 113
        // gives "f2".
        for (int i = 1; i <= 24; ++i)
            t[111 + i] = "f" + std::to_string(i);
        return t;
    }();
    return table;
}

const std::map<std::string, int>& CodeTable()
{
    // The reverse table is derived from NameTable, so every name found maps back to the code it
    // came from.
    static const std::map<std::string, int> table = [] {
        std::map<std::string, int> t;
        for (const auto& e : NameTable())
            t[e.second] = e.first;
        return t;
    }();
    return table;
}

std::string UnnamedKey(int code)
{
    char buf[32];
    // For example, code 200 becomes "key_  200", with two spaces after the underscore.
    std::snprintf(buf, sizeof buf, "%s  %d", "key_", code);
    return buf;
}

} // namespace

std::string KeyCodeToName(int code)
{
    auto it = NameTable().find(code);
    return it != NameTable().end() ? it->second : UnnamedKey(code);
}

int KeyNameToCode(const std::string& text)
{
    // The prefix is checked before the table, and atoi skips the leading spaces, so "key_  200"
    // gives 200. A name in neither form gives 0.
    if (text.compare(0, 4, "key_") == 0)
        return std::atoi(text.c_str() + 4);
    auto it = CodeTable().find(text);
    return it != CodeTable().end() ? it->second : 0;
}

// Base defaults: no key name, no key reported down, and positioning does nothing.
std::string InputDevice::GetKeyName(int) const { return std::string(); }
std::string InputDevice::KeyIdToString(int code) const { return KeyCodeToName(code); }
int InputDevice::StringToKeyId(const std::string& text) const { return KeyNameToCode(text); }
bool InputDevice::GetKeycode(int) const { return false; }
void InputDevice::SetPosition(int, int) {}

void InputDevice::ReceivedEvent(const InputEvent& event)
{
    // Contexts receive the event in the order they were added.
    for (InputContext* c : contexts_)
        c->Queue(event, this);
}

std::string KeyboardDevice::GetKeyName(int id) const { return KeyCodeToName(id); }

bool KeyboardDevice::GetKeycode(int id) const
{
    // A key recorded as down still reads as up when there is no host or the host lacks focus.
    if (!host_ || !host_->HasFocus())
        return false;
    return down_.count(id) != 0;
}

void KeyboardDevice::SetKeyState(int id, bool down)
{
    if (down)
        down_.insert(id);
    else
        down_.erase(id);
}

std::string MouseDevice::GetKeyName(int id) const
{
    static const char* const names[] = {"Mouse left", "Mouse right", "Mouse middle", "Mouse wheel up",
                                        "Mouse wheel down"};
    // Only ids 0 to 4 have mouse names; any other id falls back to the "key_  N" form.
    if (id >= 0 && id <= 4)
        return names[id];
    return UnnamedKey(id);
}

bool MouseDevice::GetKeycode(int id) const
{
    // Ids outside 0 to 31 read as up instead of indexing past the array.
    return id >= 0 && id < ButtonCount ? buttons_[id] : false;
}

int MouseDevice::GetX() const { return host_ ? host_->GetPointerPosition().x : 0; }
// Without a host the position reads as (0, 0).
int MouseDevice::GetY() const { return host_ ? host_->GetPointerPosition().y : 0; }

void MouseDevice::SetPosition(int x, int y)
{
    if (host_)
        host_->WarpPointer(Point(x, y));
}

void MouseDevice::SetButtonState(int id, bool down)
{
    // Ids outside the button array are ignored.
    if (id >= 0 && id < ButtonCount)
        buttons_[id] = down;
}

} // namespace wui
