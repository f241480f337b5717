#pragma once
#include <cstdint>
#include <deque>
#include <string>

namespace wui {

// What commands a view's pages give the game, counted for the view across
// all its documents: a page that reloads between bursts starts no count
// anew.
// A command is the player's by one rule, whatever the page shows: the
// engine says the player made it (a trusted click on a command link, which
// the browser's own script reports, or a navigation the engine says a
// gesture made) and it takes the press that made it. A press is the
// player's own button or key on the view, which the native layer sees and
// no page can make; a modifier key alone is none. The page tells of each
// input of the player's as it reaches the page, in order with whatever the
// input then sets going, and only the press the page has just told of may
// be taken: a newer input (a modifier alone too) ends an older press that
// set nothing going. So one press gives one command at most, however long
// the engine carries its gesture into the page's timers and however late
// it asks about the navigation, and one gesture takes no press but its
// own: a press is good until a command takes it, the player's next input
// reaches the page or the view shows another page. A command link's
// navigation counts as the top frame's only when its report came first.
// The player's commands have a bound of their own. Everything a page does
// by itself (its script's clicks, its address or form, a redirect) shares
// the page's bound, so the page never takes the player's room, nor the
// player the page's.
class LinkClicks {
public:
    // A player clicks a link a few times a second at most; ten leave room
    // for a burst of them.
    static constexpr int kPlayerClicksPerSecond = 10;
    // A page that commands in a loop gets this many a second, all ways
    // together.
    static constexpr int kPageCommandsPerSecond = 5;

    // Whose a command is, and whether it is let through: one over its
    // side's bound is refused.
    struct Command {
        bool byPlayer;
        bool admitted;
    };

    // A report of a click on the address, at nowUs on a monotonic clock,
    // trusted where the engine made it from the player's input. A refused
    // click's navigation is refused as well.
    Command Report(const std::string& url, bool trusted, int64_t nowUs);

    // A press of the player's own on the view, a button or a key that is no
    // modifier, as the native layer sees it.
    void Press();
    // The page's word that an input of the player's has reached it, a press
    // or a modifier key alone: what the page does from now on is this
    // input's. A press it tells of takes one the native layer saw.
    void Reached(bool press);
    // The view shows another page: reports and presses of the last one count
    // no more.
    void PageChanged();

    enum class Taken {
        kNone,     // no fresh report of the address
        kClicked,  // a click let through: it commands
        kRefused,  // a click over its bound: refused, counted already
    };
    // The newest fresh report of the address, which the navigation now asked
    // for follows; each report is taken once.
    Taken Take(const std::string& url, int64_t nowUs);
    // A command navigation that no link's report accounts for, made by a
    // gesture as the engine says or not.
    Command Navigation(bool gesture, int64_t nowUs);

private:
    void Remember(const std::string& url, int64_t nowUs, bool admitted);

    struct Click {
        std::string url;
        int64_t at;
        bool admitted;
    };
    std::deque<Click> clicks_;      // link reports not taken yet, oldest first
    int unseen_ = 0;                // presses the page has not told of yet
    bool press_ = false;            // the page's latest input is a press no command took
    std::deque<int64_t> player_;    // the player's clicks let through in the last second
    std::deque<int64_t> page_;      // the page's commands let through in the last second
};

} // namespace wui
