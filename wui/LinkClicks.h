#pragma once
#include <cstdint>
#include <deque>
#include <string>

namespace wui {

// The top frame's clicks on command links, as the browser's own script
// reports them: a command link's navigation counts as the top frame's only
// when its report came first. A page that clicks its links in a loop sends a
// report for each, so reports are bounded: the script sends at most
// kReportsPerSecond in any second, and whatever arrives beyond that here is
// dropped. A command navigation no report accounts for (a script's address
// or form, a frame's, a redirect's) is bounded as well, per second, on its
// own count: the player's clicks never wait behind a page's navigations.
class LinkClicks {
public:
    // A player clicks a link a few times a second at most; ten leave room
    // for a burst of them. The clicks a page's own script makes (never
    // trusted ones) get half, which the script keeps to, so that a page
    // clicking its links in a loop still leaves the player's clicks room.
    static constexpr int kReportsPerSecond = 10;
    static constexpr int kPageReportsPerSecond = kReportsPerSecond / 2;
    // A page leading itself to a command by script commands no more often
    // than its script may click a command link.
    static constexpr int kPageNavigationsPerSecond = kPageReportsPerSecond;

    // A report of a click on the address, at nowUs on a monotonic clock;
    // false when it was over the bound and dropped.
    bool Report(const std::string& url, int64_t nowUs);
    // True once for the address when a report of it is still fresh.
    bool Take(const std::string& url, int64_t nowUs);
    // A command navigation that Take did not account for; false when over
    // the bound, and then it is to be cancelled unheard.
    bool Unreported(int64_t nowUs);

private:
    struct Click {
        std::string url;
        int64_t at;
    };
    std::deque<Click> clicks_;        // reports not taken yet, oldest first
    std::deque<int64_t> accepted_;    // when the reports of the last second came, taken or not
    std::deque<int64_t> unreported_;  // when the unreported navigations of the last second came
};

} // namespace wui
