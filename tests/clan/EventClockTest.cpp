// The X server's event times put on SDL's tick clock: events a stalled frame
// hands over together keep the times they happened at.
#include "clan/EventClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One event: its server time, SDL's stamp, and the tick time it should get.
struct Seen {
    uint32_t server;
    uint32_t stamp;
    uint32_t expected;
};

struct ClockCase {
    const char* name;
    std::vector<Seen> events;
};

const ClockCase kCases[] = {
    {"an event taken at once is at its stamp", {{1000, 5000, 5000}}},
    {"events of a stall keep their own times",
     {{1000, 5000, 5000}, {2000, 7500, 6000}, {2300, 7500, 6300}, {2600, 7500, 6600}}},
    {"a late first event is taken for prompt until a prompt one shows the offset",
     {{2000, 7500, 7500}, {2300, 7500, 7500}, {3000, 8000, 8000}, {2600, 8200, 7600}}},
    {"the server's clock wraps",
     {{0xFFFFFF00u, 100, 100}, {0x50, 436, 436}, {0x60, 900, 452}}},
    {"SDL's ticks wrap",
     {{5000, 0xFFFFFFF0u, 0xFFFFFFF0u}, {5100, 0x60, 0x54}, {5200, 0xC0, 0xB8}}},
    {"both wrap between a prompt event and a stall",
     {{0xFFFFFFF0u, 0xFFFFFF80u, 0xFFFFFF80u}, {0x100, 0x400, 0x90}, {0x110, 0x400, 0xA0}}},
};

TEST(EventClockTest, PutsServerTimesOnTheTickClock)
{
    for (const ClockCase& c : kCases) {
        SCOPED_TRACE(c.name);
        clan::EventClock clock;
        for (size_t i = 0; i < c.events.size(); ++i) {
            SCOPED_TRACE(i);
            const Seen& e = c.events[i];
            clock.observe(e.server, e.stamp);
            EXPECT_EQ(clock.to_ticks(e.server, e.stamp), e.expected);
            EXPECT_LE(int32_t(clock.to_ticks(e.server, e.stamp) - e.stamp), 0) << "never after SDL took it in";
        }
    }
}

TEST(EventClockTest, WithoutAnyServerTimeTheStampIsTheTime)
{
    clan::EventClock clock;
    EXPECT_FALSE(clock.known());
    EXPECT_EQ(clock.to_ticks(123, 777), 777u);
}

} // namespace
