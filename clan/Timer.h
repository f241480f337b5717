#pragma once
#include "clan/Callback.h"
#include <cstdint>
#include <memory>

namespace clan {

// A timer fired on the UI thread by the main loop: GUIManager::process_messages
// calls Timer::process_timers, which runs every due expiry callback.
class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // (Re)starts the timer; a repeating one fires every timeout_ms.
    void start(unsigned int timeout_ms, bool repeat = false);
    void stop();
    bool is_running() const;
    bool is_repeating() const;
    unsigned int get_timeout() const;

    Callback<void()>& func_expired();

    // Fires due timers against System::get_time(); returns how many fired.
    static int process_timers();
    // Milliseconds until the next timer is due; -1 when none runs.
    static int next_due_in_ms();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace clan
