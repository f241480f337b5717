/*
 * Exposes the global functions scripts call and the enumeration constants they compare against.
 * Lookups start from the own user to reach the room, table and match, and GUI helpers act on the
 * current view; many functions read a callback from GetScriptServices and do nothing, or return
 * zero or nil, when that callback or the view is absent. RegisterGlobalFunctions stores the host
 * in the registry under kHostKey's address before binding anything, and HostOf reads it back for
 * AddConfig, RegisterCronTimerFunc and RegisterCmdFunc. Functions handed in as callbacks are
 * re-referenced on the main thread before the host keeps them.
 */
#include <cstdint>
#include <cstdio>
#include <string>

#include <luabind/get_main_thread.hpp>
#include <luabind/luabind.hpp>

extern "C" {
#include <lua.h>
}

#include "clan/GUIComponent.h"
#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "platform/Shell.h"
#include "script/ScriptBindings.h"
#include "script/ScriptHost.h"
#include "script/ScriptServices.h"

namespace {

// Handed back unchanged by GetVersion.
const char* const kScriptApiVersion = "Vornix-2.0";

// The registry slot that holds the host the globals store into.
const char kHostKey = 0;

// The key is the address of kHostKey, which no other object shares, so it cannot clash with other
// light-userdata keys in the registry. RegisterGlobalFunctions must have stored the host first.
// The pop leaves the stack as it was on entry.
ScriptHost& HostOf(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kHostKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    ScriptHost* host = static_cast<ScriptHost*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return *host;
}

// A function registered from inside a coroutine must outlive the coroutine:
// the reference is taken again on the main thread, which the host calls on.
luabind::object OnMainThread(const luabind::object& function)
{
    // Pushing the function onto the main thread's stack and building the object from there ties
    // the new reference to the main thread. The pop balances the push, since held keeps its own
    // reference.
    lua_State* main = luabind::get_main_thread(function.interpreter());
    function.push(main);
    luabind::object held(luabind::from_stack(main, -1));
    lua_pop(main, 1);
    return held;
}

// Null either when the services give no view callback or when that callback yields no view;
// callers treat both as having no view.
clan::GUIComponent* CurrentView()
{
    const ScriptServices& s = GetScriptServices();
    return s.view ? s.view() : nullptr;
}

GameUser* OwnUser()
{
    const ScriptServices& s = GetScriptServices();
    return s.ownUser ? s.ownUser() : nullptr;
}

// fwrite with an explicit size keeps embedded zero bytes, and the flush puts the text out at once.
void ReleasePrint(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// The match is reached through the own user's room; a missing user or room gives null.
Match* GetMatch()
{
    GameUser* own = OwnUser();
    GameRoom* room = own ? own->GetRoom() : nullptr;
    return room ? room->GetMatch() : nullptr;
}

GameRoom* GetMyRoom()
{
    GameUser* own = OwnUser();
    return own ? own->GetRoom() : nullptr;
}

// The table comes straight from the user, not through the room.
GameTable* GetMyTable()
{
    GameUser* own = OwnUser();
    return own ? own->GetTable() : nullptr;
}

GameUser* GetMyself() { return OwnUser(); }

// Both a current view and the prompt callback are required; without either the message is dropped.
void ShowMatchMsg(const std::string& text, int seconds)
{
    const ScriptServices& s = GetScriptServices();
    if (CurrentView() && s.showMatchPrompt) {
        s.showMatchPrompt(text, seconds);
    }
}

// Only the position changes: right and bottom are rebuilt from the new corner plus the old size.
// For example, a 10 by 20 component moved to (5, 5) gets Rect(5, 5, 15, 25). A null component is
// ignored.
void MoveComponent(clan::GUIComponent* component, int x, int y)
{
    if (!component) {
        return;
    }
    const clan::Rect g = component->get_geometry();
    component->set_geometry(clan::Rect(x, y, x + g.get_width(), y + g.get_height()));
}

// The id is looked up inside the current view; no view or no match reaches the script as nil
// through ComponentObject.
luabind::object GetComponent(lua_State* L, const std::string& id)
{
    clan::GUIComponent* view = CurrentView();
    return ComponentObject(L, view ? view->get_named_item(id) : nullptr);
}

luabind::object GetTopComponent(lua_State* L)
{
    clan::GUIComponent* view = CurrentView();
    return ComponentObject(L, view ? view->get_top_level_component() : nullptr);
}

// The value goes to the host found through the registry.
void AddConfig(lua_State* L, const std::string& key, const std::string& value) { HostOf(L).AddConfig(key, value); }

// Only web addresses reach the desktop's opener: a script must not start
// local programs or open local files through it.
void OpenUrlWithBrowser(const std::string& url)
{
    const ScriptServices& s = GetScriptServices();
    if (platform::IsWebUrl(url) && s.openBrowser) {
        s.openBrowser(url);
    }
}

// The url and size go to the web-window callback when one is set.
void OpenUrl(const std::string& url, int width, int height)
{
    const ScriptServices& s = GetScriptServices();
    if (s.openWebWindow) {
        s.openWebWindow(url, width, height);
    }
}

// The host keeps the main-thread reference, so the timer can still call the function after the
// coroutine that registered it has ended.
void RegisterCronTimerFunc(lua_State* L, const std::string& expression, const luabind::object& function)
{
    HostOf(L).RegisterCronTimer(expression, OnMainThread(function));
}

// The function is stored under name in the group the host returns for group, again referenced on
// the main thread.
void RegisterCmdFunc(lua_State* L, const std::string& group, const std::string& name, const luabind::object& function)
{
    HostOf(L).GetCommandGroup(group)[name] = OnMainThread(function);
}

void LoadGuiScript(const std::string& file, const std::string& parentId)
{
    const ScriptServices& s = GetScriptServices();
    if (CurrentView() && s.loadGuiScript) {
        s.loadGuiScript(file, parentId);
    }
}

void LoadResources(const std::string& file)
{
    const ScriptServices& s = GetScriptServices();
    if (s.addResourceFile) {
        s.addResourceFile(file);
    }
}

// The callback's result is passed back to the script; 0 when there is no callback.
int SystemMessage(uint8_t type, uint32_t value, const std::string& text)
{
    const ScriptServices& s = GetScriptServices();
    return s.systemMessage ? s.systemMessage(type, value, text) : 0;
}

// Empty text returns 0 and shows nothing; any other text returns 1, whether or not a callback
// showed it.
int MessageBox(const std::string& text, int /*unused*/)
{
    if (text.empty()) {
        return 0;
    }
    const ScriptServices& s = GetScriptServices();
    if (s.showMessage) {
        s.showMessage(text);
    }
    return 1;
}

// 0 when the services give no room id callback.
uint32_t GetRoomId()
{
    const ScriptServices& s = GetScriptServices();
    return s.roomId ? s.roomId() : 0;
}

// 0 when the services give no game version callback.
int GetGameVersion()
{
    const ScriptServices& s = GetScriptServices();
    return s.gameVersion ? s.gameVersion() : 0;
}

std::string GetVersion() { return kScriptApiVersion; }

// Enumeration classes: a class per tag type, constants only.
template <int N>
struct Enumeration {};

} // namespace

// Each Enumeration<N> is a distinct C++ type, so luabind registers a separate Lua class for each
// name, and scripts read the constants as that class's members; a new enumeration needs an unused
// N.
void RegisterEnumerations(lua_State* L)
{
    using luabind::class_;
    using luabind::value;
    luabind::module(L)[
        class_<Enumeration<0>>("MatchFeeType")
            .enum_("constants")[
                value("MATCH_FEE_TYPE_NONE", 0),
                value("MATCH_FEE_TYPE_WEALTH", 1),
                value("MATCH_FEE_TYPE_ITEM", 2),
                value("MATCH_FEE_TYPE_UNACCEPT", 3),
                value("MATCH_FEE_TYPE_CONTINUE", 4),
                value("MATCH_FEE_TYPE_INVALID", 0xFFFF)
            ],
        class_<Enumeration<1>>("BillboardType")
            .enum_("constants")[
                value("BILLBOARD_T_CHAMPION", 0)
            ],
        class_<Enumeration<2>>("GiveReason")
            .enum_("constants")[
                value("GIVE_REASON_UNKNOWN", 0),
                value("GIVE_REASON_ADMIN", 1),
                value("GIVE_REASON_ACTIVITY", 2),
                value("GIVE_REASON_MATCH", 3),
                value("GIVE_REASON_QUEST", 8)
            ],
        class_<Enumeration<3>>("ClientType")
            .enum_("constants")[
                value("CLIENT_TYPE_UNKNOWN", 0),
                value("CLIENT_TYPE_PC", 1),
                value("CLIENT_TYPE_MOBILE", 2)
            ],
        class_<Enumeration<4>>("GameTeamJob")
            .enum_("constants")[
                value("GAMETEAM_JOB_MEMBER", 0),
                value("GAMETEAM_JOB_ELITE", 1),
                value("GAMETEAM_JOB_VICE_CAPTAIN", 8),
                value("GAMETEAM_JOB_CAPTAIN", 9)
            ],
        class_<Enumeration<5>>("GameEndReason")
            .enum_("constants")[
                value("GER_NORMAL", 0),
                value("GER_DISMISS", 1),
                value("GER_USER_LEFT", 2)
            ],
        class_<Enumeration<6>>("GameResultType")
            .enum_("constants")[
                value("GAME_RESULT_NONE", 0),
                value("GAME_RESULT_WIN", 1),
                value("GAME_RESULT_LOST", 2),
                value("GAME_RESULT_DRAW", 3),
                value("GAME_RESULT_FLEE", 4),
                value("GAME_RESULT_BREAK", 5)
            ],
        class_<Enumeration<7>>("ScoreType")
            .enum_("constants")[
                value("ST_NORMAL", 0),
                value("ST_PRACTICE", 1),
                value("ST_WEALTH", 2),
                value("ST_HAPPYBEAN", 3),
                value("ST_MATCH", 4),
                value("ST_AUDITION", 5),
                value("ST_UNKNOWN", 0xFF)
            ],
        class_<Enumeration<8>>("MessageType")
            .enum_("constants")[
                value("MSG_TYPE_SYSTEM", 0),
                value("MSG_TYPE_GM", 1),
                value("MSG_TYPE_HINT", 2),
                value("MSG_TYPE_ACTIVITY", 3)
            ],
        class_<Enumeration<9>>("UserType")
            .enum_("constants")[
                value("UT_GUEST", -100),
                value("UT_ROBOT", -50),
                value("UT_NORMAL", 0),
                value("UT_MEMBER", 1),
                value("UT_MEDIUM_MEMBER", 2),
                value("UT_HIGH_MEMBER", 3),
                value("UT_MASTER", 0x100)
            ]
    ];
}

// The registry holds only a light userdata pointer, so the host is not owned here and must outlive
// the interpreter. It is stored before the functions are bound so that every later call through
// HostOf finds it.
void RegisterGlobalFunctions(lua_State* L, ScriptHost& host)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kHostKey));
    lua_pushlightuserdata(L, &host);
    lua_rawset(L, LUA_REGISTRYINDEX);

    using luabind::def;
    // The model lookups wrap their results with ModelObject, so scripts get nil when nothing is
    // found, or a hold that turns null once the lobby removes the object.
    luabind::module(L)[
        def("ReleasePrint", &ReleasePrint),
        def("GetMatch", +[](lua_State* L) { return ModelObject(L, GetMatch()); }),
        def("GetMyRoom", +[](lua_State* L) { return ModelObject(L, GetMyRoom()); }),
        def("GetMyTable", +[](lua_State* L) { return ModelObject(L, GetMyTable()); }),
        def("GetMyself", +[](lua_State* L) { return ModelObject(L, GetMyself()); }),
        def("ShowMatchMsg", &ShowMatchMsg),
        def("MoveComponent", &MoveComponent),
        def("GetComponent", &GetComponent),
        def("GetTopComponent", &GetTopComponent),
        def("AddConfig", &AddConfig),
        def("OpenUrlWithBrowser", &OpenUrlWithBrowser),
        def("OpenUrl", &OpenUrl),
        def("RegisterCronTimerFunc", &RegisterCronTimerFunc),
        def("RegisterCmdFunc", &RegisterCmdFunc),
        def("LoadGuiScript", &LoadGuiScript),
        def("LoadResources", &LoadResources),
        def("SystemMessage", &SystemMessage),
        def("MessageBox", &MessageBox),
        def("GetRoomId", &GetRoomId),
        def("GetGameVersion", &GetGameVersion),
        def("GetVersion", &GetVersion)
    ];
}
