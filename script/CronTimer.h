#pragma once
#include <cstdint>

#include <luabind/object.hpp>

#include "script/CronExpression.h"

// A script function run on a cron schedule. The function is declared last so
// that it is released before the expression, as the host expects.
struct CronTimer {
    CronExpression expression;
    std::int64_t nextTime = 0;
    luabind::object function;
};
