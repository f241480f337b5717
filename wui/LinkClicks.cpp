#include "wui/LinkClicks.h"

#include <algorithm>
#include <iterator>

namespace wui {

namespace {

const int64_t kSecondUs = 1000 * 1000;
// A clicked link's navigation follows its report at once; an older report
// belongs to a click that went nowhere.
const int64_t kReportLifeUs = kSecondUs;
// Presses wait for the page's word of them; one on a part of the view no
// script of ours runs in never gets it. No more are kept than the player's
// commands of a second.
const int kPressesKept = LinkClicks::kPlayerClicksPerSecond;

// Whether one more fits in the second up to now; it is counted when it does.
bool Fits(std::deque<int64_t>& lastSecond, int limit, int64_t nowUs)
{
    while (!lastSecond.empty() && nowUs - lastSecond.front() >= kSecondUs)
        lastSecond.pop_front();
    if (lastSecond.size() >= size_t(limit))
        return false;
    lastSecond.push_back(nowUs);
    return true;
}

} // namespace

LinkClicks::Command LinkClicks::Navigation(bool gesture, int64_t nowUs)
{
    // The player's where the engine says so and the page's latest input is
    // a press, which it takes; then within its side's bound or not.
    const bool byPlayer = gesture && press_;
    if (byPlayer)
        press_ = false;
    return {byPlayer, byPlayer ? Fits(player_, kPlayerClicksPerSecond, nowUs)
                               : Fits(page_, kPageCommandsPerSecond, nowUs)};
}

void LinkClicks::Remember(const std::string& url, int64_t nowUs, bool admitted)
{
    while (!clicks_.empty() && nowUs - clicks_.front().at > kReportLifeUs)
        clicks_.pop_front();
    clicks_.push_back({url, nowUs, admitted});
}

LinkClicks::Command LinkClicks::Report(const std::string& url, bool trusted, int64_t nowUs)
{
    const Command command = Navigation(trusted, nowUs);
    Remember(url, nowUs, command.admitted);
    return command;
}

void LinkClicks::Press() { unseen_ = std::min(unseen_ + 1, kPressesKept); }

void LinkClicks::Reached(bool press)
{
    // A press before it that set nothing going counts no more.
    press_ = press && unseen_ > 0;
    if (press_)
        --unseen_;
}

void LinkClicks::PageChanged()
{
    // Presses the page has not told of yet are the next page's: the page
    // that gets them tells of them.
    clicks_.clear();
    press_ = false;
}

LinkClicks::Taken LinkClicks::Take(const std::string& url, int64_t nowUs)
{
    // The newest: an older report of the same address is a click whose
    // navigation never came, and must not decide for this one.
    for (auto it = clicks_.rbegin(); it != clicks_.rend(); ++it)
        if (it->url == url && nowUs - it->at <= kReportLifeUs) {
            const bool admitted = it->admitted;
            clicks_.erase(std::next(it).base());
            return admitted ? Taken::kClicked : Taken::kRefused;
        }
    return Taken::kNone;
}

} // namespace wui
