// Arbitrary Lua source against the bound script API, over a small model and
// GUI, in an interpreter without the os, io, package and debug libraries,
// with an instruction limit and a memory cap. Then the commands the client
// calls and a cron tick. Only crashes and hangs are faults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include <luabind/luabind.hpp>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/RecordingCanvas.h"
#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "model/MatchInstance.h"
#include "script/LuaAllocator.h"
#include "script/ScriptApi.h"
#include "script/ScriptHost.h"
#include "script/ScriptServices.h"
#include "ui/AniFrame.h"
#include "ui/ImageButton.h"

namespace {

// Limit handed to LuaAllocator: 16 MiB for all of this interpreter's allocations.
constexpr std::size_t kMemoryCap = 16 * 1024 * 1024;
constexpr int kHookEvery = 1000;
// The hook fires every 1000 instructions, and the 201st firing raises an error. So one entry into
// Lua gets roughly 200,000 instructions.
constexpr int kMaxHookCalls = 200; // 200,000 instructions per call into Lua

// Shared hook counter. It is reset to zero before each entry into Lua below; otherwise a later
// call would start with part of its budget already spent.
int gHookCalls = 0;

void CountInstructions(lua_State* L, lua_Debug*)
{
    if (++gHookCalls > kMaxHookCalls) {
        // Raises a Lua error inside the running code, so an endless loop ends as an ordinary
        // script error instead of a hang.
        luaL_error(L, "instruction limit");
    }
}

// Shared model of room 3 with two six-chair tables. User 1001 sits at table 1, chair 0 and is
// added to instance 0 of match 1; user 1002 gets a record value applied.
struct Model {
    GameRoom room{3};
    GameUser* me = nullptr;
    Model()
    {
        room.SetTables(2, 6);
        me = room.AddUser(std::make_unique<GameUser>(1001, &room));
        room.AddUser(std::make_unique<GameUser>(1002, &room))->ApplyRecordValue(2, "other");
        me->SitDown(1, 0);
        Match::Definition def;
        def.id = 1;
        room.SetMatch(std::make_unique<Match>(def, &room));
        room.GetMatch()->SetInstanceCount(2);
        room.GetMatch()->GetInstance(0)->AddUser(me);
    }
};

Model& TheModel()
{
    // Built on the first input only. Whatever scripts do to the model carries over into later
    // inputs.
    static Model model;
    return model;
}

// A fresh tree per input: scripts move, detach and restyle it.
struct Gui {
    // Members are declared in this order so that the canvas exists before the manager that takes
    // it, and the manager before view. Destruction runs in reverse.
    clan::RecordingCanvas canvas{clan::Size(800, 600)};
    clan::GUIManager manager{canvas};
    clan::GUIComponent* view = new clan::GUIComponent(&manager, clan::Rect(0, 0, 800, 600), "view");
    Gui()
    {
        // Gives scripts the known ids panel, btn_ok, label and ani to look up. The ClickBtn
        // command below targets btn_ok.
        auto* panel = new clan::GUIComponent(view, "panel");
        panel->set_id("panel");
        panel->set_geometry(clan::Rect(10, 10, 200, 100));
        (new ImageButton(panel))->set_id("btn_ok");
        (new AniFrame(view))->set_id("ani");
        (new clan::GUIComponent(panel, "label"))->set_id("label");
    }
    ~Gui() { delete view; }
};

// The standard libraries a package may use; no files, processes or loaders.
void OpenSafeLibraries(lua_State* L)
{
    // Each opener is called through lua_call with its library name as its one argument. The base
    // library gets an empty name.
    const luaL_Reg libraries[] = {
        {"", luaopen_base}, {LUA_TABLIBNAME, luaopen_table}, {LUA_STRLIBNAME, luaopen_string}, {LUA_MATHLIBNAME, luaopen_math}};
    for (const luaL_Reg& lib : libraries) {
        lua_pushcfunction(L, lib.func);
        lua_pushstring(L, lib.name);
        lua_call(L, 1, 0);
    }
    // The base library still defines dofile, loadfile and print. Setting them to nil leaves
    // scripts no file loading or console output.
    for (const char* name : {"dofile", "loadfile", "print"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Fixing the zone to UTC makes local-time results in cron handling independent of the host.
    setenv("TZ", "UTC", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Model& model = TheModel();
    Gui gui;
    ScriptServices services;
    // Every service the API can reach is stubbed out. Only ownUser and view return live objects:
    // the shared model's own user and this input's GUI tree.
    services.ownUser = [&model] { return model.me; };
    services.roomId = [] { return 3u; };
    services.gameVersion = [] { return 1; };
    services.showMessage = [](const std::string&) {};
    services.openWebWindow = [](const std::string&, int, int) {};
    services.openBrowser = [](const std::string&) {};
    services.addResourceFile = [](const std::string&) {};
    services.view = [&gui] { return gui.view; };
    services.showMatchPrompt = [](const std::string&, int) {};
    services.systemMessage = [](uint8_t, uint32_t, const std::string&) { return 0; };
    services.loadGuiScript = [](const std::string&, const std::string&) {};
    SetScriptServices(services);

    // Start time for the host clock, advanced by an hour before the cron tick below.
    std::int64_t now = 1420070400;
    ScriptHost host;
    host.SetLogger([](const std::string&) {});
    host.SetClock([&now] { return now; });

    LuaAllocator memory(kMemoryCap);
    lua_State* L = memory.NewState();
    // A null state ends the input before any script runs.
    if (!L) {
        return 0;
    }
    OpenSafeLibraries(L);
    luabind::open(L);
    RegisterScriptApi(L, host);
    // The hook is installed after setup, so only script code spends the instruction budget.
    lua_sethook(L, &CountInstructions, LUA_MASKCOUNT, kHookEvery);

    gHookCalls = 0;
    // A chunk that fails to compile is skipped. Runtime errors, including the instruction limit,
    // are caught by lua_pcall and ignored.
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(data), size, "fuzz") == 0) {
        lua_pcall(L, 0, 0, 0);
    }
    // Drops any error message or values left on the stack before the host calls.
    lua_settop(L, 0);

    gHookCalls = 0;
    // Entry points the client calls, each with a fresh budget. They run against whatever globals
    // the fuzzed chunk left behind.
    host.CallCommand("ClickBtn", "btn_ok");
    gHookCalls = 0;
    host.CallCommand("Match", "SignSuccess");
    gHookCalls = 0;
    host.CallFunction("tarq4", "LackBullet", {100, 50, 200});
    gHookCalls = 0;
    host.CallFunction("Match", "MatchingStageChanged", {0, 1});
    // Moving the clock forward one hour lets cron timers the script registered come due in the
    // tick.
    now += 3600;
    gHookCalls = 0;
    host.UpdateCronTimers();

    host.Close(); // releases the stored functions before their interpreter goes
    lua_close(L);
    // Restores empty services, so no lambda holding this input's GUI or clock outlives it.
    SetScriptServices(ScriptServices());
    return 0;
}
