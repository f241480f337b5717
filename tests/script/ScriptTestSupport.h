#pragma once
#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <string>
#include <vector>

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "script/ScriptHost.h"

// Time zone with daylight saving, so that clock changes are exercised.
inline void PinTimeZone()
{
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
}

// A local wall-clock time (outside the hours a clock change repeats or skips).
inline std::int64_t Local(int y, int mon, int d, int h, int min, int s)
{
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = min;
    t.tm_sec = s;
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(mktime(&t));
}

inline std::int64_t Utc(int y, int mon, int d, int h, int min, int s)
{
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = min;
    t.tm_sec = s;
    return static_cast<std::int64_t>(timegm(&t));
}

// The three globals through which scripts reach the host, bound the way the
// script API binds them, for tests that need scripts to register things.
inline ScriptHost* HostOf(lua_State* L)
{
    return static_cast<ScriptHost*>(lua_touserdata(L, lua_upvalueindex(1)));
}

inline int TestRegisterCmdFunc(lua_State* L)
{
    const std::string group = luaL_checkstring(L, 1);
    const std::string name = luaL_checkstring(L, 2);
    HostOf(L)->RegisterCommand(group, name, luabind::object(luabind::from_stack(L, 3)));
    return 0;
}

inline int TestRegisterCronTimerFunc(lua_State* L)
{
    HostOf(L)->RegisterCronTimer(luaL_checkstring(L, 1), luabind::object(luabind::from_stack(L, 2)));
    return 0;
}

inline int TestAddConfig(lua_State* L)
{
    HostOf(L)->AddConfig(luaL_checkstring(L, 1), luaL_checkstring(L, 2));
    return 0;
}

inline void BindTestGlobals(ScriptHost& host)
{
    lua_State* L = host.Init();
    const struct {
        const char* name;
        lua_CFunction fn;
    } globals[] = {{"RegisterCmdFunc", TestRegisterCmdFunc},
                   {"RegisterCronTimerFunc", TestRegisterCronTimerFunc},
                   {"AddConfig", TestAddConfig}};
    for (const auto& g : globals) {
        lua_pushlightuserdata(L, &host);
        lua_pushcclosure(L, g.fn, 1);
        lua_setglobal(L, g.name);
    }
}

// Runs a chunk; returns the error text, or "" when it ran.
inline std::string RunLua(ScriptHost& host, const std::string& code)
{
    lua_State* L = host.GetState();
    if (luaL_dostring(L, code.c_str()) != 0) {
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return error;
    }
    return "";
}

inline std::string GlobalString(ScriptHost& host, const char* name)
{
    lua_State* L = host.GetState();
    lua_getglobal(L, name);
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return value;
}

// A host whose log lines and clock the test owns.
struct TestHost {
    ScriptHost host;
    std::vector<std::string> log;
    std::int64_t now = 0;

    TestHost()
    {
        host.SetLogger([this](const std::string& line) { log.push_back(line); });
        host.SetClock([this] { return now; });
    }
};
