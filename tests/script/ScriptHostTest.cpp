/*
 * Tests the script host's command table and lifecycle. Lua registers functions by group and name
 * with RegisterCmdFunc. C++ calls them with CallCommand, which succeeds only on a boolean true, or
 * with CallFunction, which passes numbers as arguments. Failures are written to the host log with
 * the prefix "lua script func error:", and every call has to leave the Lua stack empty. The
 * lifecycle tests check that Init reuses a live state, that Close can repeat and drops commands
 * and cron timers while config values survive, and that functions registered inside a coroutine
 * outlive it.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/script/ScriptTestSupport.h"

namespace {

class ScriptHostCommands : public ::testing::Test {
protected:
    // Globals are bound before each test, so RegisterCmdFunc and the other script functions exist.
    void SetUp() override { BindTestGlobals(t.host); }
    TestHost t;
};

// One registered body with the expected call result and the expected log tail.
struct CommandCase {
    const char* body;
    bool result;
    const char* logged; // how the log line ends after its prefix; "" for no line
};

TEST_F(ScriptHostCommands, CommandCallResults)
{
    // Only a literal true counts as success. Any other value, or no value, fails the cast and is
    // logged, and a raised error is logged with its chunk position ":1:".
    const CommandCase cases[] = {
        {"return true", true, ""},
        {"return false", false, ""},
        {"return nil", false, "unable to make cast"},
        {"return 1", false, "unable to make cast"},
        {"return 'true'", false, "unable to make cast"},
        {"", false, "unable to make cast"},
        {"error('boom')", false, ":1: boom"},
        {"error({})", false, "(error object is a table value)"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.body);
        // The log is cleared for each case, so each check sees only its own line.
        t.log.clear();
        // Every case registers under the same group and name, replacing the previous body.
        ASSERT_EQ(RunLua(t.host, std::string("RegisterCmdFunc('G', 'cmd', function() ") + c.body + " end)"), "");
        EXPECT_EQ(t.host.CallCommand("G", "cmd"), c.result);
        if (*c.logged) {
            ASSERT_EQ(t.log.size(), 1u);
            const std::string prefix = "lua script func error:";
            const std::string tail = c.logged;
            // The prefix and the tail are checked separately because the text between them, such
            // as the chunk name, is not fixed.
            EXPECT_EQ(t.log[0].rfind(prefix, 0), 0u) << t.log[0];
            // Guards the substr below, which would throw if the line were shorter than the tail.
            ASSERT_GE(t.log[0].size(), prefix.size() + tail.size());
            EXPECT_EQ(t.log[0].substr(t.log[0].size() - tail.size()), tail);
        } else {
            EXPECT_TRUE(t.log.empty());
        }
        EXPECT_EQ(lua_gettop(t.host.GetState()), 0);
    }
}

TEST_F(ScriptHostCommands, MissingOrNotCallable)
{
    ASSERT_EQ(RunLua(t.host, "RegisterCmdFunc('G', 'yes', function() return true end)\n"
                             "RegisterCmdFunc('G', 'num', 5)"),
              "");
    // A missing group or name returns false without logging; only an entry that is found but fails
    // to run writes a line.
    EXPECT_FALSE(t.host.CallCommand("NoSuchGroup", "yes"));
    EXPECT_FALSE(t.host.CallCommand("G", "no such name"));
    EXPECT_TRUE(t.log.empty());
    EXPECT_FALSE(t.host.FindFunction("NoSuchGroup", "yes").is_valid());
    EXPECT_TRUE(t.host.FindFunction("G", "yes").is_valid());

    // The number 5 is stored and found, but calling it fails, and Lua's own message follows the
    // prefix.
    EXPECT_FALSE(t.host.CallCommand("G", "num"));
    ASSERT_EQ(t.log.size(), 1u);
    EXPECT_EQ(t.log[0], "lua script func error:attempt to call a number value");
    EXPECT_EQ(lua_gettop(t.host.GetState()), 0);
}

TEST_F(ScriptHostCommands, SecondRegistrationReplacesTheFirst)
{
    ASSERT_EQ(RunLua(t.host, "RegisterCmdFunc('ClickBtn', 'ok', function() return false end)\n"
                             "RegisterCmdFunc('ClickBtn', 'ok', function() return true end)"),
              "");
    EXPECT_TRUE(t.host.CallCommand("ClickBtn", "ok"));
    // Replacement keeps one entry in the group rather than adding a second.
    EXPECT_EQ(t.host.GetCommandGroup("ClickBtn").size(), 1u);
}

TEST_F(ScriptHostCommands, FunctionCallWithNumbers)
{
    ASSERT_EQ(RunLua(t.host, "RegisterCmdFunc('Match', 'MatchingStageChanged', function(a, b) got = a .. '>' .. b end)\n"
                             "RegisterCmdFunc('tarq4', 'LackBullet', function() error('no') end)"),
              "");
    // The numbers arrive as Lua arguments in order, so the function records "1>2".
    EXPECT_TRUE(t.host.CallFunction("Match", "MatchingStageChanged", {1, 2}));
    EXPECT_EQ(GlobalString(t.host, "got"), "1>2");
    EXPECT_FALSE(t.host.CallFunction("Match", "Missing", {}));
    EXPECT_TRUE(t.log.empty());
    // A raised error yields false and one log line carrying the prefix and the error text.
    EXPECT_FALSE(t.host.CallFunction("tarq4", "LackBullet", {100, 50, 200}));
    ASSERT_EQ(t.log.size(), 1u);
    EXPECT_NE(t.log[0].find("lua script func error:"), std::string::npos);
    EXPECT_NE(t.log[0].find("no"), std::string::npos);
    EXPECT_EQ(lua_gettop(t.host.GetState()), 0);
}

TEST(ScriptHostLifecycle, InitOnceCloseTwiceConfigSurvives)
{
    TestHost t;
    BindTestGlobals(t.host);
    lua_State* first = t.host.GetState();
    // A second Init returns the state that is already open instead of making another.
    EXPECT_EQ(t.host.Init(), first);

    ASSERT_EQ(RunLua(t.host, "AddConfig('MatchingStageTitle_1', 'Final')\n"
                             "AddConfig('K', 'old') AddConfig('K', 'new')\n"
                             "RegisterCmdFunc('G', 'c', function() return true end)\n"
                             "RegisterCronTimerFunc('* * * * * ?', function() end)"),
              "");
    EXPECT_EQ(t.host.GetConfig("MatchingStageTitle_1"), "Final");
    // Adding a key twice keeps the later value, and an unknown key reads as an empty string.
    EXPECT_EQ(t.host.GetConfig("K"), "new");
    EXPECT_EQ(t.host.GetConfig("missing"), "");

    // Close clears the state, so commands return false and no cron timers remain. Calling Close
    // again is harmless, and config values are kept.
    t.host.Close();
    EXPECT_EQ(t.host.GetState(), nullptr);
    EXPECT_FALSE(t.host.CallCommand("G", "c"));
    EXPECT_EQ(t.host.GetCronTimerCount(), 0u);
    t.host.Close();
    EXPECT_EQ(t.host.GetConfig("MatchingStageTitle_1"), "Final");

    // A later Init makes a fresh interpreter.
    EXPECT_NE(t.host.Init(), nullptr);
    EXPECT_EQ(lua_gettop(t.host.GetState()), 0);
}

TEST(ScriptHostLifecycle, RootPathKeepsOldValueForEmpty)
{
    ScriptHost host;
    host.SetRootPath("/tmp/scripts/");
    // An empty path is ignored, and the previous root path stays.
    host.SetRootPath("");
    EXPECT_EQ(host.GetRootPath(), "/tmp/scripts/");
}

TEST(ScriptHostLifecycle, FunctionsRegisteredInsideACoroutineOutliveIt)
{
    TestHost t;
    BindTestGlobals(t.host);
    // The clock starts at 1000 and is advanced by one below, so UpdateCronTimers fires the
    // registered timer.
    t.now = 1000;
    ASSERT_EQ(RunLua(t.host, "fired = 0\n"
                             "local co = coroutine.create(function()\n"
                             "  RegisterCmdFunc('G', 'c', function() return true end)\n"
                             "  RegisterCmdFunc('G', 'f', function(n) fired = fired + n end)\n"
                             "  RegisterCronTimerFunc('* * * * * ?', function() fired = fired + 100 end)\n"
                             "end)\n"
                             "assert(coroutine.resume(co))\n"
                             "co = nil\n"
                             "collectgarbage('collect') collectgarbage('collect')"),
              "");
    // Both commands were registered inside a coroutine that has since been collected, yet they
    // still run. With the cron call, fired = 0 + 2 + 100 = 102.
    EXPECT_TRUE(t.host.CallCommand("G", "c"));
    EXPECT_TRUE(t.host.CallFunction("G", "f", {2}));
    t.now = 1001;
    t.host.UpdateCronTimers();
    EXPECT_EQ(GlobalString(t.host, "fired"), "102");
    EXPECT_TRUE(t.log.empty());
    // The stored function is tied to the main state rather than to the coroutine's thread, so it
    // does not depend on the coroutine.
    EXPECT_EQ(t.host.FindFunction("G", "c").interpreter(), t.host.GetState());
    // Released through the main state on replacement and on close.
    ASSERT_EQ(RunLua(t.host, "RegisterCmdFunc('G', 'c', function() return false end)"), "");
    EXPECT_FALSE(t.host.CallCommand("G", "c"));
    t.host.Close();
}

} // namespace
