// The reports of the top frame's command-link clicks as the browser takes
// them, on a clock of the test's own: a report is good once, for a second,
// for its own address; and however many arrive, at most the bound are taken
// in any second, while a click after a flood is taken again. Command
// navigations no report accounts for are bounded on a count of their own.
#include "wui/LinkClicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using wui::LinkClicks;

namespace {

const int64_t kMs = 1000;
const int kBound = LinkClicks::kReportsPerSecond;

// The most of the times given that fall in any one second.
size_t Busiest(const std::vector<int64_t>& times)
{
    size_t busiest = 0;
    for (size_t i = 0, j = 0; i < times.size(); ++i) {
        while (j < times.size() && times[j] - times[i] < 1000 * kMs)
            ++j;
        busiest = std::max(busiest, j - i);
    }
    return busiest;
}

} // namespace

TEST(LinkClicks, AReportIsGoodOnceForASecondForItsAddress)
{
    struct Step {
        bool report;  // else a navigation asks for it
        const char* url;
        int64_t atMs;
        bool expected;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"taken once", {{true, "a", 0, true}, {false, "a", 5, true}, {false, "a", 6, false}}},
        {"each report once", {{true, "a", 0, true}, {true, "a", 1, true}, {false, "a", 2, true}, {false, "a", 3, true},
                              {false, "a", 4, false}}},
        {"only its own address", {{true, "a", 0, true}, {false, "b", 1, false}, {false, "a", 2, true}}},
        {"stale after a second", {{true, "a", 0, true}, {false, "a", 1001, false}}},
        {"fresh until then", {{true, "a", 0, true}, {false, "a", 1000, true}}},
        {"no report, no click", {{false, "a", 0, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkClicks clicks;
        for (const Step& s : c.steps) {
            const bool got = s.report ? clicks.Report(s.url, s.atMs * kMs) : clicks.Take(s.url, s.atMs * kMs);
            EXPECT_EQ(got, s.expected) << (s.report ? "report " : "take ") << s.url << " at " << s.atMs;
        }
    }
}

// A page clicks a link 30,000 times a second for three seconds (its
// navigations never come, so no report is taken), and the player clicks
// another link in the middle of it and after it.
TEST(LinkClicks, AFloodIsBoundedAndLeavesLaterClicksTheirPlace)
{
    LinkClicks clicks;
    std::vector<int64_t> accepted;
    const int64_t floodUs = 3000 * kMs, stepUs = 33;
    for (int64_t t = 0; t < floodUs; t += stepUs)
        if (clicks.Report("vornix://Flood", t))
            accepted.push_back(t);
    // No second holds more than the bound, and the page gets that much.
    EXPECT_LE(Busiest(accepted), size_t(kBound));
    EXPECT_GE(accepted.size(), size_t(3 * kBound)) << "the bound starves the page";
    // A dropped report is never a click.
    EXPECT_FALSE(clicks.Report("vornix://Late", floodUs));
    EXPECT_FALSE(clicks.Take("vornix://Late", floodUs));
    // The reports leave the page's navigations their own count.
    EXPECT_TRUE(clicks.Unreported(floodUs));

    // A second after the flood's last report, the player's click counts.
    const int64_t later = accepted.back() + 1000 * kMs;
    EXPECT_TRUE(clicks.Report("vornix://Mine", later));
    EXPECT_TRUE(clicks.Take("vornix://Mine", later + 1));
    // And so does every click while the bound is not reached.
    for (int i = 1; i < kBound; ++i) {
        EXPECT_TRUE(clicks.Report("vornix://Mine", later + i * kMs)) << i;
        EXPECT_TRUE(clicks.Take("vornix://Mine", later + i * kMs + 1)) << i;
    }
}

// A page leads itself to a command by script every 3 ms for three seconds,
// no report accounting for it, while the player clicks a link every 300 ms:
// the page's navigations are bounded to its share each second, and every
// click of the player's is taken all the same.
TEST(LinkClicks, NavigationsNoReportAccountsForAreBoundedApartFromClicks)
{
    LinkClicks clicks;
    std::vector<int64_t> admitted;
    const int64_t floodUs = 3000 * kMs, stepUs = 3 * kMs;
    int playerClicks = 0, taken = 0;
    for (int64_t t = 0; t < floodUs; t += stepUs) {
        if (clicks.Unreported(t))
            admitted.push_back(t);
        if (t % (300 * kMs) == 0) {
            ++playerClicks;
            taken += clicks.Report("vornix://Mine", t) && clicks.Take("vornix://Mine", t + 1);
        }
    }
    EXPECT_LE(Busiest(admitted), size_t(LinkClicks::kPageNavigationsPerSecond));
    EXPECT_GE(admitted.size(), size_t(3 * LinkClicks::kPageNavigationsPerSecond)) << "the bound starves the page";
    EXPECT_EQ(taken, playerClicks);
    // One more at once is refused; a second after the last one let
    // through, the page's next goes again.
    EXPECT_FALSE(clicks.Unreported(admitted.back() + 1));
    EXPECT_TRUE(clicks.Unreported(admitted.back() + 1000 * kMs));
}
