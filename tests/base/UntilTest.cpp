// The tests' one wait: it ends by its bound however its looks go, never
// before it, and a wait that runs out says what did not come.
#include "support/Until.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using std::chrono::milliseconds;

TEST(Until, EndsByItsBoundAndNamesWhatDidNotCome)
{
    const milliseconds bound(200);
    const struct {
        const char* name;
        int trueFrom;  // the look from which the event has come; 0: never
        int lookMs;    // how long each look takes
    } cases[] = {
        {"at once", 1, 0},
        {"at the fifth look", 5, 0},
        {"never", 0, 0},
        // Each look longer than the whole bound: the clock ends it, not a count.
        {"never, with slow looks", 0, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct Outcome {
            std::atomic<int> looks{0};
            bool came = false;
            std::string message;
            milliseconds took{0};
        };
        auto out = std::make_shared<Outcome>();
        const int trueFrom = c.trueFrom, lookMs = c.lookMs;
        // A wait with no deadline would hold this test to its runner's limit.
        ASSERT_TRUE(testsupport::ReturnsWithin(
            "the wait",
            [out, trueFrom, lookMs, bound] {
                const auto start = std::chrono::steady_clock::now();
                const ::testing::AssertionResult r = testsupport::Until(
                    "the event",
                    [&] {
                        std::this_thread::sleep_for(milliseconds(lookMs));
                        return ++out->looks >= trueFrom && trueFrom > 0;
                    },
                    bound);
                out->took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
                out->came = bool(r);
                out->message = r.message();
            },
            milliseconds(20000)));
        EXPECT_EQ(out->came, c.trueFrom > 0);
        if (c.trueFrom > 0) {
            EXPECT_EQ(out->looks, c.trueFrom);
        } else {
            EXPECT_GE(out->took, bound) << "given up before its bound";
            EXPECT_EQ(out->message, "gave up waiting for the event after 200 ms");
        }
    }
}

// A child that does not end is killed at the bound, and the failure names it.
TEST(Until, AChildThatDoesNotEndIsKilledAtTheBound)
{
    const struct {
        const char* name;
        bool ends;
        milliseconds bound;
    } cases[] = {{"ends", true, milliseconds(30000)}, {"hangs", false, milliseconds(300)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (!c.ends)
                pause();
            _exit(7);
        }
        struct Outcome {
            int status = 0;
            bool reaped = false;
            std::string message;
        };
        auto out = std::make_shared<Outcome>();
        const milliseconds bound = c.bound;
        // A wait that does not keep its bound would hold this test to its runner's limit.
        const ::testing::AssertionResult returned = testsupport::ReturnsWithin(
            "the wait",
            [out, pid, bound] {
                const ::testing::AssertionResult r = testsupport::Reaped("the child", pid, out->status, bound);
                out->reaped = bool(r);
                out->message = r.message();
            },
            bound + milliseconds(20000));
        if (!returned) {
            kill(pid, SIGKILL);
            FAIL() << returned.message();
        }
        EXPECT_EQ(out->reaped, c.ends);
        if (c.ends) {
            EXPECT_TRUE(WIFEXITED(out->status) && WEXITSTATUS(out->status) == 7);
        } else {
            EXPECT_EQ(out->message, "the child did not end within 300 ms; killed");
            EXPECT_TRUE(WIFSIGNALED(out->status) && WTERMSIG(out->status) == SIGKILL);
        }
    }
}

} // namespace
