/*
 * Declares the input device hierarchy. The base class supplies neutral defaults and eight signals,
 * one per kind of event. Keyboard and mouse subclasses answer state queries from their own records
 * and from the host window. Events travel from ReceivedEvent into every linked InputContext, whose
 * ProcessEvents later emits the matching signal with the context's shared InputState.
 */
#pragma once
#include "wui/Signals.h"
#include <set>
#include <string>
#include <vector>

#include "wui/InputEvent.h"

namespace wui {

class HostWindow;
class InputContext;

class InputDevice {
public:
    using Signal = boost::signals2::signal<void(const InputEvent&, const InputState&)>;

    InputDevice() = default;
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;
    virtual ~InputDevice() = default;

    // 0 keyboard, 1 mouse, 2 anything else.
    enum Type { KeyboardType = 0, MouseType = 1, OtherType = 2 };

    virtual std::string GetName() const { return std::string(); }
    // Falls back to GetName, so a subclass that overrides only GetName reports the same string
    // here.
    virtual std::string GetDeviceName() const { return GetName(); }
    virtual int GetType() const { return OtherType; }
    virtual std::string GetKeyName(int id) const;
    virtual std::string KeyIdToString(int code) const;
    virtual int StringToKeyId(const std::string& text) const;
    virtual bool GetKeycode(int id) const;
    // Built from GetX and GetY, so a subclass that overrides those two gets a matching position.
    virtual Point GetPosition() const { return Point(GetX(), GetY()); }
    virtual int GetX() const { return 0; }
    virtual int GetY() const { return 0; }
    virtual void SetPosition(int x, int y);
    // Queues the event in every context the device belongs to.
    virtual void ReceivedEvent(const InputEvent& event);

    // Called by InputContext when the device is added; no duplicate check is made.
    void AddContext(InputContext* context) { contexts_.push_back(context); }

    Signal SigKeyDown;
    Signal SigKeyUp;
    Signal SigPointerMove;
    Signal SigHover;
    Signal SigWheel;
    Signal SigKeyDblclk;
    Signal SigChar;
    Signal SigImeChar;

private:
    // Pointers are only recorded here; nothing in this class deletes them.
    std::vector<InputContext*> contexts_;
};

class KeyboardDevice : public InputDevice {
public:
    // The host may be null; key queries then report every key as up.
    explicit KeyboardDevice(HostWindow* host) : host_(host) {}
    std::string GetName() const override { return "System Keyboard"; }
    int GetType() const override { return KeyboardType; }
    std::string GetKeyName(int id) const override;
    // Down only while the host window has the keyboard focus.
    bool GetKeycode(int id) const override;
    // The host records key state as its key events arrive.
    void SetKeyState(int id, bool down);

private:
    HostWindow* host_;
    // Because a set is used, repeated presses of one key collapse, so a single release clears it.
    std::set<int> down_;
};

class MouseDevice : public InputDevice {
public:
    static constexpr int ButtonCount = 32;

    explicit MouseDevice(HostWindow* host) : host_(host) {}
    std::string GetName() const override { return "System Mouse"; }
    int GetType() const override { return MouseType; }
    std::string GetKeyName(int id) const override;
    bool GetKeycode(int id) const override;
    int GetX() const override;
    int GetY() const override;
    void SetPosition(int x, int y) override;
    void SetButtonState(int id, bool down);

private:
    HostWindow* host_;
    // All buttons start up through zero initialisation.
    bool buttons_[ButtonCount] = {};
};

// Key names: the lower-case table, or "key_  N" for codes without a name.
std::string KeyCodeToName(int code);
int KeyNameToCode(const std::string& text);

} // namespace wui
