#pragma once
#include <cstdint>

namespace clan {

// Puts the X server's event times on SDL's tick clock. SDL stamps an event
// when it takes it off the connection, so the events of a stalled frame all
// carry one stamp; the server's time of each still tells them apart. The
// offset between the clocks is the smallest (stamp - server time) seen: an
// event taken at once shows the true one, a late one a larger. Both clocks
// count 32-bit milliseconds and wrap, so only differences are compared.
class EventClock {
public:
    // An event of server time `server` that SDL stamped `stamp`.
    void observe(uint32_t server, uint32_t stamp)
    {
        const uint32_t offset = stamp - server;
        if (!known_ || int32_t(offset - offset_) < 0) {
            offset_ = offset;
            known_ = true;
        }
    }
    bool known() const { return known_; }
    // The server time on the tick clock; `fallback` while no offset is known.
    uint32_t to_ticks(uint32_t server, uint32_t fallback) const { return known_ ? server + offset_ : fallback; }

private:
    bool known_ = false;
    uint32_t offset_ = 0;
};

} // namespace clan
