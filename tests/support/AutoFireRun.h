#pragma once
// The run tests that watch the table fire on its own while something slow
// happens beside it: automatic fire started by the player's key, and the
// shots around a page the lobby opens.
#include "support/TimedLog.h"
#include "support/XvfbRun.h"

#include <chrono>
#include <ostream>
#include <string>

namespace autofire {

// Where the cannon aims, in the table's own pixels: up into the sea, left of
// where the dialog opens.
const int kAimX = 300, kAimY = 300;
const char kFire[] = "request game sub=3 ";
const char kPageServed[] = "web GET /vip page";
// The cannon fires about five times a second, and about once a second on
// one core shared with three busy programs; a dialog's own frames come on
// top. The table goes on while the page opens when no two shots are further
// apart than this; one that stops for the browser's start stands still for
// seconds on such a core.
const std::chrono::milliseconds kLongestGap(2500);
// Shots that show the cannon firing on its own before the page, and going on
// after the page has come.
const int kShotsBefore = 10, kShotsAfter = 15;
// A fish in the sea every 300 ms: the cannon's shots meet fish soon, so that
// it never waits for its shots in the sea to thin out.
const char kLivelySea[] = "game auto 300";

// Automatic fire (A) with the table's keyboard, aimed up into the sea, once
// the table is in play (its own cannon in place) and its window shown: the
// key goes once, after the window has the focus. True once the first shot
// is logged; a key the table did not take is lost, as it is to the player.
inline bool StartAutomaticFire(timedlog::TimedLog& log, const std::string& table)
{
    log.Look();
    if (!log.Has("table: own cannon in place"))
        return false;
    return xvfbrun::Shell("xdotool mousemove --window " + table + " " + std::to_string(kAimX) + " " +
                          std::to_string(kAimY) + " && xdotool windowfocus --sync " + table + " key a") == 0 &&
           timedlog::Follow(log, [&] { return log.Has(kFire); }, 300);
}

// The lobby opens `url` on the table; the shots are followed until the page
// was served and the cannon fired kShotsAfter more.
struct ThroughPage {
    bool served = false;
    bool fired = false;
    // From the lobby's word through every shot since.
    timedlog::Gaps gaps;
    timedlog::Clock::time_point asked;
};
inline ThroughPage FireThroughPage(timedlog::TimedLog& log, std::ostream& ctl, const std::string& url)
{
    ThroughPage r;
    const size_t from = log.Size();
    r.asked = timedlog::Clock::now();
    ctl << "openurl " << url << std::endl;
    size_t served = 0;
    r.fired = timedlog::Follow(
        log,
        [&] {
            if (!served && log.Has(kPageServed, from))
                served = log.Size();
            return served && log.Times(kFire, served).size() >= size_t(kShotsAfter);
        },
        1200);
    r.served = served != 0;
    r.gaps = timedlog::GapsBetween(r.asked, log.Times(kFire, from));
    return r;
}

} // namespace autofire
