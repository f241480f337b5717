#pragma once
#include "clan/Callback.h"
#include "ui/Action.h"
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace clan {
class GUIComponent;
}

// The process-wide stepper of actions, per target component. UI thread only.
// Callbacks fired while stepping may add or remove actions or delete
// components; a deleted component loses its actions before it is gone.
class ActionManager {
public:
    struct ActionInfo {
        bool paused = false;
        std::vector<std::shared_ptr<Action>> actions; // in the order added
        clan::Callback<void()> func_all_done;         // when the list runs empty
        bool removed = false;                          // no longer in the table
    };
    using ActionTable = std::map<const clan::GUIComponent*, std::shared_ptr<ActionInfo>>;

    static ActionTable& GetActionTable();

    // Starts the action on the target and appends it to the target's list;
    // the paused flag applies to all of the target's actions. Returns the
    // target's entry (null for a null action).
    static std::shared_ptr<ActionInfo> add_action(clan::GUIComponent* target, std::shared_ptr<Action> action,
                                                  bool paused = false);
    static std::shared_ptr<ActionInfo> add_action(std::shared_ptr<Action> action, clan::GUIComponent* target,
                                                  bool paused = false) {
        return add_action(target, std::move(action), paused);
    }
    static void update(int32_t elapsed_ms);
    // Drops the target's entry and actions without firing any callback.
    static void remove_all_actions_from_target(const clan::GUIComponent* target);

    // Number of running actions of a target.
    static size_t action_count(const clan::GUIComponent* target);

private:
    static void on_component_destroyed(clan::GUIComponent* component);
};
