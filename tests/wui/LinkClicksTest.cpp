// The commands a view's pages give, as the browser counts them, on a clock of
// the test's own: a click's report is good once, for a second, for its own
// address; a press of the player's, once its page has told of it, is good for
// one command, however late it comes, until the player's next input reaches
// the page; the player's clicks and what a page does by itself (its script's
// clicks and its command navigations together) each have a bound per second
// of their own, so that neither takes the other's room.
#include "wui/LinkClicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using wui::LinkClicks;
using Taken = wui::LinkClicks::Taken;

namespace {

const int64_t kMs = 1000;
const int kPlayerBound = LinkClicks::kPlayerClicksPerSecond;
const int kPageBound = LinkClicks::kPageCommandsPerSecond;

// A table's steps, then more.
template <typename Step>
std::vector<Step> Then(std::vector<Step> steps, const std::vector<Step>& more)
{
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// The player presses a button or a key on the view and the page tells of it.
void Pressed(LinkClicks& clicks)
{
    clicks.Press();
    clicks.Reached(true);
}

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

TEST(LinkClicks, AReportDecidesOnceForASecondTheNavigationToItsAddress)
{
    enum Kind { kPlayer, kPage, kTake };
    struct Step {
        Kind kind;
        const char* url;
        int64_t atMs;
        int expected;  // a report's answer (0 or 1), or a Taken
    };
    const int none = int(Taken::kNone), clicked = int(Taken::kClicked), refused = int(Taken::kRefused);
    // The page spends its bound: five clicks let through, the sixth refused.
    auto spent = [](const char* last) {
        return std::vector<Step>{{kPage, "p", 0, 1}, {kPage, "p", 1, 1}, {kPage, "p", 2, 1}, {kPage, "p", 3, 1},
                                 {kPage, "p", 4, 1}, {kPage, last, 5, 0}};
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"taken once", {{kPlayer, "a", 0, 1}, {kTake, "a", 5, clicked}, {kTake, "a", 6, none}}},
        {"each report once",
         {{kPlayer, "a", 0, 1}, {kPage, "a", 1, 1}, {kTake, "a", 2, clicked}, {kTake, "a", 3, clicked},
          {kTake, "a", 4, none}}},
        {"only its own address", {{kPlayer, "a", 0, 1}, {kTake, "b", 1, none}, {kTake, "a", 2, clicked}}},
        {"stale after a second", {{kPlayer, "a", 0, 1}, {kTake, "a", 1001, none}}},
        {"fresh until then", {{kPlayer, "a", 0, 1}, {kTake, "a", 1000, clicked}}},
        {"no report, no click", {{kTake, "a", 0, none}}},
        // A click refused at its report is refused at its navigation, and
        // is not counted again.
        {"refused at its report", Then(spent("x"), {{kTake, "x", 6, refused}, {kTake, "x", 7, none}})},
        // A refused click of the page's whose navigation never came does
        // not decide for the player's later click on the same link.
        {"the newest decides", Then(spent("x"), {{kPlayer, "x", 10, 1}, {kTake, "x", 11, clicked}})},
        // The page's spent bound leaves the player's clicks their own.
        {"the player's room", Then(spent("p"), {{kPlayer, "m", 6, 1}, {kTake, "m", 7, clicked}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkClicks clicks;
        for (const Step& s : c.steps) {
            if (s.kind == kPlayer)
                Pressed(clicks);
            const int got = s.kind == kTake ? int(clicks.Take(s.url, s.atMs * kMs))
                                            : int(clicks.Report(s.url, s.kind == kPlayer, s.atMs * kMs).admitted);
            EXPECT_EQ(got, s.expected) << "step " << s.kind << " " << s.url << " at " << s.atMs;
        }
    }
}

// One side clicks a link 30,000 times a second for three seconds (its
// navigations never come, so no report is taken), and the other clicks its
// own link meanwhile and after, a little below its own bound. The flood
// keeps to its bound, however long, and every click of the other side's is
// taken.
TEST(LinkClicks, AFloodOfClicksKeepsToItsBoundAndLeavesTheOtherSideItsRoom)
{
    const struct {
        const char* name;
        bool floodByPlayer;
        int bound;
        int64_t otherEveryMs;
    } cases[] = {
        {"the page floods", false, kPageBound, 110},
        {"the player floods", true, kPlayerBound, 210},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkClicks clicks;
        // The player's clicks come with the player's presses.
        auto report = [&](const char* url, bool byPlayer, int64_t t) {
            if (byPlayer)
                Pressed(clicks);
            return clicks.Report(url, byPlayer, t).admitted;
        };
        std::vector<int64_t> accepted;
        const int64_t floodUs = 3000 * kMs, stepUs = 33;
        int others = 0, taken = 0;
        for (int64_t t = 0, other = 0; t < floodUs + 1000 * kMs; t += stepUs) {
            if (t < floodUs && report("vornix://Flood", c.floodByPlayer, t))
                accepted.push_back(t);
            if (t >= other) {
                other += c.otherEveryMs * kMs;
                ++others;
                taken += report("vornix://Other", !c.floodByPlayer, t) &&
                         clicks.Take("vornix://Other", t + 1) == Taken::kClicked;
            }
        }
        EXPECT_LE(Busiest(accepted), size_t(c.bound));
        EXPECT_GE(accepted.size(), size_t(3 * c.bound)) << "the bound starves the flood";
        EXPECT_EQ(taken, others);
        // A second after the flood, its side clicks again.
        EXPECT_TRUE(report("vornix://Late", c.floodByPlayer, floodUs + 1000 * kMs));
        EXPECT_EQ(clicks.Take("vornix://Late", floodUs + 1000 * kMs + 1), Taken::kClicked);
    }
}

// A page commands by itself every 3 ms for three seconds, by clicking its
// link (each click's navigation following its report) and by leading itself
// to a command in turn, while the player clicks every 300 ms. Everything the
// page does shares one bound; every click of the player's is taken.
TEST(LinkClicks, APagesClicksAndNavigationsShareOneBound)
{
    LinkClicks clicks;
    std::vector<int64_t> commands;
    const int64_t floodUs = 3000 * kMs, stepUs = 3 * kMs;
    int playerClicks = 0, taken = 0, step = 0;
    for (int64_t t = 0; t < floodUs; t += stepUs, ++step) {
        if (step % 2 == 0) {
            if (clicks.Report("vornix://Flood", false, t).admitted &&
                clicks.Take("vornix://Flood", t + 1) == Taken::kClicked)
                commands.push_back(t);
        } else if (clicks.Navigation(false, t).admitted) {
            commands.push_back(t);
        }
        if (t % (300 * kMs) == 0) {
            ++playerClicks;
            Pressed(clicks);
            taken += clicks.Report("vornix://Mine", true, t).admitted &&
                     clicks.Take("vornix://Mine", t + 2) == Taken::kClicked;
        }
    }
    EXPECT_LE(Busiest(commands), size_t(kPageBound));
    EXPECT_GE(commands.size(), size_t(3 * kPageBound)) << "the bound starves the page";
    EXPECT_EQ(taken, playerClicks);
    // One more at once is refused either way; a second after the last one
    // let through, the page's next goes again.
    EXPECT_FALSE(clicks.Navigation(false, commands.back() + 1).admitted);
    EXPECT_FALSE(clicks.Report("vornix://Flood", false, commands.back() + 2).admitted);
    EXPECT_TRUE(clicks.Navigation(false, commands.back() + 1000 * kMs).admitted);
}

// The player clicks a script's button (no command link) ten times at once,
// after the page has spent its bound: each click's press accounts for the
// one navigation its gesture made, and those have the player's bound, not
// the page's. A press takes no link's navigation and is taken once, however
// late the engine asks about the navigation.
TEST(LinkClicks, ThePlayersPressesHaveThePlayersBound)
{
    LinkClicks clicks;
    for (int i = 0; i < kPageBound; ++i)
        EXPECT_TRUE(clicks.Navigation(false, i * kMs).admitted);
    EXPECT_FALSE(clicks.Navigation(false, kPageBound * kMs).admitted);
    for (int i = 0; i < kPlayerBound; ++i) {
        const int64_t t = (10 + i) * kMs;
        Pressed(clicks);
        EXPECT_EQ(clicks.Take("vornix://Mine", t + 1), Taken::kNone) << i;
        const LinkClicks::Command command = clicks.Navigation(true, t + 2);
        EXPECT_TRUE(command.byPlayer && command.admitted) << i;
    }
    Pressed(clicks);
    EXPECT_FALSE(clicks.Navigation(true, 100 * kMs).admitted) << "over the player's bound";
    EXPECT_FALSE(clicks.Navigation(true, 100 * kMs).byPlayer) << "the press was taken";
    EXPECT_FALSE(clicks.Navigation(false, 100 * kMs).admitted) << "the page's bound is still spent";
    // The engine asks about a press's navigation five seconds late.
    Pressed(clicks);
    const LinkClicks::Command late = clicks.Navigation(true, 5100 * kMs);
    EXPECT_TRUE(late.byPlayer && late.admitted);
}

// One press of the player's accounts for one command at most, however many
// navigations the click's gesture reaches, and a gesture takes no press but
// the one the page last told of: the first command that takes it is the
// player's, the rest are the page's.
TEST(LinkClicks, OnePressIsOneCommandOfThePlayers)
{
    enum Kind {
        kPress,        // the player presses a button or a key on the view, and the page tells of it
        kSeen,         // the native layer sees the player's press
        kTold,         // the page tells of a press
        kModifier,     // the page tells of a modifier key pressed alone, which the native layer counts as no press
        kTrustedLink,  // a trusted click on a command link (the player's mouse or key) is reported
        kPageLink,     // the page's script clicks a command link
        kTakeLink,     // that link's navigation comes
        kPageChange,   // the view shows another page
        kGesture,      // a command navigation with the click's gesture
    };
    struct Step {
        Kind kind;
        int64_t atMs;
        bool expected = false;  // whether a trusted click or a gesture's navigation is the player's
    };
    auto chain = [](int64_t fromMs, int n, bool first) {
        std::vector<Step> steps;
        for (int i = 0; i < n; ++i)
            steps.push_back({kGesture, fromMs + 70 * i, first && i == 0});
        return steps;
    };
    // So many presses 1.2 s apart, from the time given, that set nothing going.
    auto idle = [](int64_t fromMs, int n, Kind kind = kPress) {
        std::vector<Step> steps;
        for (int i = 0; i < n; ++i)
            steps.push_back({kind, fromMs + 1200 * i});
        return steps;
    };
    // The player clicks n times 62 ms apart on a button whose handler
    // commands, on a loaded machine: the native layer sees each press
    // before the page has told of the one before it.
    auto fast = [](int64_t fromMs, int n) {
        std::vector<Step> steps{{kSeen, fromMs}};
        for (int i = 0; i < n; ++i) {
            if (i + 1 < n)
                steps.push_back({kSeen, fromMs + 62 * (i + 1)});
            steps.push_back({kTold, fromMs + 62 * i + 70});
            steps.push_back({kGesture, fromMs + 62 * i + 75, true});
        }
        return steps;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a click, then timers", Then<Step>({{kPress, 0}}, chain(70, 12, true))},
        {"no press, no player", chain(0, 3, false)},
        // Presses that set nothing going are spent by the next one.
        {"nine that set nothing, then a click and its timers",
         Then<Step>(Then<Step>(idle(0, 9), {{kPress, 10800}}), chain(10870, 12, true))},
        {"ten keys, then a gesture", Then<Step>(idle(0, 10), chain(12000, 3, true))},
        {"two presses, the latest", {{kPress, 0}, {kPress, 50}, {kGesture, 60, true}, {kGesture, 70, false}}},
        // Control alone is no press, and the page's command it sets going
        // takes none made before it.
        {"a modifier alone ends a press", {{kPress, 0}, {kModifier, 4000}, {kGesture, 4010, false}}},
        {"a modifier alone, no press", {{kModifier, 0}, {kGesture, 5, false}}},
        {"a modifier, then its key", {{kModifier, 0}, {kPress, 5}, {kGesture, 10, true}}},
        // A word of the page's with no press the native layer saw.
        {"told of, never seen", {{kTold, 0}, {kGesture, 5, false}}},
        {"seen, never told of", {{kSeen, 0}, {kGesture, 5, false}}},
        // Ten fast clicks, each on a button that commands, are ten commands
        // of the player's, after nine presses that set nothing going too.
        {"ten fast clicks", Then<Step>(fast(0, kPlayerBound), chain(700, 3, false))},
        {"ten fast clicks after nine idle ones",
         Then<Step>(Then<Step>(idle(0, 9), fast(10800, kPlayerBound)), chain(11500, 3, false))},
        // A loaded machine: the engine asks about the navigation long after.
        {"however late", {{kPress, 0}, {kGesture, 5000, true}}},
        {"however late, after nine idle ones",
         Then<Step>(idle(0, 9), {{kPress, 10800}, {kGesture, 15800, true}, {kGesture, 15810, false}})},
        {"gone with its page", {{kPress, 0}, {kPageChange, 10}, {kGesture, 20, false}}},
        {"a press after the change", {{kPageChange, 0}, {kPress, 10}, {kGesture, 20, true}}},
        // The page tells of a press the native layer saw before the page
        // changed.
        {"seen before the change", {{kSeen, 0}, {kPageChange, 5}, {kTold, 10}, {kGesture, 20, true}}},
        // The player's link click takes its press: its handler's timers
        // are the page's.
        {"a link's click takes it",
         Then<Step>({{kPress, 0}, {kTrustedLink, 5, true}, {kTakeLink, 6}}, chain(70, 3, false))},
        {"the page's click takes none", Then<Step>({{kPress, 0}, {kPageLink, 5}, {kTakeLink, 6}}, chain(70, 3, true))},
        // A link and a button by one rule: a trusted click without a press
        // is the page's, as a gesture without one is.
        {"a link's trusted click with no press", {{kTrustedLink, 0, false}, {kTakeLink, 1}}},
        {"a link's trusted click after idle presses",
         Then<Step>(idle(0, 9), {{kModifier, 10800}, {kTrustedLink, 10805, false}, {kTakeLink, 10806}})},
        {"a press for each", {{kPress, 0}, {kTrustedLink, 5, true}, {kPress, 10}, {kGesture, 15, true}}},
        {"one press for either", {{kPress, 0}, {kGesture, 5, true}, {kTrustedLink, 10, false}, {kTakeLink, 11}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkClicks clicks;
        for (const Step& s : c.steps) {
            const int64_t t = s.atMs * kMs;
            switch (s.kind) {
            case kPress: Pressed(clicks); break;
            case kSeen: clicks.Press(); break;
            case kTold: clicks.Reached(true); break;
            case kModifier: clicks.Reached(false); break;
            case kTrustedLink:
                EXPECT_EQ(clicks.Report("vornix://Link", true, t).byPlayer, s.expected) << "at " << s.atMs;
                break;
            case kPageLink: EXPECT_FALSE(clicks.Report("vornix://Link", false, t).byPlayer); break;
            case kTakeLink: EXPECT_EQ(clicks.Take("vornix://Link", t), Taken::kClicked); break;
            case kPageChange: clicks.PageChanged(); break;
            case kGesture: EXPECT_EQ(clicks.Navigation(true, t).byPlayer, s.expected) << "at " << s.atMs; break;
            }
        }
    }
}

// The player presses nine times 1.2 s apart, setting nothing going, then
// clicks a button whose handler sends the page to a command twelve times
// within the second: one command is the player's, the rest share the page's
// bound, which refuses those over it.
TEST(LinkClicks, IdlePressesLeaveAChainThePagesBound)
{
    LinkClicks clicks;
    for (int i = 0; i < 9; ++i)
        Pressed(clicks);
    Pressed(clicks);
    int players = 0, pages = 0, refused = 0;
    for (int i = 0; i < 12; ++i) {
        const LinkClicks::Command command = clicks.Navigation(true, (10800 + 70 * i) * kMs);
        players += command.byPlayer && command.admitted;
        pages += !command.byPlayer && command.admitted;
        refused += !command.admitted;
    }
    EXPECT_EQ(players, 1);
    EXPECT_EQ(pages, kPageBound);
    EXPECT_EQ(refused, 12 - 1 - kPageBound);
}
