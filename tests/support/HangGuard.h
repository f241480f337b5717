#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// Runs `step` on a thread. When it has not returned after a generous bound (a
// hang guard, not a speed check), `release` unblocks it and false comes back.
inline bool ReturnsWithoutBlocking(const std::function<void()>& step, const std::function<void()>& release)
{
    std::atomic<bool> done{false};
    std::thread t([&] {
        step();
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const bool returned = done;
    if (!returned)
        release();
    t.join();
    return returned;
}
