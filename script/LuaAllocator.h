#pragma once
#include <cstddef>

#include "luabind/lua_state_fwd.hpp"

// The memory of the script interpreters. luabind keeps objects that need
// 16-byte alignment in Lua userdata, whose bytes Lua 5.1 places 40 bytes into
// each block, so every block is handed out 8 bytes past a 16-byte boundary.
// An allocator with a limit refuses to grow past it; Lua then raises a memory
// error in the script that asked.
class LuaAllocator {
public:
    // 0: no limit.
    explicit LuaAllocator(std::size_t limit = 0) : limit_(limit) {}
    LuaAllocator(const LuaAllocator&) = delete;
    LuaAllocator& operator=(const LuaAllocator&) = delete;

    // A new interpreter on this allocator (which must outlive it); null when
    // there is no memory. An error outside any protected call is printed and
    // ends the program, as with the stock allocator.
    lua_State* NewState();
    // The same for an interpreter without a limit or accounting.
    static lua_State* NewUnlimitedState();

    std::size_t GetUsed() const { return used_; }

private:
    static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);

    std::size_t limit_;
    std::size_t used_ = 0;
};
