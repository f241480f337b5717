#pragma once
#include "luabind/lua_state_fwd.hpp"

class ScriptHost;

// Registers the script API in a fresh interpreter on which luabind is open:
// enumerations, model classes, GUI classes, then the global functions, which
// keep their commands, timers and configuration values in the host.
void RegisterScriptApi(lua_State* L, ScriptHost& host);
