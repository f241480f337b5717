#include <gtest/gtest.h>

#include <cstdint>

#include "script/CronExpression.h"
#include "tests/script/ScriptTestSupport.h"

namespace {

class CronNextTime : public ::testing::Test {
protected:
    void SetUp() override { PinTimeZone(); }
};

struct NextCase {
    const char* expression;
    std::int64_t from;
    std::int64_t expected;
};

TEST_F(CronNextTime, FromFixedStarts)
{
    // 2015-03-10 is a Tuesday.
    const std::int64_t tue = Local(2015, 3, 10, 10, 15, 30);
    const NextCase cases[] = {
        {"0 * * * * ?", tue, Local(2015, 3, 10, 10, 16, 0)},
        {"* * * * * ?", tue, tue + 1},
        {"0 0 12 * * ?", tue, Local(2015, 3, 10, 12, 0, 0)},
        {"0 0 12 * * ?", Local(2015, 3, 10, 12, 0, 0), Local(2015, 3, 11, 12, 0, 0)},
        {"0 0 12 ? * MON", tue, Local(2015, 3, 16, 12, 0, 0)},
        {"30 45 9 * * ?", tue, Local(2015, 3, 11, 9, 45, 30)},
        {"0 0 0 1 * ?", Local(2015, 12, 5, 0, 0, 0), Local(2016, 1, 1, 0, 0, 0)},
        {"0 0 0 29 2 ?", tue, Local(2016, 2, 29, 0, 0, 0)},
        {"0 0 0 31 * ?", Local(2015, 4, 1, 0, 0, 0), Local(2015, 5, 31, 0, 0, 0)},
        {"0 0 0 L * ?", tue, Local(2015, 3, 31, 0, 0, 0)},
        {"0 0 0 L * ?", Local(2016, 2, 1, 0, 0, 0), Local(2016, 2, 29, 0, 0, 0)},
        {"0 0 0 L-3 * ?", tue, Local(2015, 3, 28, 0, 0, 0)},
        {"0 0 0 L-3 * ?", Local(2015, 3, 29, 0, 0, 0), Local(2015, 4, 27, 0, 0, 0)},
        // 31 May 2015 is a Sunday: the last weekday is Friday the 29th.
        {"0 0 0 LW * ?", Local(2015, 5, 10, 0, 0, 0), Local(2015, 5, 29, 0, 0, 0)},
        // 1 August 2015 is a Saturday: Monday the 3rd, not July.
        {"0 0 0 1W * ?", Local(2015, 7, 15, 0, 0, 0), Local(2015, 8, 3, 0, 0, 0)},
        // 15 March 2015 is a Sunday.
        {"0 0 0 15W * ?", tue, Local(2015, 3, 16, 0, 0, 0)},
        {"0 0 0 ? * 6#3", tue, Local(2015, 3, 20, 0, 0, 0)},
        {"0 0 0 ? * 6#3", Local(2015, 3, 21, 0, 0, 0), Local(2015, 4, 17, 0, 0, 0)},
        {"0 0 0 ? * 6L", tue, Local(2015, 3, 27, 0, 0, 0)},
        {"0 0 0 ? * 2L", Local(2015, 3, 31, 0, 0, 0), Local(2015, 4, 27, 0, 0, 0)},
        {"0 0 22-2 * * ?", tue, Local(2015, 3, 10, 22, 0, 0)},
        {"0 0 22-2 * * ?", Local(2015, 3, 10, 23, 30, 0), Local(2015, 3, 11, 0, 0, 0)},
        {"0 0 0 ? * FRI-MON", tue, Local(2015, 3, 13, 0, 0, 0)},
        {"0 0 0 ? * FRI-MON", Local(2015, 3, 14, 12, 0, 0), Local(2015, 3, 15, 0, 0, 0)},
        {"0 0 0 ? NOV-FEB *", tue, Local(2015, 11, 1, 0, 0, 0)},
        {"0 0 0 1 1 ? 2017", tue, Local(2017, 1, 1, 0, 0, 0)},
        // Never: no 30 February, a year gone by, a year past the limit, an empty field.
        {"0 0 0 30 2 ?", tue, 0},
        {"0 0 0 1 1 ? 2014", tue, 0},
        {"0 0 0 1 1 ? 2998", tue, 0},
        {"0 0 L * * ?", tue, 0},
        {"0 0 0 ? 2 2#5 2015-2020", tue, Local(2016, 2, 29, 0, 0, 0)},
    };
    for (const NextCase& c : cases) {
        SCOPED_TRACE(c.expression);
        CronExpression e(c.expression);
        EXPECT_EQ(e.GetNextTime(c.from), c.expected);
        EXPECT_EQ(e.GetTimeAfter(c.from), c.expected);
    }
}

TEST_F(CronNextTime, AcrossClockChanges)
{
    const NextCase cases[] = {
        // From winter time to summer time: noon is still noon (10:00 UTC).
        {"0 0 12 * * ?", Utc(2015, 3, 28, 12, 0, 0), Utc(2015, 3, 29, 10, 0, 0)},
        // And back: noon on 25 October 2015 is 11:00 UTC.
        {"0 0 12 * * ?", Utc(2015, 10, 24, 11, 0, 0), Utc(2015, 10, 25, 11, 0, 0)},
        {"0 0 12 1 * ?", Utc(2015, 1, 10, 0, 0, 0), Utc(2015, 2, 1, 11, 0, 0)},
        {"0 0 12 1 * ?", Utc(2015, 3, 10, 0, 0, 0), Utc(2015, 4, 1, 10, 0, 0)},
        // 02:30 does not exist on 29 March 2015: the next one is on the 30th.
        {"0 30 2 * * ?", Utc(2015, 3, 29, 0, 0, 0), Utc(2015, 3, 30, 0, 30, 0)},
        // The clock jumps from 02:00 to 03:00.
        {"0 * * * * ?", Utc(2015, 3, 29, 0, 59, 30), Utc(2015, 3, 29, 1, 0, 0)},
        // 02:00 to 03:00 happens twice on 25 October 2015; times stay after the start.
        {"0 * * * * ?", Utc(2015, 10, 25, 1, 30, 30), Utc(2015, 10, 25, 1, 31, 0)},
        {"0 * * * * ?", Utc(2015, 10, 25, 0, 30, 30), Utc(2015, 10, 25, 0, 31, 0)},
        {"0 0 * * * ?", Utc(2015, 10, 25, 0, 59, 59), Utc(2015, 10, 25, 1, 0, 0)},
    };
    for (const NextCase& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(CronExpression(c.expression).GetNextTime(c.from), c.expected);
    }
}

TEST_F(CronNextTime, UnparsedGivesNothing)
{
    CronExpression e;
    EXPECT_EQ(e.GetNextTime(Local(2015, 3, 10, 0, 0, 0)), 0);
    try {
        e.Parse("0 0 25 * * ?");
    } catch (const std::exception&) {
    }
    EXPECT_EQ(e.GetNextTime(Local(2015, 3, 10, 0, 0, 0)), 0);
}

} // namespace
