/*
 * Gives Lua states an allocator that places each block kShift bytes past what malloc returns;
 * NewState's states also count bytes held in used_ against limit_, where zero means no limit,
 * while NewUnlimitedState's states skip counting. Both install a panic handler that prints the
 * error.
 */
#include "script/LuaAllocator.h"

#include <cstdio>
#include <cstdlib>

extern "C" {
#include <lua.h>
}

namespace {

// Lua 5.1's userdata header on a 64-bit build is 40 bytes long; malloc gives
// 16-byte boundaries, so 8 more bytes put the userdata's own bytes on one.
constexpr std::size_t kShift = 8;
static_assert(sizeof(void*) == 8, "the shift assumes the 64-bit userdata header");

int Panic(lua_State* L)
{
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n",
                 lua_isstring(L, -1) ? lua_tostring(L, -1) : "no message");
    return 0;
}

void* Resize(void* block, std::size_t newSize)
{
    // Lua only sees pointers kShift past the malloc base, so step back before freeing or
    // reallocating.
    char* base = block ? static_cast<char*>(block) - kShift : nullptr;
    if (newSize == 0) {
        std::free(base);
        return nullptr;
    }
    char* grown = static_cast<char*>(std::realloc(base, newSize + kShift));
    return grown ? grown + kShift : nullptr;
}

void* ResizeUnlimited(void*, void* block, std::size_t, std::size_t newSize) { return Resize(block, newSize); }

} // namespace

void* LuaAllocator::Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize)
{
    LuaAllocator& a = *static_cast<LuaAllocator*>(self);
    const std::size_t old = block ? oldSize : 0;
    // Only growth is checked: with limit_ 100 and used_ 90, a 10-byte block growing to 25 needs 15
    // more than the 10 left, so it fails.
    if (newSize > old && a.limit_ != 0 && newSize - old > a.limit_ - a.used_) {
        return nullptr;
    }
    void* result = Resize(block, newSize);
    // A failed realloc leaves used_ unchanged.
    if (result || newSize == 0) {
        a.used_ = a.used_ - old + newSize;
    }
    return result;
}

lua_State* LuaAllocator::NewState()
{
    lua_State* L = lua_newstate(&LuaAllocator::Allocate, this);
    if (L) {
        lua_atpanic(L, &Panic);
    }
    return L;
}

lua_State* LuaAllocator::NewUnlimitedState()
{
    lua_State* L = lua_newstate(&ResizeUnlimited, nullptr);
    if (L) {
        lua_atpanic(L, &Panic);
    }
    return L;
}
