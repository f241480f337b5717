/*
 * Keeps one list of actions per target component in a table created on first use, steps them each
 * frame, fires their done callbacks and drops a target's entry once its list runs empty. A destroy
 * hook set up with the table strips a destroyed component from every action and removes its entry.
 * Entries are shared and carry a removed flag, so a loop holding one can tell when a callback took
 * it out of the table.
 */
#include "ui/ActionManager.h"

#include "clan/GUIComponent.h"

namespace {
// The table lives until exit; the hook goes before it does, so components
// destroyed later (static ones) find nothing to clean.
struct Table {
    ActionManager::ActionTable entries;
    explicit Table(void (*hook)(clan::GUIComponent*)) { clan::GUIComponent::set_destroy_hook(hook); }
    ~Table() { clan::GUIComponent::set_destroy_hook(nullptr); }
};
} // namespace

ActionManager::ActionTable& ActionManager::GetActionTable() {
    // The first call creates the table and registers the destroy hook.
    static Table table(&ActionManager::on_component_destroyed);
    return table.entries;
}

std::shared_ptr<ActionManager::ActionInfo> ActionManager::add_action(clan::GUIComponent* target,
                                                                     std::shared_ptr<Action> action, bool paused) {
    if (!action) return nullptr;
    ActionTable& table = GetActionTable();
    // The action is started on the target before it is listed.
    action->start_with_target(target);
    std::shared_ptr<ActionInfo>& entry = table[target];
    if (!entry) entry = std::make_shared<ActionInfo>();
    entry->actions.push_back(std::move(action));
    entry->paused = paused;
    return entry;
}

void ActionManager::remove_all_actions_from_target(const clan::GUIComponent* target) {
    ActionTable& table = GetActionTable();
    auto it = table.find(target);
    if (it == table.end()) return;
    std::shared_ptr<ActionInfo> entry = it->second;
    table.erase(it);
    // The flag tells an update loop still holding this entry to stop stepping it.
    entry->removed = true;
    entry->actions.clear();
}

size_t ActionManager::action_count(const clan::GUIComponent* target) {
    const ActionTable& table = GetActionTable();
    auto it = table.find(target);
    return it == table.end() ? 0 : it->second->actions.size();
}

void ActionManager::update(int32_t elapsed_ms) {
    ActionTable& table = GetActionTable();
    // Callbacks may change the table: hold the visited entry and find the
    // next key afresh after each one.
    for (auto it = table.begin(); it != table.end();) {
        const clan::GUIComponent* key = it->first;
        std::shared_ptr<ActionInfo> entry = it->second;
        if (!entry->paused) {
            for (size_t i = 0; i < entry->actions.size();) {
                std::shared_ptr<Action> action = entry->actions[i];
                action->step(elapsed_ms);
                // A step or a callback may have removed the entry, whose list is then cleared and
                // must not be walked further.
                if (entry->removed) break;
                if (!action->is_done()) {
                    ++i;
                    continue;
                }
                action->func_done.invoke();
                if (entry->removed) break;
                // Callbacks only append (or clear, seen above): it is still at i.
                if (i < entry->actions.size() && entry->actions[i] == action)
                    entry->actions.erase(entry->actions.begin() + long(i));
            }
        }
        if (!entry->removed && entry->actions.empty()) {
            entry->func_all_done.invoke();
            auto now = table.find(key);
            // func_all_done may have added actions, or replaced or removed the entry; only the
            // same entry, still empty, is erased.
            if (now != table.end() && now->second == entry && entry->actions.empty()) {
                table.erase(now);
                entry->removed = true;
            }
        }
        // upper_bound finds the next target even if this one was erased or entries were added
        // meanwhile.
        it = table.upper_bound(key);
    }
}

void ActionManager::on_component_destroyed(clan::GUIComponent* component) {
    ActionTable& table = GetActionTable();
    if (table.empty()) return;
    // Actions under any target may point at the component, so every list is visited before its own
    // entry is dropped.
    for (auto& kv : table)
        for (const auto& action : kv.second->actions) action->forget_target(component);
    remove_all_actions_from_target(component);
}
