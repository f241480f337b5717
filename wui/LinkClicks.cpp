#include "wui/LinkClicks.h"

namespace wui {

namespace {

const int64_t kSecondUs = 1000 * 1000;
// A clicked link's navigation follows its report at once; an older report
// belongs to a click that went nowhere.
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

bool LinkClicks::Report(const std::string& url, int64_t nowUs)
{
    if (!Admit(accepted_, kReportsPerSecond, nowUs))
        return false;
    while (!clicks_.empty() && nowUs - clicks_.front().at > kReportLifeUs)
        clicks_.pop_front();
    clicks_.push_back({url, nowUs});
    return true;
}

bool LinkClicks::Take(const std::string& url, int64_t nowUs)
{
    for (auto it = clicks_.begin(); it != clicks_.end(); ++it)
        if (it->url == url && nowUs - it->at <= kReportLifeUs) {
            clicks_.erase(it);
            return true;
        }
    return false;
}

bool LinkClicks::Unreported(int64_t nowUs) { return Admit(unreported_, kPageNavigationsPerSecond, nowUs); }

} // namespace wui
