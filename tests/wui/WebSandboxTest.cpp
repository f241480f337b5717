// The trial that decides whether the page processes run in WebKit's sandbox,
// with stand-in trials: only one that ends well within its time turns it on;
// any other leaves it off and says so once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "wui/WebSandbox.h"

namespace {

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(WebSandbox, OnlyATrialThatEndsWellTurnsItOn)
{
    const struct {
        const char* name;
        std::vector<std::string> trial;
        bool on;
    } cases[] = {
        {"ends well", {"/bin/sh", "-c", "exit 0"}, true},
        {"fails", {"/bin/sh", "-c", "exit 1"}, false},
        {"is killed", {"/bin/sh", "-c", "kill -9 $$"}, false},
        {"is missing", {"/nonexistent/bwrap", "--unshare-pid", "--", "/bin/true"}, false},
        {"is empty", {}, false},
        {"runs on", {"/bin/sleep", "30"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(wui::ChooseWebSandbox(c.trial, 300), c.on);
        // One that runs on is not waited for beyond its time.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Count(log, "web: the sandbox cannot run"), c.on ? 0u : 1u) << log;
    }
}
