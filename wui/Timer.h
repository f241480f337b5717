#pragma once
#include "wui/TimerThread.h"

namespace wui {

// A timer handle; every handle shares the one timer thread, which exists while
// at least one handle does. UI thread only.
class Timer {
public:
    Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    // Starting a running timer restarts it.
    void Start(int intervalMs, bool repeat);
    void Stop();
    TimerThread::ExpiredSignal& FuncExpired();
    int GetId() const { return id_; }

    // The shared timer thread; null while no handle exists.
    static TimerThread* GetThread();

private:
    uint32_t reserved1_ = 0;
    uint32_t reserved2_ = 0;
    int id_;
};

} // namespace wui
