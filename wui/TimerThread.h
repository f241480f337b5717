#pragma once
#include "wui/Signals.h"
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "wui/KeepAlive.h"

namespace wui {

// Waits for every toolkit timer on one worker thread. The worker only flags
// expiries; the signals are emitted on the UI thread by the pump step.
class TimerThread : public KeepAliveObject {
public:
    using ExpiredSignal = boost::signals2::signal<void()>;

    TimerThread();
    ~TimerThread() override;

    void StartTimer(int id, int intervalMs, bool repeat);
    void StopTimer(int id);
    void RemoveTimer(int id);
    // The entry's signal, the entry made (not started) when missing.
    ExpiredSignal& GetEntry(int id);
    void Process() override;

    // The worker's expiry of one wait; also the hook tests fire timers through.
    void OnExpired(int id, uint64_t generation);
    // Fires the timer's current wait as if its deadline had passed.
    void ExpireNow(int id);
    bool IsWaiting(int id) const;
    bool IsProcessing() const { return processingDepth_ > 0; }
    // The last handle went while Process ran: delete once it returns.
    void DeleteWhenDone() { deleteWhenDone_ = true; }

private:
    struct Entry {
        int interval = 0;
        bool repeat = false;
        std::shared_ptr<ExpiredSignal> expired = std::make_shared<ExpiredSignal>();
    };
    // What crosses threads, under the mutex. A start, stop or removal bumps the
    // generation, so an expiry of an older wait is ignored.
    struct Flags {
        uint64_t generation = 0;
        bool waiting = false;
        bool fired = false;
    };
    class Worker;

    Entry& EnsureEntry(int id);
    void Arm(int id, int intervalMs, uint64_t generation);

    std::map<int, Entry> entries_;
    std::unique_ptr<Worker> worker_;
    mutable std::mutex mutex_;
    std::map<int, Flags> flags_;
    bool pendingFlag_ = false;
    std::thread::id uiThread_;
    // Process runs nested when a handler pumps (a modal loop): a depth, not a flag.
    int processingDepth_ = 0;
    bool deleteWhenDone_ = false;
};

} // namespace wui
