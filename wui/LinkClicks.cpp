#include "wui/LinkClicks.h"

#include <iterator>

namespace wui {

namespace {

const int64_t kSecondUs = 1000 * 1000;
// A clicked link's navigation follows its report at once, and a press's
// command its click; an older report belongs to a click that went nowhere.
const int64_t kReportLifeUs = kSecondUs;

// Whether one more fits in the second up to now; it is counted when it does.
bool Admit(std::deque<int64_t>& lastSecond, int limit, int64_t nowUs)
{
    while (!lastSecond.empty() && nowUs - lastSecond.front() >= kSecondUs)
        lastSecond.pop_front();
    if (lastSecond.size() >= size_t(limit))
        return false;
    lastSecond.push_back(nowUs);
    return true;
}

} // namespace

void LinkClicks::Remember(const std::string& url, int64_t nowUs, bool byPlayer, bool admitted)
{
    while (!clicks_.empty() && nowUs - clicks_.front().at > kReportLifeUs)
        clicks_.pop_front();
    clicks_.push_back({url, nowUs, byPlayer, admitted});
}

bool LinkClicks::Report(const std::string& url, bool byPlayer, int64_t nowUs)
{
    const bool admitted = Navigation(byPlayer, nowUs);
    Remember(url, nowUs, byPlayer, admitted);
    return admitted;
}

void LinkClicks::Press(int64_t nowUs)
{
    while (!presses_.empty() && nowUs - presses_.front() > kReportLifeUs)
        presses_.pop_front();
    presses_.push_back(nowUs);
}

void LinkClicks::PageChanged()
{
    clicks_.clear();
    presses_.clear();
}

bool LinkClicks::TakePress(int64_t nowUs)
{
    // The newest: an older one is a press that set nothing going.
    if (presses_.empty() || nowUs - presses_.back() > kReportLifeUs)
        return false;
    presses_.pop_back();
    return true;
}

LinkClicks::Taken LinkClicks::Take(const std::string& url, int64_t nowUs)
{
    // The newest: an older report of the same address is a click whose
    // navigation never came, and must not decide for this one.
    for (auto it = clicks_.rbegin(); it != clicks_.rend(); ++it)
        if (it->url == url && nowUs - it->at <= kReportLifeUs) {
            const bool admitted = it->admitted;
            if (it->byPlayer)
                TakePress(nowUs);
            clicks_.erase(std::next(it).base());
            return admitted ? Taken::kClicked : Taken::kRefused;
        }
    return Taken::kNone;
}

bool LinkClicks::Navigation(bool byPlayer, int64_t nowUs)
{
    return byPlayer ? Admit(player_, kPlayerClicksPerSecond, nowUs) : Admit(page_, kPageCommandsPerSecond, nowUs);
}

} // namespace wui
