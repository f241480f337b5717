#pragma once
// The tests' one wait, bounded by the clock however long each look takes:
// the bound is where a test gives up on an event, never how fast the
// machine must be. A look may do a step of work itself (pump a loop,
// dispatch a response) before it tells whether the event has come.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace testsupport {

// Looks until `done` holds, `step` apart, for at most `bound`; one last look
// after it.
inline bool Until(const std::function<bool()>& done, std::chrono::milliseconds bound,
                  std::chrono::milliseconds step = std::chrono::milliseconds(5))
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(step);
    }
    return done();
}

// The same as an assertion: one that runs out says what did not come and
// how long it was waited for.
inline ::testing::AssertionResult Until(const std::string& what, const std::function<bool()>& done,
                                        std::chrono::milliseconds bound,
                                        std::chrono::milliseconds step = std::chrono::milliseconds(5))
{
    if (Until(done, bound, step))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "gave up waiting for " << what << " after " << bound.count() << " ms";
}

// Runs `work` on a thread of its own and waits for it to return, for at
// most `bound`: a call that may never return fails by name instead of
// holding the test to its runner's limit. One that does not return is left
// running; what it uses it must own.
inline ::testing::AssertionResult ReturnsWithin(const std::string& what, std::function<void()> work,
                                                std::chrono::milliseconds bound)
{
    // Not a look of Until's: this is what tells when Until itself does not end.
    auto returned = std::make_shared<std::promise<void>>();
    std::future<void> ended = returned->get_future();
    std::thread([work = std::move(work), returned] {
        work();
        returned->set_value();
    }).detach();
    if (ended.wait_for(bound) == std::future_status::ready)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " did not return within " << bound.count() << " ms";
}

// Waits for a child process to end and reaps it, for at most `bound`; one
// that has not ended by then is killed and reaped, and the failure names it.
inline ::testing::AssertionResult Reaped(const std::string& what, pid_t pid, int& status,
                                         std::chrono::milliseconds bound)
{
    status = -1;
    pid_t got = 0;
    const auto look = [&] {
        got = waitpid(pid, &status, WNOHANG);
        return got == pid || (got < 0 && errno != EINTR);
    };
    if (Until(look, bound))
        return got == pid ? ::testing::AssertionSuccess()
                          : ::testing::AssertionFailure() << what << " could not be waited for: " << std::strerror(errno);
    kill(pid, SIGKILL);
    Until(look, bound);
    return ::testing::AssertionFailure() << what << " did not end within " << bound.count() << " ms; killed";
}

} // namespace testsupport
