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
// the top frame's only when its report came first. Any other command
// navigation is the player's only when it takes a fresh report of the
// player's own press on the view, which the native layer sees: one press,
// one command, however long the engine carries the click's gesture into the
// page's timers. The player's commands have a bound of their own.
// Everything a page does by itself (its script's clicks, its address or
// form, a redirect) shares the page's bound, so the page never takes the
// player's room, nor the player the page's.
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

    // A report of the player's own button press on the view, which a click
    // on anything in the page (a button whose handler sets the address) may
    // follow with a command.
    void Press(int64_t nowUs);
    // The view shows another page: reports of the last one count no more.
    void PageChanged();

    enum class Taken {
        kNone,     // no fresh report of the address
        kClicked,  // a click let through: it commands
        kRefused,  // a click over its bound: refused, counted already
    };
    // The newest fresh report of the address, which the navigation now asked
    // for follows; each report is taken once. The player's click takes the
    // press it came with, so that nothing else the click sets going is the
    // player's too.
    Taken Take(const std::string& url, int64_t nowUs);
    // Whether a fresh report of the player's press accounts for a command
    // navigation the engine says a gesture made; each press is taken once.
    bool TakePress(int64_t nowUs);
    // A command navigation that no link's report accounts for, the
    // player's (it took a press) or the page's own; false when over that
    // one's bound, and then it is to be cancelled unheard.
    bool Navigation(bool byPlayer, int64_t nowUs);

private:
    void Remember(const std::string& url, int64_t nowUs, bool byPlayer, bool admitted);

    struct Click {
        std::string url;
        int64_t at;
        bool byPlayer;
        bool admitted;
    };
    std::deque<Click> clicks_;      // link reports not taken yet, oldest first
    std::deque<int64_t> presses_;   // the player's presses not taken yet, oldest first
    std::deque<int64_t> player_;    // the player's clicks let through in the last second
    std::deque<int64_t> page_;      // the page's commands let through in the last second
};

} // namespace wui
