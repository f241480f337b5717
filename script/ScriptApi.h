#pragma once
#include "luabind/lua_state_fwd.hpp"

// Registers the script API in a fresh interpreter: enumerations, model classes,
// GUI classes, then the global functions, in that order.
void RegisterScriptApi(lua_State* L);
