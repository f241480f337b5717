#pragma once
#include "clan/Callback.h"
#include <cstdint>

namespace clan {
class GUIComponent;
}

// A time-based change of a component, started on its target and stepped
// with the elapsed milliseconds until done (see ActionManager).
class Action {
public:
    Action() = default;
    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // Fired by the manager or a sequence when the action has finished.
    clan::Callback<void()> func_done;

    virtual bool is_done() const { return true; }
    virtual void start_with_target(clan::GUIComponent* target) { target_ = target; }
    virtual void step(int32_t elapsed_ms) = 0;

    clan::GUIComponent* get_target() const { return target_; }
    // The component is going away: drop every link to it, so nothing
    // touches it again (nested actions included).
    virtual void forget_target(const clan::GUIComponent* component) {
        if (target_ != component || !component) return;
        target_ = nullptr;
        target_gone_ = true;
    }
    // Its target was deleted: it must not be started on another one.
    bool is_target_gone() const { return target_gone_; }

protected:
    clan::GUIComponent* target_ = nullptr;
    bool target_gone_ = false;
};
