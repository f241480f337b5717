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

// The player, a member (user type 2) for automatic fire, seated at a table
// in a lively sea once the client has drawn its first frame: true once the
// table has the own cannon in place.
inline bool SeatAMember(timedlog::TimedLog& log, std::ostream& ctl)
{
    if (!timedlog::Follow(log, [&] { return log.Has("first_frame:"); }, 900))
        return false;
    for (const char* line : {"welcome 1001 3 0 0 2", "user 1001 3=2", "game scene", "game enter", kLivelySea})
        ctl << line << std::endl;
    return timedlog::Follow(log, [&] { return log.Has("table: own cannon in place"); }, 600);
}

// The own seat's gold number ("fishgold0") in the table's window: its
// digits are drawn bright on a dark plate.
const int kGoldX = 180, kGoldY = 640, kGoldW = 150, kGoldH = 28;

// The lit pixels of the gold number the table's window shows now; -1 when
// the window could not be captured.
inline int GoldInk(const std::string& table, const std::string& png)
{
    if (xvfbrun::Shell("import -window " + table + " '" + png + "'") != 0)
        return -1;
    const xvfbrun::Screenshot s(png);
    if (!s.Ok())
        return -1;
    int n = 0;
    for (int y = kGoldY; y < kGoldY + kGoldH && y < s.Height(); ++y)
        for (int x = kGoldX; x < kGoldX + kGoldW && x < s.Width(); ++x) {
            const xvfbrun::Rgb p = s.At(x, y);
            n += p.r > 200 && p.g > 150;
        }
    return n;
}

// A broke player's gold comes back (the lobby sets the seat's score) and the
// test waits until the table shows it, "0" grown to six digits: only then
// does the player's key find gold to fire with. The table processes its
// input before the lobby's news in a frame, so a key sent as the score goes
// out can meet the broke table, which switches automatic fire off again.
inline bool GoldAgain(std::ostream& ctl, const std::string& table, const std::string& dir)
{
    const int broke = GoldInk(table, dir + "/broke.png");
    if (broke <= 0)
        return false;
    ctl << "game score 100000" << std::endl;
    return xvfbrun::WaitFor([&] { return GoldInk(table, dir + "/gold.png") > broke * 3; }, 600);
}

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
