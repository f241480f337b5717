/*
 * Checks how cron expression text is parsed, row by row from tables. Each row builds a
 * CronExpression and compares one of three things with what is expected: the value set recorded
 * for one field, the day flags, or the exact text of the exception. Range builds the expected
 * sets. The last two tests check that empty text leaves an earlier parse in place, that a new
 * parse resets earlier flags, and that a copy keeps the parse.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "script/CronExpression.h"

namespace {

using Set = std::set<int>;

// Inclusive run from..to joined with the extra values. For example, Range(1, 31, {99}) holds 1
// through 31 and also 99. When from > to, only the extras are returned.
Set Range(int from, int to, std::initializer_list<int> extra = {})
{
    Set s(extra);
    for (int v = from; v <= to; ++v) {
        s.insert(v);
    }
    return s;
}

// One row: the text to parse, the field constant whose set is read back, and the exact set
// expected for that field.
struct FieldCase {
    const char* expression;
    int field;
    Set values;
};

TEST(CronExpressionParse, FieldSets)
{
    // The year set for '*' ends at YearLimit(), so the expectation follows it instead of a fixed
    // year.
    const int limit = CronExpression::YearLimit();
    // Ranges whose start is past their end wrap around, as in FRI-MON giving {6, 7, 1, 2} and 22-2
    // going through midnight. A step applies across the wrap: 50-10/10 walks 50, 0, 10. A step
    // with no start begins at 0, so /20 gives 0, 20, 40. Empty list items such as ",," add
    // nothing.
    const FieldCase cases[] = {
        {"0 0 12 * * ?", CronExpression::kYear, Range(1970, limit, {99})},
        {"0 0 12 * * ?", CronExpression::kDayOfMonth, Range(1, 31, {99})},
        {"0 0 12 * * ?", CronExpression::kDayOfWeek, {98}},
        {"0 0 12 ? * MON-FRI", CronExpression::kDayOfWeek, {2, 3, 4, 5, 6}},
        {"0 0 12 ? * FRI-MON", CronExpression::kDayOfWeek, {6, 7, 1, 2}},
        {"0 0 22-2 * * ?", CronExpression::kHours, {22, 23, 0, 1, 2}},
        {"0 0 0 28-3 * ?", CronExpression::kDayOfMonth, {28, 29, 30, 31, 1, 2, 3}},
        {"0 0 0 ? NOV-FEB *", CronExpression::kMonth, {11, 12, 1, 2}},
        {"*/15 0 0 * * ?", CronExpression::kSeconds, {0, 15, 30, 45}},
        {"/20 0 0 * * ?", CronExpression::kSeconds, {0, 20, 40}},
        {"5/20 0 0 * * ?", CronExpression::kSeconds, {5, 25, 45}},
        {"0 10-50/20 0 * * ?", CronExpression::kMinutes, {10, 30, 50}},
        {"0 50-10/10 0 * * ?", CronExpression::kMinutes, {50, 0, 10}},
        {"0 0/70 * * * ?", CronExpression::kMinutes, {0}},
        {"0 1,5,9 0 * * ?", CronExpression::kMinutes, {1, 5, 9}},
        {"0 1,,5, 0 * * ?", CronExpression::kMinutes, {1, 5}},
        {"0 0 12 ? JAN,jul MON", CronExpression::kMonth, {1, 7}},
        {"0 0 12 ? JANUARY MON", CronExpression::kMonth, {1}},
        {"0 0 12 ? * mon", CronExpression::kDayOfWeek, {2}},
        {"0 0 12 * * ? 2030 junk", CronExpression::kYear, {2030}},
        {"0 0 12 * * ? 2014-2016", CronExpression::kYear, {2014, 2015, 2016}},
        {" 0\t 0  12 * * ? ", CronExpression::kHours, {12}},
        {"0 0 0 ? * L", CronExpression::kDayOfWeek, {7}},
        {"0 0 0 ? * */0", CronExpression::kDayOfWeek, Range(1, 7, {99})},
        {"0 0 L * * ?", CronExpression::kHours, {}},
        // Years past the search's last year can never be reached.
        {"0 0 0 * * ? 2990-9999", CronExpression::kYear, Range(2990, 2999)},
    };
    // SCOPED_TRACE tags every failure inside the loop with the expression, so a failing row can be
    // told apart.
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.expression);
        // The constructor parses at once. IsParsed confirms that none of these rows was refused
        // before the set is compared.
        CronExpression e(c.expression);
        EXPECT_TRUE(e.IsParsed());
        EXPECT_EQ(e.GetSet(c.field), c.values);
    }
}

