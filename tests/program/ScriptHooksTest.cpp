/*
 * Checks that a GameApp routes button clicks and match commands to Lua functions stored in the
 * ScriptHost's command groups, and that it fills the global script services only while it lives.
 * Each test opens the shared ScriptHost instance and closes it before it ends.
 */
#include "program/GameApp.h"
#include "base/AppSettings.h"
#include "script/ScriptHost.h"
#include "script/ScriptServices.h"
#include "ui/ImageButton.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace {

// The using-declaration makes InstallHooks public, so the test can install the hooks directly.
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
    // Only a script returning true swallows a click: false, a string, a raised error and an id
    // with no entry all let it through.
    for (const Case& c : cases)
        EXPECT_EQ(GetButtonClickFilter()(c.id), c.swallowed) << c.id;
    EXPECT_TRUE(app.CallMatchCommand("SignSuccess"));
    // Match holds only SignSuccess, so this command has no function and reports false.
    EXPECT_FALSE(app.CallMatchCommand("MatchingStageChanged"));
    EXPECT_FALSE(app.CallScriptCommand("NoGroup", "x"));
    EXPECT_TRUE(app.CallMatchFunction("SignSuccess").is_valid());
    EXPECT_FALSE(app.CallScriptFunction("Match", "none").is_valid());
    host.Close();
}

TEST(ScriptHooks, TheApplicationServesTheScriptApiWhileItLives)
{
    // ownUser is empty before any app exists and again after it is destroyed, while openBrowser
    // stays set.
    EXPECT_FALSE(GetScriptServices().ownUser);
    {
        HookApp app;
        const ScriptServices& s = GetScriptServices();
        ASSERT_TRUE(s.ownUser && s.roomId && s.gameVersion && s.showMessage && s.openWebWindow && s.addResourceFile &&
                    s.view);
        // No window yet: no user, no room, no view.
        EXPECT_EQ(s.ownUser(), nullptr);
        EXPECT_EQ(s.roomId(), 0u);
        EXPECT_EQ(s.view(), nullptr);
        EXPECT_EQ(s.gameVersion(), GetGlobalSettings().GetGameVersion());

        ScriptHost& host = ScriptHost::Instance();
        lua_State* L = host.Init();
        ASSERT_EQ(luaL_dostring(L, "return GetTopComponent() == nil and GetMyself() == nil and GetRoomId() == 0"), 0);
        EXPECT_TRUE(lua_toboolean(L, -1));
        host.Close();
    }
    EXPECT_FALSE(GetScriptServices().ownUser);
    EXPECT_TRUE(GetScriptServices().openBrowser);
}
