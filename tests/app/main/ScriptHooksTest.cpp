/*
 * Checks that the hooks GameApp installs send button clicks and match commands to Lua functions
 * registered with the ScriptHost singleton. Only a true result from such a function counts as
 * handled.
 */
#include "app/main/GameApp.h"
#include "script/ScriptHost.h"
#include "ui/ImageButton.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace {

// Makes the protected InstallHooks callable from the test.
class HookApp : public GameApp {
public:
    using GameApp::InstallHooks;
};

} // namespace

TEST(ScriptHooks, ButtonClicksAndCommandsGoToTheScripts)
{
    HookApp app;
    app.InstallHooks();
    ScriptHost& host = ScriptHost::Instance();
    lua_State* L = host.Init();
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(luaL_dostring(L, "function yes() return true end function no() return false end "
                               "function text() return 'x' end function bad() error('boom') end"),
              0);
    for (const char* f : {"yes", "no", "text", "bad"})
        host.GetCommandGroup("ClickBtn")[std::string("btn_") + f] = luabind::globals(L)[f];
    host.GetCommandGroup("Match")["SignSuccess"] = luabind::globals(L)["yes"];

    struct Case {
        const char* id;
        bool swallowed;
    } cases[] = {{"btn_yes", true}, {"btn_no", false}, {"btn_text", false}, {"btn_bad", false}, {"btn_none", false}};
    for (const Case& c : cases)
        EXPECT_EQ(GetButtonClickFilter()(c.id), c.swallowed) << c.id;
    EXPECT_TRUE(app.CallMatchCommand("SignSuccess"));
    // A command with no registered function returns false, and so does a command in a group that
    // does not exist.
    EXPECT_FALSE(app.CallMatchCommand("MatchingStageChanged"));
    EXPECT_FALSE(app.CallScriptCommand("NoGroup", "x"));
    EXPECT_TRUE(app.CallMatchFunction("SignSuccess").is_valid());
    EXPECT_FALSE(app.CallScriptFunction("Match", "none").is_valid());
    host.Close();
}
