// GTK's accessibility bridge is what the players run with: only the
// sanitized build runs its tests without it (its D-Bus start forks a child of
// the threaded client, which can hang on the sanitizer's allocator lock), so
// that the other builds test the bridge and the trial's accessibility-bus
// proxy as the players have them.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool kSanitized = true;
#else
const bool kSanitized = false;
#endif
#else
const bool kSanitized = false;
#endif

} // namespace

TEST(AccessibilityBridge, IsOffOnlyInTheSanitizedBuildsTests)
{
    EXPECT_EQ(std::getenv("NO_AT_BRIDGE") != nullptr, kSanitized)
        << (kSanitized ? "a sanitized build" : "a build without the sanitizer");
}
