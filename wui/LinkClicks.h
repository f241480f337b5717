#pragma once
#include <cstdint>
#include <deque>
#include <string>

namespace wui {

// What commands a view's pages give the game, counted for the view across
// all its documents: a page that reloads between bursts starts no count
// anew.
// The top frame's clicks on command links come as reports from the
// browser's own script, each saying whether the player made it (a trusted
// click) or the page's script did; a command link's navigation counts as
// the top frame's only when its report came first. The player's clicks have
// a bound of their own, and so has any other navigation the engine says the
// player's gesture made. Everything a page does by itself (its script's
// clicks, its address or form, a redirect) shares the page's bound, so the
// page never takes the player's room, nor the player the page's.
class LinkClicks {
public:
    // A player clicks a link a few times a second at most; ten leave room
    // for a burst of them.
    static constexpr int kPlayerClicksPerSecond = 10;
    // A page that commands in a loop gets this many a second, all ways
    // together.
    static constexpr int kPageCommandsPerSecond = 5;

    // A report of a click on the address, at nowUs on a monotonic clock;
    // false when it was over its bound, and then the click's navigation is
    // refused as well.
    bool Report(const std::string& url, bool byPlayer, int64_t nowUs);

    // A report of the player's click on anything else in the top frame,
    // which the page's script may turn into a command (a button whose
    // handler sets the address); counted only when it does.
    void Gesture(int64_t nowUs);

    enum class Taken {
        kNone,     // no fresh report of the address
        kClicked,  // a click let through: it commands
        kRefused,  // a click over its bound: refused, counted already
    };
    // The newest fresh report of the address, which the navigation now asked
    // for follows; each report is taken once.
    Taken Take(const std::string& url, int64_t nowUs);
    // Whether a fresh report of the player's click accounts for a navigation
    // the engine says the player's gesture made; each report is taken once.
    bool TakeGesture(int64_t nowUs);
    // A command navigation that no link's report accounts for, made on
    // the player's own gesture (a click on a script's button) or by the
    // page itself; false when over that one's bound, and then it is to be
    // cancelled unheard.
    bool Navigation(bool byPlayer, int64_t nowUs);

private:
    void Remember(const std::string& url, int64_t nowUs, bool admitted);

    struct Click {
        std::string url;
        int64_t at;
        bool admitted;
    };
    std::deque<Click> clicks_;      // reports not taken yet, oldest first; a gesture's has no address
    std::deque<int64_t> player_;    // the player's clicks let through in the last second
    std::deque<int64_t> page_;      // the page's commands let through in the last second
};

} // namespace wui
