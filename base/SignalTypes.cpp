#include "base/SignalTypes.h"

#include <type_traits>

// The spelled-out type is the one the alias names: else every file would
// still compile its own copy.
static_assert(std::is_same<TC_UNLOCKED_SIGNAL(void(int, bool&)), tcsignals::Unlocked<void(int, bool&)>>::value,
              "TC_UNLOCKED_SIGNAL is not tcsignals::Unlocked");

TC_COMMON_SIGNALS(TC_INSTANTIATE_SIGNAL)