// nth stays 0 without '#'. offset is the N of "L-N". When 'L' is used, the day-of-month set stays
// empty and the flags carry the meaning.
struct FlagCase {
    const char* expression;
    bool lastDayOfWeek;
    int nth;
    bool lastDayOfMonth;
    bool nearestWeekday;
    int offset;
    Set dayOfMonth;
    Set dayOfWeek;
};

TEST(CronExpressionParse, Flags)
{
    // "6L" and "FRIL" give the same result, so a day name may stand before 'L' just as a number
    // can.
    const FlagCase cases[] = {
        {"0 15 10 ? * 6L", true, 0, false, false, 0, {98}, {6}},
        {"0 15 10 ? * FRIL", true, 0, false, false, 0, {98}, {6}},
        {"0 15 10 ? * 6#3", false, 3, false, false, 0, {98}, {6}},
        {"0 15 10 ? * SUN#2", false, 2, false, false, 0, {98}, {1}},
        {"0 15 10 ? * 6#3x", false, 3, false, false, 0, {98}, {6}},
        {"0 0 0 L * ?", false, 0, true, false, 0, {}, {98}},
        {"0 0 0 L-3 * ?", false, 0, true, false, 3, {}, {98}},
        {"0 0 0 LW * ?", false, 0, true, true, 0, {}, {98}},
        {"0 0 0 L-2W * ?", false, 0, true, true, 2, {}, {98}},
        {"0 0 0 15W * ?", false, 0, false, true, 0, {15}, {98}},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.expression);
        CronExpression e(c.expression);
        EXPECT_EQ(e.IsLastDayOfWeek(), c.lastDayOfWeek);
        EXPECT_EQ(e.GetNthDayOfWeek(), c.nth);
        EXPECT_EQ(e.IsLastDayOfMonth(), c.lastDayOfMonth);
        EXPECT_EQ(e.IsNearestWeekday(), c.nearestWeekday);
        EXPECT_EQ(e.GetLastDayOffset(), c.offset);
        EXPECT_EQ(e.GetSet(CronExpression::kDayOfMonth), c.dayOfMonth);
        EXPECT_EQ(e.GetSet(CronExpression::kDayOfWeek), c.dayOfWeek);
    }
}

// Text that must be refused, paired with the exact what() string the thrown exception carries.
struct ErrorCase {
    const char* expression;
    const char* message;
};

