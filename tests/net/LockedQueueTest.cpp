/*
 * Checks LockedQueue with two threads pushing at once: each thread's values come out in its own
 * order though the two interleave, all 2000 arrive, and a TryPop on an empty queue leaves its
 * output as it was.
 */
#include "net/LockedQueue.h"

#include <gtest/gtest.h>

#include <thread>

TEST(LockedQueue, OrderAndEmptyPop)
{
    LockedQueue<int> q;
    int out = 42;
    EXPECT_FALSE(q.TryPop(out));
    EXPECT_EQ(out, 42);
    std::thread a([&] { for (int i = 0; i < 1000; ++i) q.Push(i); });
    std::thread b([&] { for (int i = 1000; i < 2000; ++i) q.Push(i); });
    a.join();
    b.join();
    // The last value seen from each thread; lastB starts at 999 for the upper range.
    int lastA = -1, lastB = 999, count = 0;
    while (q.TryPop(out)) {
        ++count;
        if (out < 1000) { EXPECT_GT(out, lastA); lastA = out; }
        else { EXPECT_GT(out, lastB); lastB = out; }
    }
    EXPECT_EQ(count, 2000);
    EXPECT_TRUE(q.Empty());

    // Destroying a queue of pointers leaves the objects alone.
    int value = 7;
    { LockedQueue<int*> pq; pq.Push(&value); }
    EXPECT_EQ(value, 7);
}
