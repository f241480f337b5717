#pragma once
// A run test's view of the stand-in's log as it grows, each line with the
// time the test read it, and the gaps between the shots it logged.
#include "support/Until.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace timedlog {

using Clock = std::chrono::steady_clock;

class TimedLog {
public:
    explicit TimedLog(std::string path) : path_(std::move(path)) {}

    // Reads what came since the last look.
    void Look()
    {
        std::ifstream f(path_, std::ios::binary);
        f.seekg(std::streamoff(read_));
        std::string more((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        read_ += more.size();
        partial_ += more;
        const Clock::time_point now = Clock::now();
        for (size_t eol; (eol = partial_.find('\n')) != std::string::npos; partial_.erase(0, eol + 1))
            lines_.push_back({now, partial_.substr(0, eol)});
    }
    size_t Size() const { return lines_.size(); }
    // Times of the lines from `from` on that start with `prefix`.
    std::vector<Clock::time_point> Times(const std::string& prefix, size_t from = 0) const
    {
        std::vector<Clock::time_point> out;
        for (size_t i = from; i < lines_.size(); ++i)
            if (lines_[i].text.rfind(prefix, 0) == 0)
                out.push_back(lines_[i].at);
        return out;
    }
    bool Has(const std::string& prefix, size_t from = 0) const { return !Times(prefix, from).empty(); }

private:
    struct Line {
        Clock::time_point at;
        std::string text;
    };
    std::string path_;
    size_t read_ = 0;
    std::string partial_;
    std::vector<Line> lines_;
};

// Watches the log closely (each line's time is when it was seen) until
// `done`, for at most `tenths` of a second.
inline bool Follow(TimedLog& log, const std::function<bool()>& done, int tenths)
{
    return testsupport::Until(
        [&] {
            log.Look();
            return done();
        },
        std::chrono::milliseconds(100 * tenths), std::chrono::milliseconds(10));
}

inline long long Ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

// The longest gap from `start` through the shots, and every gap in ms.
struct Gaps {
    Clock::duration longest{};
    std::string listed;
};
inline Gaps GapsBetween(Clock::time_point start, const std::vector<Clock::time_point>& shots)
{
    Gaps g;
    for (Clock::time_point t : shots) {
        g.longest = std::max(g.longest, t - start);
        g.listed += " " + std::to_string(Ms(t - start));
        start = t;
    }
    return g;
}

} // namespace timedlog
