// Next fire times of a mix of cron expressions from many start times, against
// a baseline of one local-time round trip (localtime_r + mktime) per start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

#include "script/CronExpression.h"

namespace {

// The mix covers the standard cron forms: every second of a minute, fixed times, steps, ranges
// that wrap (22-2, FRI-MON), last day and offsets from it (L, LW, L-3), nearest weekday (15W), nth
// and last weekday of the month (6#3, 6L), February 29, and fixed years on either side of the
// start times.
const char* const kExpressions[] = {
    "0 * * * * ?",          "0 0 12 * * ?",        "0 15 10 ? * MON-FRI",  "0 0/5 14 * * ?",
    "0 0 0 L * ?",          "0 0 0 LW * ?",        "0 0 0 L-3 * ?",        "0 0 0 15W * ?",
    "0 0 0 ? * 6#3",        "0 0 0 ? * 6L",        "0 0 22-2 * * ?",       "0 0 0 ? * FRI-MON",
    "0 0 12 1 1 ?",         "0 0 0 29 2 ?",        "*/10 * * * * ?",       "0 30 9 ? JAN,JUL MON",
    "0 0 8-18/2 ? * 2-6",   "0 0 0 1 * ? 2030",    "0 0 0 1 1 ? 2014",     "0 0 6 ? * SUN",
};
constexpr int kStarts = 1000;

// The fastest of `repeats` runs is kept, so passes slowed by other load on the machine do not
// count; with zero repeats the result stays 1e30.
template <class F>
double BestSeconds(int repeats, F&& run)
{
    double best = 1e30;
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

} // namespace

int main()
{
    // A fixed zone with clock changes gives both the cron search and the baseline the same local
    // time on every machine; tzset makes the C library reread TZ.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();

    std::vector<CronExpression> expressions;
    for (const char* e : kExpressions) {
        expressions.emplace_back(e);
    }
    // Start times spread over twenty years, through every season and clock change.
    std::vector<std::int64_t> starts;
    const std::int64_t first = 1420070400; // 2015-01-01 UTC
    for (int i = 0; i < kStarts; ++i) {
        // Starts step by 631,139 s (about 7.3 days), so 1,000 of them span about twenty years; the
        // (i * 7919) % 86400 term shifts each one to a different time of day.
        starts.push_back(first + static_cast<std::int64_t>(i) * 631139 + (i * 7919) % 86400);
    }

    const int repeats = 5;
    const double cronSeconds = BestSeconds(repeats, [&] {
        for (const CronExpression& e : expressions) {
            for (std::int64_t s : starts) {
                benchmark::DoNotOptimize(e.GetNextTime(s));
            }
        }
    });
    const double baseSeconds = BestSeconds(repeats, [&] {
        for (std::size_t k = 0; k < expressions.size(); ++k) {
            for (std::int64_t s : starts) {
                std::time_t t = static_cast<std::time_t>(s);
                std::tm local{};
                localtime_r(&t, &local);
                // With -1, mktime works out daylight saving itself, as a search across a clock
                // change must.
                local.tm_isdst = -1;
                benchmark::DoNotOptimize(mktime(&local));
            }
        }
    });

    // 20 expressions times 1,000 starts gives 20,000 searches per pass.
    const double searches = static_cast<double>(expressions.size() * starts.size());
    const double perSecond = searches / cronSeconds;
    const double basePerSecond = searches / baseSeconds;
    std::printf("local_time_round_trips_per_s: %.0f per_s\n", basePerSecond);
    std::printf("cron_next_per_s: %.0f per_s\n", perSecond);
    // The number of local-time round trips that one next-time search costs.
    std::printf("cron_next ratio: %.2f\n", cronSeconds / baseSeconds);
    return 0;
}
