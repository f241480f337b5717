/*
 * Exercises the Lua globals of the script API over ScriptApiFixture. Eval reads back the tostring
 * value of an expression and Run executes statements. The tests cover the enumeration tables,
 * values taken from ScriptServices, calls recorded in `calls`, which URLs reach the browser, how
 * configs, commands and timers pass to the host, functions registered from a coroutine, errors
 * kept inside the script, and the alignment of userdata memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/script/ScriptApiTestSupport.h"

namespace {

struct ScriptGlobals : ScriptApiFixture {};

TEST_F(ScriptGlobals, Enumerations)
{
    const LuaCase cases[] = {
        {"MatchFeeType.MATCH_FEE_TYPE_NONE", "0"},
        {"MatchFeeType.MATCH_FEE_TYPE_WEALTH", "1"},
        {"MatchFeeType.MATCH_FEE_TYPE_ITEM", "2"},
        {"MatchFeeType.MATCH_FEE_TYPE_UNACCEPT", "3"},
        {"MatchFeeType.MATCH_FEE_TYPE_CONTINUE", "4"},
        {"MatchFeeType.MATCH_FEE_TYPE_INVALID", "65535"},
        {"BillboardType.BILLBOARD_T_CHAMPION", "0"},
        {"GiveReason.GIVE_REASON_UNKNOWN", "0"},
        {"GiveReason.GIVE_REASON_ADMIN", "1"},
        {"GiveReason.GIVE_REASON_ACTIVITY", "2"},
        {"GiveReason.GIVE_REASON_MATCH", "3"},
        {"GiveReason.GIVE_REASON_QUEST", "8"},
        {"ClientType.CLIENT_TYPE_UNKNOWN", "0"},
        {"ClientType.CLIENT_TYPE_PC", "1"},
        {"ClientType.CLIENT_TYPE_MOBILE", "2"},
        {"GameTeamJob.GAMETEAM_JOB_MEMBER", "0"},
        {"GameTeamJob.GAMETEAM_JOB_ELITE", "1"},
        {"GameTeamJob.GAMETEAM_JOB_VICE_CAPTAIN", "8"},
        {"GameTeamJob.GAMETEAM_JOB_CAPTAIN", "9"},
        {"GameEndReason.GER_NORMAL", "0"},
        {"GameEndReason.GER_DISMISS", "1"},
        {"GameEndReason.GER_USER_LEFT", "2"},
        {"GameResultType.GAME_RESULT_NONE", "0"},
        {"GameResultType.GAME_RESULT_WIN", "1"},
        {"GameResultType.GAME_RESULT_LOST", "2"},
        {"GameResultType.GAME_RESULT_DRAW", "3"},
        {"GameResultType.GAME_RESULT_FLEE", "4"},
        {"GameResultType.GAME_RESULT_BREAK", "5"},
        {"ScoreType.ST_NORMAL", "0"},
        {"ScoreType.ST_PRACTICE", "1"},
        {"ScoreType.ST_WEALTH", "2"},
        {"ScoreType.ST_HAPPYBEAN", "3"},
        {"ScoreType.ST_MATCH", "4"},
        {"ScoreType.ST_AUDITION", "5"},
        {"ScoreType.ST_UNKNOWN", "255"},
        {"MessageType.MSG_TYPE_SYSTEM", "0"},
        {"MessageType.MSG_TYPE_GM", "1"},
        {"MessageType.MSG_TYPE_HINT", "2"},
        {"MessageType.MSG_TYPE_ACTIVITY", "3"},
        {"UserType.UT_GUEST", "-100"},
        {"UserType.UT_ROBOT", "-50"},
        {"UserType.UT_NORMAL", "0"},
        {"UserType.UT_MEMBER", "1"},
        {"UserType.UT_MEDIUM_MEMBER", "2"},
        {"UserType.UT_HIGH_MEMBER", "3"},
        {"UserType.UT_MASTER", "256"},
    };
    for (const LuaCase& c : cases) {
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
    }
    // The enumerations are plain values, not callables: calling UserType raises an error.
    EXPECT_EQ(Eval("UserType()").rfind("error: ", 0), 0u);
}

TEST_F(ScriptGlobals, ValuesOfTheProgram)
{
    EXPECT_EQ(Eval("GetRoomId()"), "7");
    EXPECT_EQ(Eval("GetGameVersion()"), "37");
    EXPECT_EQ(Eval("GetVersion()"), "Vornix-2.0");
    EXPECT_EQ(Eval("GetMyself():GetId()"), "1001");

    // With default services, room id and game version read 0, GetMyself gives nil, and
    // SystemMessage returns 0. GetVersion does not depend on the services.
    SetScriptServices(ScriptServices());
    EXPECT_EQ(Eval("GetRoomId()"), "0");
    EXPECT_EQ(Eval("GetGameVersion()"), "0");
    EXPECT_EQ(Eval("GetVersion()"), "Vornix-2.0");
    EXPECT_EQ(Eval("GetMyself()"), "nil");
    EXPECT_EQ(Eval("SystemMessage(0, 0, '')"), "0");
}

TEST_F(ScriptGlobals, ViewOperationsNeedAView)
{
    ASSERT_EQ(Run("ShowMatchMsg('Round two', 5)\n"
                  "LoadGuiScript('extra.xml', 'panel')\n"
                  "result = SystemMessage(258, 4294967295, 'note')"),
              "");
    EXPECT_EQ(calls.prompts, std::vector<std::string>{"Round two/5"});
    EXPECT_EQ(calls.guiScripts, std::vector<std::string>{"extra.xml>panel"});
    // The type is a byte.
    EXPECT_EQ(calls.systemMessages, std::vector<std::string>{"2 4294967295 note"});
    // The result is the 0 that the fixture's systemMessage lambda returns.
    EXPECT_EQ(GlobalString(t.host, "result"), "0");

    // Without a view, ShowMatchMsg and LoadGuiScript record nothing, yet they raise no error,
    // since Run returns "".
    withView = false;
    ASSERT_EQ(Run("ShowMatchMsg('again', 1) LoadGuiScript('x.xml', 'panel')"), "");
    EXPECT_EQ(calls.prompts.size(), 1u);
    EXPECT_EQ(calls.guiScripts.size(), 1u);
}

TEST_F(ScriptGlobals, MessageBox)
{
    // Empty text returns 0 and shows nothing. Leaving out the second argument raises an error
    // before anything is shown.
    EXPECT_EQ(Eval("MessageBox('', 3)"), "0");
    EXPECT_TRUE(calls.messages.empty());
    EXPECT_EQ(Eval("MessageBox('Hello', 0)"), "1");
    EXPECT_EQ(calls.messages, std::vector<std::string>{"Hello"});
    EXPECT_EQ(Eval("MessageBox('Hello')").rfind("error: ", 0), 0u);
    EXPECT_EQ(calls.messages.size(), 1u);
}

TEST_F(ScriptGlobals, OnlyWebAddressesReachTheBrowser)
{
    // Only text starting with an http or https scheme, in any letter case, is passed on. Other
    // schemes, plain paths, text with something before the address, and "" are all refused.
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"http://example.com/a?b=1", true},
        {"HTTPS://example.com/", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"-x http://example.com", false},
        {"", false},
    };
    for (const auto& c : cases) {
        calls.browser.clear();
        ASSERT_EQ(Run(std::string("OpenUrlWithBrowser('") + c.url + "')"), "") << c.url;
        EXPECT_EQ(calls.browser.size(), c.opened ? 1u : 0u) << c.url;
    }
}

TEST_F(ScriptGlobals, WebWindowsAndResources)
{
    // The URL reaches the service unchanged, $UserId$ included, and zero sizes are passed through
    // as given.
    ASSERT_EQ(Run("OpenUrl('http://host/p?u=$UserId$', 640, 480)\n"
                  "OpenUrl('http://host/q', 0, 0)\n"
                  "LoadResources('more.xml')"),
              "");
    EXPECT_EQ(calls.webWindows, (std::vector<std::string>{"http://host/p?u=$UserId$ 640x480", "http://host/q 0x0"}));
    EXPECT_EQ(calls.resources, std::vector<std::string>{"more.xml"});
}

TEST_F(ScriptGlobals, ReleasePrintWritesTheTextAsItIs)
{
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(Run("ReleasePrint('one') ReleasePrint('two')"), "");
    // The text goes to stderr exactly as given, with no newline added between the two calls.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "onetwo");
}

TEST_F(ScriptGlobals, ConfigCommandsAndTimersGoToTheHost)
{
    // From 10:15:30, the next due time for '0 * * * * ?' is 10:16:00, within the 30 s advanced
    // below. The second AddConfig replaces the first. An unparsable cron text is ignored without
    // an error, so only one timer counts. RegisterCmdFunc without a function raises.
    t.now = Local(2024, 5, 1, 10, 15, 30);
    ASSERT_EQ(Run("AddConfig('MatchingStageTitle_1', 'Heats')\n"
                  "AddConfig('MatchingStageTitle_1', 'Final')\n"
                  "RegisterCmdFunc('ClickBtn', 'btn_ok', function() return true end)\n"
                  "RegisterCronTimerFunc('0 * * * * ?', function() ticks = (ticks or 0) + 1 end)\n"
                  "RegisterCronTimerFunc('not a cron', function() end)"),
              "");
    EXPECT_EQ(t.host.GetConfig("MatchingStageTitle_1"), "Final");
    EXPECT_TRUE(t.host.CallCommand("ClickBtn", "btn_ok"));
    EXPECT_EQ(t.host.GetCronTimerCount(), 1u);
    t.now += 30;
    t.host.UpdateCronTimers();
    EXPECT_EQ(GlobalString(t.host, "ticks"), "1");
    EXPECT_NE(Run("RegisterCmdFunc('ClickBtn', 'x')"), "");
}

TEST_F(ScriptGlobals, FunctionsRegisteredInACoroutineOutliveIt)
{
    t.now = Local(2024, 5, 1, 10, 15, 30);
    // The coroutine registers a command and a timer, then finishes and is collected. Both must
    // keep working afterwards, bound to the main state.
    ASSERT_EQ(Run("local co = coroutine.create(function()\n"
                  "  RegisterCmdFunc('G', 'fromCoroutine', function() return true end)\n"
                  "  RegisterCronTimerFunc('* * * * * ?', function() ticks = (ticks or 0) + 1 end)\n"
                  "  coroutine.yield()\n"
                  "end)\n"
                  "coroutine.resume(co)\n"
                  "coroutine.resume(co)\n"
                  "co = nil\n"
                  "collectgarbage('collect')"),
              "");
    // Held on the main thread: the coroutine's own state is gone.
    EXPECT_EQ(t.host.FindFunction("G", "fromCoroutine").interpreter(), L());
    EXPECT_TRUE(t.host.CallCommand("G", "fromCoroutine"));
    t.now += 1;
    t.host.UpdateCronTimers();
    EXPECT_EQ(GlobalString(t.host, "ticks"), "1");
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptGlobals, ScriptErrorsStayInTheScript)
{
    // Three different failures: a wrong argument type, a missing argument, and a method called on
    // nil. Each one makes CallCommand return false, adds exactly one prefixed log line, and leaves
    // the stack empty.
    ASSERT_EQ(Run("RegisterCmdFunc('G', 'badCall', function() return GetMyRoom():FindUser(true) end)\n"
                  "RegisterCmdFunc('G', 'badValue', function() return MessageBox('x') end)\n"
                  "RegisterCmdFunc('G', 'nilCall', function() return GetComponent('none'):get_width() end)"),
              "");
    for (const char* name : {"badCall", "badValue", "nilCall"}) {
        t.log.clear();
        EXPECT_FALSE(t.host.CallCommand("G", name)) << name;
        ASSERT_EQ(t.log.size(), 1u) << name;
        EXPECT_EQ(t.log[0].rfind("lua script func error:", 0), 0u) << t.log[0];
        EXPECT_EQ(lua_gettop(L()), 0) << name;
    }
    // Caught inside the script, a binding's error is an ordinary error value.
    EXPECT_EQ(Eval("pcall(GetComponent)"), "false");
    EXPECT_EQ(Eval("pcall(MessageBox)"), "false");
    EXPECT_EQ(Eval("pcall(RegisterCronTimerFunc, '* * * * * ?')"), "false");
    // A bound object on the right of an operator it does not have.
    for (const char* expr : {"'x' .. GetMyRoom()", "1 + GetMyRoom()", "-GetMyRoom()", "GetMyRoom() .. 'x'"})
        EXPECT_EQ(Eval(std::string("pcall(function() return ") + expr + " end)"), "false") << expr;
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptGlobals, InterpreterMemoryIsAlignedForBindingObjects)
{
    // Blocks of several sizes from lua_newuserdata must all start on a 16-byte boundary.
    for (int size : {1, 24, 40, 100}) {
        void* block = lua_newuserdata(L(), static_cast<size_t>(size));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
        lua_pop(L(), 1);
    }
}

} // namespace
