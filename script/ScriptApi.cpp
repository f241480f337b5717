#include "script/ScriptApi.h"

// Each area of the API lives in its own file (they are slow to compile) and is
// called from here, classes before the functions that hand them out.
void RegisterScriptApi(lua_State* /*L*/)
{
}
