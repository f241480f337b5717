#pragma once
// The areas of the script API, each in its own source file (luabind code is
// slow to compile). Only the binding sources include this.
#include <luabind/object.hpp>

namespace clan {
class GUIComponent;
}
class ScriptHost;
class GameUser;
class GameTable;
class GameRoom;
class Match;
class MatchInstance;

void RegisterEnumerations(lua_State* L);
void RegisterModelClasses(lua_State* L);
void RegisterGuiClasses(lua_State* L);
void RegisterGlobalFunctions(lua_State* L, ScriptHost& host);

// A component as a script sees it: an object of its most derived registered
// class that reads as nil once the component is gone; nil for null.
luabind::object ComponentObject(lua_State* L, clan::GUIComponent* component);

// A model object (user, table, room, match, match instance) as a script sees
// it: a hold that raises a script error once the lobby has removed the object;
// nil for null.
template <class T>
luabind::object ModelObject(lua_State* L, T* object);