TEST(CronExpressionParse, ErrorMessages)
{
    const ErrorCase cases[] = {
        {"0 0 12 * *", "Unexpected end of expression."},
        {"   ", "Unexpected end of expression."},
        {"0 0 12 * * *", "Support for specifying both a day-of-week AND a day-of-month parameter is not implemented."},
        {"0 0 12 ? * ?", "'?' can only be specfied for Day-of-Month -OR- Day-of-Week."},
        {"0 0 0 L,5 * ?", "Support for specifying 'L' and 'LW' with other days of the month is not implemented"},
        {"0 0 0 ? * 5L,6", "Support for specifying 'L' with other days of the week is not implemented"},
        {"0 0 0 ? * 1#1,2#2", "Support for specifying multiple \"nth\" days is not implemented."},
        {"0 0 0 ? FOO *", "Invalid Month value: 'FOO'"},
        {"0 0 0 ? JAN-FOO *", "Invalid Month value: 'FOO'"},
        {"0 0 0 ? * MUN", "Invalid Day-of-Week value: 'MUN'"},
        {"0 0 0 ? * MON-XY", "Invalid Day-of-Week value: 'XY'"},
        {"0 0 MON * * ?", "Illegal characters for this position: 'MON'"},
        {"0 0 0 ? * MON#6", "A numeric value between 1 and 5 must follow the '#' option"},
        {"0 0 0 ? * 2#0", "A numeric value between 1 and 5 must follow the '#' option"},
        {"0 0 0 ?XY * MON", "Illegal character after '?': X"},
        {"? 0 0 * * ?", "'?' can only be specfied for Day-of-Month or Day-of-Week."},
        {"/ 0 0 * * ?", "'/' must be followed by an integer."},
        {"*/ 0 0 * * ?", "Unexpected end of string."},
        {"0 */70 * * * ?", "Increment > 60 : 70"},
        {"0 0 */25 * * ?", "Increment > 24 : 25"},
        {"0 0 0 */32 * ?", "Increment > 31 : 32"},
        {"0 0 0 ? */13 *", "Increment > 12 : 13"},
        {"0 0 0 ? * /8", "Increment > 7 : 8"},
        {"0 0 0 L-31 * ?", "Offset from last day must be <= 30"},
        {"0 0 0 % * ?", "Unexpected character: %"},
        {"0 0 0 ? * 8L", "Day-of-Week values must be between 1 and 7"},
        {"0 0 5L * * ?", "'L' option is not valid here. (pos=1)"},
        {"0 0 5W * * ?", "'W' option is not valid here. (pos=1)"},
        {"0 0 0 32W * ?", "The 'W' option does not make sense with values larger than 31 (max number of days in a month)"},
        {"0 0 15#1 * * ?", "'#' option is not valid here. (pos=2)"},
        {"0 5/1X * * * ?", "Unexpected character 'X' after '/'"},
        {"60 0 0 * * ?", "Minute and Second values must be between 0 and 59"},
        {"0 0-60 0 * * ?", "Minute and Second values must be between 0 and 59"},
        {"0 0 25 * * ?", "Hour values must be between 0 and 23"},
        {"0 0 0 32 * ?", "Day of month values must be between 1 and 31"},
        {"0 0 0 ? 13 *", "Month values must be between 1 and 12"},
        {"0 0 0 ? * 0", "Day-of-Week values must be between 1 and 7"},
        {"0 0 0 1 1 ? 2016-2014", "Start year must be less than stop year"},
        // A dangling or non-numeric "-" or "/" is refused rather than read as a digit.
        {"0 5/ * * * ?", "'/' must be followed by an integer."},
        {"0 5/X * * * ?", "'/' must be followed by an integer."},
        {"0 1-5/ * * * ?", "'/' must be followed by an integer."},
        {"0 1- * * * ?", "'-' must be followed by an integer."},
        {"0 1-X * * * ?", "'-' must be followed by an integer."},
        {"0 0 0 L- * ?", "'-' must be followed by an integer."},
        {"0 0 0 L-W * ?", "'-' must be followed by an integer."},
        // Day 0 has no nearest weekday.
        {"0 0 0 0W * ?", "Day of month values must be between 1 and 31"},
    };
    // Each row is checked three ways: Parse throws with exactly that message, the object stays
    // unparsed, and IsValidCronExpression rejects the same text.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.expression);
        // Default-constructed so that the throw comes from Parse itself, where try can catch it.
        CronExpression e;
        try {
            e.Parse(c.expression);
            // Reached only when Parse returned without throwing, which counts as a failure for
            // every row here.
            ADD_FAILURE() << "parsed";
        } catch (const std::exception& ex) {
            EXPECT_EQ(std::string(ex.what()), c.message);
        }
        EXPECT_FALSE(e.IsParsed());
        EXPECT_FALSE(IsValidCronExpression(c.expression));
    }
}

// Parse("") returns false without throwing and keeps the previous expression and its parse.
// IsValidCronExpression accepts "", but an expression built from it yields 0 as its next time.
TEST(CronExpressionParse, EmptyTextLeavesTheExpressionAlone)
{
    CronExpression e("0 0 12 * * ?");
    EXPECT_FALSE(e.Parse(""));
    EXPECT_TRUE(e.IsParsed());
    EXPECT_EQ(e.GetExpression(), "0 0 12 * * ?");
    EXPECT_TRUE(IsValidCronExpression(""));
    EXPECT_EQ(CronExpression("").GetNextTime(0), 0);
}

// Parsing again must clear the old '#' count back to 0. A lowercase 'l' is stored as 'L' in the
// expression text.
TEST(CronExpressionParse, ReparseClearsAndCopiesKeepTheParse)
{
    CronExpression e("0 15 10 ? * 6#3");
    e.Parse("0 0 0 l * ?");
    EXPECT_EQ(e.GetExpression(), "0 0 0 L * ?");
    EXPECT_EQ(e.GetNthDayOfWeek(), 0);
    EXPECT_TRUE(e.IsLastDayOfMonth());
    EXPECT_EQ(e.GetSet(CronExpression::kDayOfWeek), Set{98});

    // The copy must give the same next time as the original from the same start, 1000000.
    const CronExpression copy = e;
    EXPECT_TRUE(copy.IsParsed());
    EXPECT_TRUE(copy.IsLastDayOfMonth());
    EXPECT_EQ(copy.GetNextTime(1000000), e.GetNextTime(1000000));
}

} // namespace
