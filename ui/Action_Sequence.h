#pragma once
#include "ui/ActionInterval.h"
#include <memory>
#include <vector>

// Runs actions one after another; each starts on the frame after the one
// before it ended, on its own target or else on the sequence's.
class Action_Sequence : public ActionInterval {
public:
    static constexpr size_t kMaxFixedActions = 9;

    // One to nine actions; an empty entry ends the list.
    template <typename... Actions>
    void init(const Actions&... actions) {
        static_assert(sizeof...(Actions) >= 1 && sizeof...(Actions) <= kMaxFixedActions, "one to nine actions");
        init(std::vector<std::shared_ptr<Action>>{std::shared_ptr<Action>(actions)...});
    }
    // The list form: the actions up to the first empty entry.
    void init(const std::vector<std::shared_ptr<Action>>& actions);

    void start_with_target(clan::GUIComponent* target) override;
    void step(int32_t elapsed_ms) override;
    bool is_done() const override;
    void forget_target(const clan::GUIComponent* component) override;
    virtual void start_action(int32_t index);

    size_t size() const { return actions_.size(); }
    int32_t get_current_index() const { return current_; }

private:
    std::vector<std::shared_ptr<Action>> actions_;
    int32_t current_ = 0;
};
