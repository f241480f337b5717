/*
 * Runs toolkit timers with the waits on a boost::asio worker thread and the handlers on the UI
 * thread. The UI thread keeps entries_ (interval, repeat, signal) without a lock, and shares
 * flags_ with the worker under mutex_. StartTimer, StopTimer and RemoveTimer bump a generation and
 * post the change to the Worker. An expiry whose generation still matches marks the timer fired,
 * sets pendingFlag_ and wakes the UI thread. The UI thread's Process then emits the signals and
 * re-arms repeating timers.
 */
#include "wui/TimerThread.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <vector>

#include "wui/NativeWindow.h"

namespace wui {

namespace asio = boost::asio;

// The I/O service and its thread. Its timers are touched on the worker only:
// the UI thread posts every change to it.
class TimerThread::Worker {
public:
    // The work guard keeps io_.run from returning while no wait is queued, so the thread lives
    // until the destructor resets the guard.
    explicit Worker(TimerThread* owner) : owner_(owner), guard_(asio::make_work_guard(io_))
    {
        thread_ = std::thread([this] { io_.run(); });
    }
    ~Worker()
    {
        // Dropping the guard and stopping the service make run return, so join does not block.
        guard_.reset();
        io_.stop();
        thread_.join();
    }
    void Arm(int id, int ms, uint64_t generation)
    {
        asio::post(io_, [this, id, ms, generation] {
            auto& t = timers_[id];
            if (!t)
                t = std::make_unique<asio::steady_timer>(io_);
            // Setting a new expiry cancels any wait still pending on this timer; that wait's
            // handler then gets an error code and is dropped by the check below.
            t->expires_after(std::chrono::milliseconds(ms));
            t->async_wait([this, id, generation](const boost::system::error_code& ec) {
                if (!ec)
                    owner_->OnExpired(id, generation);
            });
        });
    }
    void Cancel(int id, bool erase)
    {
        asio::post(io_, [this, id, erase] {
            auto it = timers_.find(id);
            if (it == timers_.end())
                return;
            it->second->cancel();
            if (erase)
                timers_.erase(it);
        });
    }

private:
    TimerThread* owner_;
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> guard_;
    std::map<int, std::unique_ptr<asio::steady_timer>> timers_;
    std::thread thread_;
};

TimerThread::TimerThread() : uiThread_(std::this_thread::get_id()) { worker_ = std::make_unique<Worker>(this); }

TimerThread::~TimerThread()
{
    // Joins the worker; pending waits are dropped with the service.
    worker_.reset();
}

TimerThread::Entry& TimerThread::EnsureEntry(int id)
{
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        it = entries_.emplace(id, Entry()).first;
        std::lock_guard<std::mutex> lock(mutex_);
        flags_[id];
    }
    return it->second;
}

void TimerThread::Arm(int id, int intervalMs, uint64_t generation)
{
    // A negative interval is armed as an immediate expiry.
    worker_->Arm(id, intervalMs < 0 ? 0 : intervalMs, generation);
}

void TimerThread::StartTimer(int id, int intervalMs, bool repeat)
{
    Entry& e = EnsureEntry(id);
    e.repeat = repeat;
    e.interval = intervalMs;
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Flags& f = flags_[id];
        // Example: restarting a timer at generation 3 moves it to 4, so the worker's expiry of the
        // old wait, still carrying 3, is ignored in OnExpired. Clearing fired drops a fire that
        // has not been processed yet.
        generation = ++f.generation;
        f.fired = false;
        f.waiting = true;
    }
    Arm(id, intervalMs, generation);
}

void TimerThread::StopTimer(int id)
{
    // Ids never started or already removed are ignored; a stop keeps the entry and its connected
    // slots.
    if (entries_.find(id) == entries_.end())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Flags& f = flags_[id];
        ++f.generation;
        f.fired = false;
        f.waiting = false;
    }
    worker_->Cancel(id, false);
}

void TimerThread::RemoveTimer(int id)
{
    auto it = entries_.find(id);
    if (it == entries_.end())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Erasing the flags first makes any expiry already in flight find nothing in OnExpired.
        flags_.erase(id);
    }
    worker_->Cancel(id, true);
    // A fire in progress still holds the signal: its remaining slots must not
    // run for a timer (and an owner) that is gone.
    it->second.expired->disconnect_all_slots();
    entries_.erase(it);
}

TimerThread::ExpiredSignal& TimerThread::GetEntry(int id) { return *EnsureEntry(id).expired; }

void TimerThread::OnExpired(int id, uint64_t generation)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = flags_.find(id);
        if (it == flags_.end() || it->second.generation != generation)
            return;
        it->second.fired = true;
        it->second.waiting = false;
        // This runs on the worker, or on the UI thread through ExpireNow; only the UI thread's
        // Process delivers the signal.
        pendingFlag_ = true;
    }
    NativeBackend::WakeUiThread();
}

void TimerThread::ExpireNow(int id)
{
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = flags_.find(id);
        if (it == flags_.end() || !it->second.waiting)
            return;
        generation = it->second.generation;
    }
    OnExpired(id, generation);
}

bool TimerThread::IsWaiting(int id) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = flags_.find(id);
    return it != flags_.end() && it->second.waiting;
}

void TimerThread::Process()
{
    std::vector<int> fired;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!pendingFlag_)
            return;
        pendingFlag_ = false;
        for (const auto& f : flags_)
            if (f.second.fired)
                fired.push_back(f.first);
    }
    ++processingDepth_;
    // The lock is not held while handlers run: they may start, stop or remove
    // timers. A timer stopped or removed by an earlier handler is skipped, and
    // one stopped or restarted by its own handler is not re-armed here.
    for (int id : fired) {
        uint64_t generation;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = flags_.find(id);
            if (it == flags_.end() || !it->second.fired)
                continue;
            it->second.fired = false;
            generation = it->second.generation;
        }
        auto entry = entries_.find(id);
        if (entry == entries_.end())
            continue;
        // The signal is held through its own shared pointer, so a handler that removes this timer
        // does not destroy it mid-emission.
        std::shared_ptr<ExpiredSignal> sig = entry->second.expired;
        (*sig)();
        // The last handle was destroyed during the handler and this object is about to be deleted,
        // so nothing more is touched.
        if (deleteWhenDone_)
            break;
        entry = entries_.find(id);
        if (entry == entries_.end() || !entry->second.repeat)
            continue;
        uint64_t next;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = flags_.find(id);
            // A changed generation means the handler stopped or restarted the timer, which already
            // set its own state.
            if (it == flags_.end() || it->second.generation != generation)
                continue;
            next = ++it->second.generation;
            it->second.waiting = true;
        }
        // The next wait counts its interval from this re-arm, not from the previous deadline.
        Arm(id, entry->second.interval, next);
    }
    // Only the outermost step may take the thread down.
    if (--processingDepth_ == 0 && deleteWhenDone_)
        delete this;
}

} // namespace wui
