/*
 * Timer state lives in a shared Impl, so a global list of weak pointers can track running timers
 * without owning them. start sets the due time and lists the Impl once; stop only clears running.
 * process_timers later prunes stopped or destroyed entries and fires the due ones in order of due
 * time. next_due_in_ms scans the same list to tell the loop how long it may wait.
 */
#include "clan/Timer.h"

#include "clan/System.h"

#include <algorithm>
#include <vector>

namespace clan {

struct Timer::Impl {
    Callback<void()> func;
    unsigned int timeout = 0;
    bool repeat = false;
    bool running = false;
    uint64_t due = 0;
};

namespace {
// Running timers; UI thread only.
std::vector<std::weak_ptr<Timer::Impl>>& running_timers() {
    static std::vector<std::weak_ptr<Timer::Impl>> list;
    return list;
}
} // namespace

Timer::Timer() : impl_(std::make_shared<Impl>()) {}

Timer::~Timer() { stop(); }

void Timer::start(unsigned int timeout_ms, bool repeat) {
    impl_->timeout = timeout_ms;
    impl_->repeat = repeat;
    impl_->due = System::get_time() + timeout_ms;
    if (!impl_->running) {
        impl_->running = true;
        auto& list = running_timers();
        // A timer stopped and restarted before the next prune is still listed, and this check
        // keeps it from being listed twice.
        const bool listed = std::any_of(list.begin(), list.end(), [this](const std::weak_ptr<Impl>& w) {
            return w.lock() == impl_;
        });
        if (!listed) list.push_back(impl_);
    }
}

void Timer::stop() { impl_->running = false; }

bool Timer::is_running() const { return impl_->running; }
bool Timer::is_repeating() const { return impl_->repeat; }
unsigned int Timer::get_timeout() const { return impl_->timeout; }
Callback<void()>& Timer::func_expired() { return impl_->func; }

int Timer::process_timers() {
    auto& list = running_timers();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::weak_ptr<Impl>& w) {
                                  auto t = w.lock();
                                  return !t || !t->running;
                              }),
               list.end());
    const uint64_t now = System::get_time();
    std::vector<std::shared_ptr<Impl>> due;
    for (auto& w : list)
        if (auto t = w.lock(); t && t->running && t->due <= now) due.push_back(t);
    // The earliest due timer fires first.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->due < b->due; });
    int fired = 0;
    for (auto& t : due) {
        if (!t->running || t->due > now) continue; // stopped or restarted by an earlier handler
        if (t->repeat) {
            // Skip missed periods rather than firing a burst.
            const uint64_t period = t->timeout > 0 ? t->timeout : 1;
            // Example: period 100, due 1000, now 1250 gives 1000 + 100*(2+1) = 1300, one firing
            // instead of three. A timeout of 0 counts as 1 to avoid dividing by zero.
            t->due += period * ((now - t->due) / period + 1);
        } else {
            // A one-shot timer is marked stopped before its callback runs, so the callback can
            // start it again.
            t->running = false;
        }
        ++fired;
        t->func.invoke();
    }
    return fired;
}

int Timer::next_due_in_ms() {
    const uint64_t now = System::get_time();
    int best = -1;
    for (auto& w : running_timers()) {
        auto t = w.lock();
        if (!t || !t->running) continue;
        // An overdue timer reports 0.
        const int in = t->due <= now ? 0 : int(t->due - now);
        if (best < 0 || in < best) best = in;
    }
    return best;
}

} // namespace clan
