#include "script/ScriptApi.h"

#include "script/ScriptBindings.h"

// Classes before the functions that hand them out.
void RegisterScriptApi(lua_State* L, ScriptHost& host)
{
    RegisterEnumerations(L);
    RegisterModelClasses(L);
    RegisterGuiClasses(L);
    RegisterGlobalFunctions(L, host);
}
