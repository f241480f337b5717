#pragma once
#include "ui/Action.h"
#include <cstdint>
#include <memory>

// An action over a duration: each step maps the elapsed time to t in [0, 1]
// and calls update(t). The first step after a start drops its frame's time.
// Alone it does nothing and serves as a timer for its func_done.
class ActionInterval : public Action {
public:
    bool is_done() const override { return elapsed_ >= duration_; }
    void start_with_target(clan::GUIComponent* target) override;
    void step(int32_t elapsed_ms) override;

    virtual void init_with_duration(uint32_t ms);
    virtual void update(float t);
    virtual std::shared_ptr<ActionInterval> reverse() const;

    uint32_t get_duration() const { return duration_; }
    uint32_t get_elapsed() const { return elapsed_; }

protected:
    uint32_t duration_ = 0;
    uint32_t elapsed_ = 0;
    bool first_step_ = true;
};

// Floats to pixels for the move and jump actions: halves round up.
int RoundHalfUp(float v);
