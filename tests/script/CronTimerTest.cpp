/*
 * Drives the host's cron timers with a fake clock. Each test registers Lua callbacks through
 * RegisterCronTimerFunc, sets t.now, and calls UpdateCronTimers as one frame would. The Lua global
 * "fired" counts the calls. The tests show that several missed due times collapse into one call,
 * that expressions which can never fire are not kept, that a single-time timer is dropped after it
 * runs, that a failing callback is logged without losing its schedule, and that a timer added from
 * a callback waits for its own time.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/script/ScriptTestSupport.h"

namespace {

class CronTimers : public ::testing::Test {
protected:
    // The time zone is pinned so that Local gives the same instants on every machine. The clock
    // starts at 10:15:30, before the first minute mark the tests tick through.
    void SetUp() override
    {
        PinTimeZone();
        t.now = Local(2015, 3, 10, 10, 15, 30);
        BindTestGlobals(t.host);
        ASSERT_EQ(RunLua(t.host, "fired = 0"), "");
    }

    // The pop keeps the Lua stack balanced, which later checks of lua_gettop rely on.
    int Fired()
    {
        lua_State* L = t.host.GetState();
        lua_getglobal(L, "fired");
        const int n = static_cast<int>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        return n;
    }

    // Advances the clock and runs one frame's tick.
    void TickAt(int h, int m, int s)
    {
        t.now = Local(2015, 3, 10, h, m, s);
        t.host.UpdateCronTimers();
    }

    TestHost t;
};

TEST_F(CronTimers, FiresOncePerDueTimeAndSkipsMissedOnes)
{
    ASSERT_EQ(RunLua(t.host, "RegisterCronTimerFunc('0 * * * * ?', function() fired = fired + 1 end)"), "");
    ASSERT_EQ(t.host.GetCronTimerCount(), 1u);

    // The two ticks at 10:16:00 show that one due time fires only once. The jump from 10:17:00 to
    // 10:22:30 passes five minute marks but adds only one call.
    const struct {
        int h, m, s;
        int firedSoFar;
    } frames[] = {
        {10, 15, 59, 0}, {10, 16, 0, 1}, {10, 16, 0, 1}, {10, 16, 59, 1}, {10, 17, 0, 2},
        // The loop stood still for five minutes: one call, not five.
        {10, 22, 30, 3}, {10, 22, 59, 3}, {10, 23, 0, 4},
    };
    for (const auto& f : frames) {
        TickAt(f.h, f.m, f.s);
        EXPECT_EQ(Fired(), f.firedSoFar) << f.h << ":" << f.m << ":" << f.s;
    }
    EXPECT_EQ(lua_gettop(t.host.GetState()), 0);
}

TEST_F(CronTimers, NeverFiringExpressionsAreNotKept)
{
    ASSERT_EQ(RunLua(t.host, "RegisterCronTimerFunc('0 0 0 1 1 ? 2014', function() fired = fired + 1 end)\n"
                             "RegisterCronTimerFunc('0 0 25 * * ?', function() fired = fired + 1 end)\n"
                             "RegisterCronTimerFunc('', function() fired = fired + 1 end)"),
              "");
    // The year 2014 is already past, hour 25 is refused, and empty text never fires, so none of
    // the three is kept. The empty log shows that dropping them is not logged.
    EXPECT_EQ(t.host.GetCronTimerCount(), 0u);
    TickAt(23, 0, 0);
    EXPECT_EQ(Fired(), 0);
    EXPECT_TRUE(t.log.empty());
}

TEST_F(CronTimers, SingleSecondTimerFiresOnceThenGoes)
{
    ASSERT_EQ(RunLua(t.host, "RegisterCronTimerFunc('0 0 11 10 3 ? 2015', function() fired = fired + 1 end)"), "");
    ASSERT_EQ(t.host.GetCronTimerCount(), 1u);
    TickAt(10, 59, 59);
    EXPECT_EQ(Fired(), 0);
    // A tick 5 s after the due 11:00:00 still fires it. Because 2015 has no later match, the timer
    // is then removed.
    TickAt(11, 0, 5);
    EXPECT_EQ(Fired(), 1);
    EXPECT_EQ(t.host.GetCronTimerCount(), 0u);
}

TEST_F(CronTimers, FailingCallbackIsLoggedAndKeepsItsSchedule)
{
    // A non-function callback, 42, is still registered. It fails only when called, and it is
    // logged like a Lua error.
    ASSERT_EQ(RunLua(t.host, "RegisterCronTimerFunc('0 * * * * ?', function() fired = fired + 1 error('tick') end)\n"
                             "RegisterCronTimerFunc('0 * * * * ?', 42)"),
              "");
    TickAt(10, 16, 0);
    EXPECT_EQ(Fired(), 1);
    ASSERT_EQ(t.log.size(), 2u);
    EXPECT_EQ(t.log[0].rfind("lua script func error:", 0), 0u);
    EXPECT_NE(t.log[0].find("tick"), std::string::npos);
    EXPECT_EQ(t.log[1], "lua script func error:attempt to call a number value");
    TickAt(10, 17, 0);
    EXPECT_EQ(Fired(), 2);
    EXPECT_EQ(t.host.GetCronTimerCount(), 2u);
    EXPECT_EQ(lua_gettop(t.host.GetState()), 0);
}

TEST_F(CronTimers, TimerAddedByACallbackWaitsForItsOwnTime)
{
    ASSERT_EQ(RunLua(t.host, "RegisterCronTimerFunc('0 * * * * ?', function()\n"
                             "  fired = fired + 1\n"
                             "  RegisterCronTimerFunc('* * * * * ?', function() fired = fired + 100 end)\n"
                             "end)"),
              "");
    TickAt(10, 16, 0);
    EXPECT_EQ(Fired(), 1);
    // The new every-second timer is counted at once, but it did not run in the tick that created
    // it, since fired is 1 and not 101.
    EXPECT_EQ(t.host.GetCronTimerCount(), 2u);
    TickAt(10, 16, 1);
    EXPECT_EQ(Fired(), 101);
}

} // namespace
