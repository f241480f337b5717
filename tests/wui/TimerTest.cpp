#include <unistd.h>
#include <vector>

#include "WuiTestSupport.h"
#include "support/Until.h"
#include "wui/Timer.h"

using namespace wui;

// Timers fire here only through the thread's expiry hook, never by waiting.
TEST(Timer, IdsAreNeverReused)
{
    int first;
    {
        Timer a;
        Timer b;
        first = a.GetId();
        EXPECT_EQ(b.GetId(), first + 1);
    }
    EXPECT_EQ(Timer::GetThread(), nullptr);  // the last handle took the thread along
    Timer c;
    EXPECT_EQ(c.GetId(), first + 2);
    EXPECT_NE(Timer::GetThread(), nullptr);
}

TEST(Timer, FiredTimersRunOnThePumpInIdOrder)
{
    Timer a, b;
    std::vector<int> log;
    a.FuncExpired().connect([&] { log.push_back(1); });
    b.FuncExpired().connect([&] { log.push_back(2); });
    a.Start(10000, false);
    b.Start(10000, false);
    TimerThread* t = Timer::GetThread();
    t->ExpireNow(b.GetId());
    t->ExpireNow(a.GetId());
    EXPECT_TRUE(log.empty());
    KeepAlive::Process();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    KeepAlive::Process();
    EXPECT_EQ(log.size(), 2u);  // one-shot: flagged and emitted once
}

TEST(Timer, StoppedRestartedAndRemovedWaitsNeverRun)
{
    Timer a;
    int runs = 0;
    a.FuncExpired().connect([&] { ++runs; });
    TimerThread* t = Timer::GetThread();
    a.Start(10000, false);
    t->ExpireNow(a.GetId());
    a.Stop();  // flagged but not yet processed
    KeepAlive::Process();
    EXPECT_EQ(runs, 0);

    // An expiry of the earlier wait arriving after a restart is ignored.
    a.Start(10000, false);
    t->OnExpired(a.GetId(), 0);
    KeepAlive::Process();
    EXPECT_EQ(runs, 0);

    auto b = std::make_unique<Timer>();
    int bRuns = 0;
    b->FuncExpired().connect([&] { ++bRuns; });
    b->Start(10000, false);
    t->ExpireNow(b->GetId());
    b.reset();  // removed while its expiry is pending
    KeepAlive::Process();
    EXPECT_EQ(bRuns, 0);
}

TEST(Timer, RepeatingTimerRearmsUnlessItsHandlerStopsIt)
{
    Timer a;
    int runs = 0;
    bool stopInHandler = false;
    a.FuncExpired().connect([&] {
        ++runs;
        if (stopInHandler)
            a.Stop();
    });
    TimerThread* t = Timer::GetThread();
    a.Start(10000, true);
    t->ExpireNow(a.GetId());
    KeepAlive::Process();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(t->IsWaiting(a.GetId()));
    stopInHandler = true;
    t->ExpireNow(a.GetId());
    KeepAlive::Process();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(t->IsWaiting(a.GetId()));
}

TEST(Timer, HandlersMayRemoveOtherTimersAndTheLastHandle)
{
    auto a = std::make_unique<Timer>();
    auto b = std::make_unique<Timer>();
    int bRuns = 0;
    a->FuncExpired().connect([&] {
        b.reset();
        a.reset();  // the last handle goes while the thread processes
    });
    b->FuncExpired().connect([&] { ++bRuns; });
    a->Start(10000, false);
    b->Start(10000, false);
    TimerThread* t = Timer::GetThread();
    t->ExpireNow(a->GetId());
    t->ExpireNow(b->GetId());
    KeepAlive::Process();
    EXPECT_EQ(bRuns, 0);
    EXPECT_EQ(Timer::GetThread(), nullptr);
    KeepAlive::Process();
}

TEST(Timer, RealExpiryWakesTheUiThread)
{
    Timer a;
    int before = wuitest::Fake().wakeups;
    a.Start(1, false);
    // A wait for the worker bounded by the clock; the assertion is on the outcome, not the time.
    EXPECT_TRUE(testsupport::Until([&] { return wuitest::Fake().wakeups != before; }, std::chrono::seconds(30),
                                   std::chrono::milliseconds(1)));
    EXPECT_GT(wuitest::Fake().wakeups, before);
}

TEST(Timer, RemovedTimersSlotsDoNotRunAfterAnEarlierSlotDeletedTheOwner)
{
    // The owner holds the timer; its first slot deletes the owner, so the
    // second slot must not run on what is gone.
    struct Owner {
        Timer timer;
        std::vector<std::string>* log;
    };
    std::vector<std::string> log;
    auto owner = std::make_unique<Owner>();
    owner->log = &log;
    owner->timer.FuncExpired().connect([&] {
        log.push_back("first");
        owner.reset();
    });
    Owner* raw = owner.get();
    owner->timer.FuncExpired().connect([raw] { raw->log->push_back("second"); });
    Timer keepThread;  // the thread outlives the owner's timer
    owner->timer.Start(10000, false);
    Timer::GetThread()->ExpireNow(raw->timer.GetId());
    KeepAlive::Process();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST(Timer, NestedPumpDoesNotLetTheThreadGoUnderTheOuterOne)
{
    // A's slot runs a nested pump (a modal loop) in which B fires, then drops
    // the last handles while the outer pump is still on the stack.
    auto a = std::make_unique<Timer>();
    auto b = std::make_unique<Timer>();
    int bRuns = 0;
    b->FuncExpired().connect([&] { ++bRuns; });
    a->FuncExpired().connect([&] {
        Timer::GetThread()->ExpireNow(b->GetId());
        KeepAlive::Process();
        b.reset();
        a.reset();
    });
    a->Start(10000, false);
    b->Start(10000, false);
    Timer::GetThread()->ExpireNow(a->GetId());
    KeepAlive::Process();
    EXPECT_EQ(bRuns, 1);
    EXPECT_EQ(Timer::GetThread(), nullptr);
    KeepAlive::Process();
}
