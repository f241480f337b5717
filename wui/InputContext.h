#pragma once
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "wui/InputDevice.h"

namespace wui {

// One host window's event queue, drained by the keep-alive pump.
class InputContext {
public:
    void AddKeyboard(KeyboardDevice* keyboard);
    void AddMouse(MouseDevice* mouse);
    KeyboardDevice* GetKeyboard(size_t index) const;
    MouseDevice* GetMouse(size_t index) const;

    void Queue(const InputEvent& event, InputDevice* device);
    // Emits every queued event on its device's signal, in order. keepGoing is
    // asked before each event so the owner can stop once it has been destroyed.
    void ProcessEvents(const std::function<bool()>& keepGoing = nullptr);
    size_t QueuedCount() const { return queue_.size(); }

private:
    std::vector<KeyboardDevice*> keyboards_;
    std::vector<MouseDevice*> mice_;
    InputState state_;
    std::deque<std::pair<InputEvent, InputDevice*>> queue_;
};

} // namespace wui
