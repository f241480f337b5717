/*
 * Links input devices to one context and buffers their events, then replays them in arrival order
 * as signals on each event's device. Adding a device registers the context with it, so its
 * ReceivedEvent feeds Queue here.
 */
#include "wui/InputContext.h"

namespace wui {

void InputContext::AddKeyboard(KeyboardDevice* keyboard)
{
    // Adding the same device twice also registers this context twice, so each of its events is
    // queued twice.
    keyboards_.push_back(keyboard);
    keyboard->AddContext(this);
}

void InputContext::AddMouse(MouseDevice* mouse)
{
    mice_.push_back(mouse);
    mouse->AddContext(this);
}

KeyboardDevice* InputContext::GetKeyboard(size_t index) const
{
    return index < keyboards_.size() ? keyboards_[index] : nullptr;
}

MouseDevice* InputContext::GetMouse(size_t index) const
{
    return index < mice_.size() ? mice_[index] : nullptr;
}

void InputContext::Queue(const InputEvent& event, InputDevice* device) { queue_.emplace_back(event, device); }

void InputContext::ProcessEvents(const std::function<bool()>& keepGoing)
{
    while (!queue_.empty()) {
        if (keepGoing && !keepGoing())
            return;
        // The item is copied and popped before the signal fires, so a handler may queue further
        // events, and this same loop drains those too.
        std::pair<InputEvent, InputDevice*> item = queue_.front();
        queue_.pop_front();
        InputEvent& e = item.first;
        InputDevice* d = item.second;
        // The event is stamped with the device it was queued under. Types without a matching
        // signal are popped and dropped.
        e.device = d;
        InputDevice::Signal* sig = nullptr;
        switch (e.type) {
        case Pressed: sig = &d->SigKeyDown; break;
        case Released: sig = &d->SigKeyUp; break;
        case DoubleClick: sig = &d->SigKeyDblclk; break;
        case PointerMoved: sig = &d->SigPointerMove; break;
        case Wheel: sig = &d->SigWheel; break;
        case Char: sig = &d->SigChar; break;
        case ImeChar:
        case Preedit: sig = &d->SigImeChar; break;
        case Hover: sig = &d->SigHover; break;
        default: break;
        }
        if (sig)
            (*sig)(e, state_);
    }
}

} // namespace wui
