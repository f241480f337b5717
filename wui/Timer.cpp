/*
 * Hands out timer handles over one shared TimerThread: the first handle creates it, and each
 * handle takes the next id. The last handle to go deletes the thread, or asks it to delete itself
 * when that happens while its Process is running.
 */
#include "wui/Timer.h"

namespace wui {

namespace {
TimerThread* g_thread = nullptr;
int g_handles = 0;
int g_lastId = 0;
} // namespace

Timer::Timer()
{
    (void)reserved1_;
    (void)reserved2_;
    if (!g_thread)
        g_thread = new TimerThread();
    ++g_handles;
    id_ = ++g_lastId;
}

Timer::~Timer()
{
    g_thread->RemoveTimer(id_);
    if (--g_handles == 0) {
        TimerThread* t = g_thread;
        g_thread = nullptr;
        // Never join the worker from inside the thread's own step.
        if (t->IsProcessing())
            t->DeleteWhenDone();
        else
            delete t;
    }
}

void Timer::Start(int intervalMs, bool repeat) { g_thread->StartTimer(id_, intervalMs, repeat); }

void Timer::Stop() { g_thread->StopTimer(id_); }

TimerThread::ExpiredSignal& Timer::FuncExpired() { return g_thread->GetEntry(id_); }

TimerThread* Timer::GetThread() { return g_thread; }

} // namespace wui
