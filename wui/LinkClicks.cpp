#include "wui/LinkClicks.h"

namespace wui {

namespace {

const int64_t kSecondUs = 1000 * 1000;
// A clicked link's navigation follows its report at once; an older report
// belongs to a click that went nowhere.
const int64_t kReportLifeUs = kSecondUs;

} // namespace

bool LinkClicks::Report(const std::string& url, int64_t nowUs)
{
    while (!accepted_.empty() && nowUs - accepted_.front() >= kSecondUs)
        accepted_.pop_front();
    if (accepted_.size() >= size_t(kReportsPerSecond))
        return false;
    accepted_.push_back(nowUs);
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

} // namespace wui
