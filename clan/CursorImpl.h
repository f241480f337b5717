#pragma once
#include "clan/Cursor.h"

namespace clan {

struct Cursor::Impl {
    void* cursor = nullptr; // SDL_Cursor*
    ~Impl();
};

} // namespace clan
