/*
 * Parses a whitespace-separated time rule of six or seven fields (seconds, minutes, hours, day of
 * month, month, day of week, optional year) into one set of allowed values per field, plus flags
 * for last day, nearest weekday, nth weekday and last-day offset, and finds the next local time
 * the rule allows. Parse fills the sets through ParseField, CheckNext and AddToSet and throws
 * std::runtime_error on bad text; GetNextTime walks a calendar second forward field by field in
 * the local zone, restarting whenever a field jumps, and settles daylight saving with mktime only
 * at the end.
 */
#include "script/CronExpression.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <stdexcept>

namespace {

// Years past this are never searched, so larger years need not be listed.
constexpr int kLastSearchYear = 2999;
// Far above the rounds of any search that can end (a century walked month by
// month takes a few thousand); only a fault could get here.
constexpr int kMaxRounds = 100000;

// Per-field bounds in field order, seconds through year: open ranges run from kFirstValue to
// kLastValue (years use YearLimit instead), and a range whose end is below its start adds kModulus
// to the end and wraps the values back.
const int kLastValue[CronExpression::kFieldCount] = {59, 59, 23, 31, 12, 7, 0};
const int kFirstValue[CronExpression::kFieldCount] = {0, 0, 0, 1, 1, 1, 1970};
const int kModulus[CronExpression::kFieldCount] = {60, 60, 24, 31, 12, 7, 0};

const char* const kMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// Names count from 1: SUN is 1 and SAT is 7, the same numbers the weekday field takes as digits.
const char* const kDayNames[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

[[noreturn]] void Fail(const std::string& message)
{
    throw std::runtime_error(message);
}

int MonthNumber(const std::string& name)
{
    for (int i = 0; i < 12; ++i) {
        if (name == kMonthNames[i]) {
            return i + 1;
        }
    }
    return -1;
}

int DayNumber(const std::string& name)
{
    for (int i = 0; i < 7; ++i) {
        if (name == kDayNames[i]) {
            return i + 1;
        }
    }
    return -1;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int Saturate(long long v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

// The C library's atoi on the rest of the text, without its overflow fault.
int Atoi(const std::string& s, std::size_t pos)
{
    std::size_t i = pos;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    long long v = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        // Clamping at INT_MAX + 1 lets a minus sign reach INT_MIN; any larger magnitude saturates,
        // so 99999999999 gives INT_MAX, and reading stops at the first non-digit.
        v = std::min(v * 10 + (s[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    return Saturate(negative ? -v : v);
}

struct ValueAt {
    int value;
    std::size_t pos;
};

// Appends the digit run at `i` to the leading value `v`; the position past the
// end of the text is reported as one further on.
ValueAt ReadDigits(int v, const std::string& s, std::size_t i)
{
    long long value = v;
    while (i < s.size() && IsDigit(s[i])) {
        value = std::min(value * 10 + (s[i] - '0'), static_cast<long long>(INT_MAX));
        ++i;
    }
    // Example: v 1 and text 15 from index 1 give 15 and position 3, one past the end, so a
    // caller's test for a following character fails.
    return {static_cast<int>(value), i < s.size() ? i : i + 1};
}

// "L-" followed by digits and an optional "W", the whole piece.
bool IsLastDayOffsetPiece(const std::string& s)
{
    // Matches L-3, L-3W and a bare L-; L and LW do not match, and ParseField tests those by
    // themselves.
    if (s.size() < 2 || s[0] != 'L' || s[1] != '-') {
        return false;
    }
    std::size_t i = 2;
    while (i < s.size() && IsDigit(s[i])) {
        ++i;
    }
    if (i < s.size() && s[i] == 'W') {
        ++i;
    }
    return i == s.size();
}

void CheckIncrement(int step, int field)
{
    const char* limit = nullptr;
    int max = 0;
    // The limit text is what the message shows, while max is the largest step allowed; the year
    // field takes any step.
    switch (field) {
    case CronExpression::kSeconds:
    case CronExpression::kMinutes: limit = "60"; max = 59; break;
    case CronExpression::kHours: limit = "24"; max = 23; break;
    case CronExpression::kDayOfMonth: limit = "31"; max = 31; break;
    case CronExpression::kDayOfWeek: limit = "7"; max = 7; break;
    case CronExpression::kMonth: limit = "12"; max = 12; break;
    default: return;
    }
    if (step > max) {
        Fail(std::string("Increment > ") + limit + " : " + std::to_string(step));
    }
}

// A local calendar second whose fields may run over until Normalize carries them.
struct Civil {
    long long year = 1970;
    long long mon = 1; // 1 to 12
    long long day = 1;
    long long hour = 0;
    long long min = 0;
    long long sec = 0;
    // The default 4 is the weekday of day 0, the epoch, which was a Thursday.
    int wday = 4; // 0 Sunday to 6 Saturday
};

long long FloorDiv(long long a, long long b)
{
    long long q = a / b;
    // Rounds toward negative infinity: FloorDiv(-1, 12) is -1 where plain division gives 0, which
    // Normalize needs to borrow a year for month 0.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

long long DaysFromCivil(long long y, long long m, long long d)
{
    // Counts days from the epoch in the proleptic Gregorian calendar, treating January and
    // February as the end of a March-based year so that leap days fall last; the epoch's own day
    // gives 0.
    y -= m <= 2 ? 1 : 0;
    const long long era = FloorDiv(y, 400);
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, Civil& c)
{
    z += 719468;
    const long long era = FloorDiv(z, 146097);
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    c.day = doy - (153 * mp + 2) / 5 + 1;
    c.mon = mp < 10 ? mp + 3 : mp - 9;
    c.year = yoe + era * 400 + (c.mon <= 2 ? 1 : 0);
}

// Carries overflowing fields into larger ones and fills in the weekday, as the
// C runtime's local-time inverse does to the calendar fields. Daylight saving
// plays no part here; it is settled when the found second becomes a time.
void Normalize(Civil& c)
{
    // Seconds carry into days and months into years before the day count is rebuilt: month 13
    // becomes month 1 of the next year, and 23:59:60 becomes 00:00:00 of the next day, rolling
    // month and year too when needed.
    long long secs = c.hour * 3600 + c.min * 60 + c.sec;
    const long long dayCarry = FloorDiv(secs, 86400);
    secs -= dayCarry * 86400;
    const long long m0 = c.mon - 1;
    const long long year = c.year + FloorDiv(m0, 12);
    const long long mon = m0 - FloorDiv(m0, 12) * 12 + 1;
    const long long days = DaysFromCivil(year, mon, 1) + c.day - 1 + dayCarry;
    CivilFromDays(days, c);
    c.hour = secs / 3600;
    c.min = secs / 60 % 60;
    c.sec = secs % 60;
    // Day 0 is a Thursday (4), so adding 4 and taking the floored remainder by 7 gives 0 for
    // Sunday to 6 for Saturday, also before the epoch.
    c.wday = static_cast<int>(days + 4 - FloorDiv(days + 4, 7) * 7);
}

Civil MakeCivil(long long year, long long mon, long long day, long long hour = 0, long long min = 0,
                long long sec = 0)
{
    Civil c;
    c.year = year;
    c.mon = mon;
    c.day = day;
    c.hour = hour;
    c.min = min;
    c.sec = sec;
    Normalize(c);
    return c;
}

bool Before(const Civil& a, const Civil& b)
{
    if (a.year != b.year) return a.year < b.year;
    if (a.mon != b.mon) return a.mon < b.mon;
    if (a.day != b.day) return a.day < b.day;
    if (a.hour != b.hour) return a.hour < b.hour;
    if (a.min != b.min) return a.min < b.min;
    return a.sec < b.sec;
}

// Compares every field but the weekday; GetNextTime uses it to see whether mktime moved the time
// it was given.
bool SameFields(const Civil& c, const std::tm& t)
{
    return c.year == t.tm_year + 1900LL && c.mon == t.tm_mon + 1 && c.day == t.tm_mday && c.hour == t.tm_hour &&
           c.min == t.tm_min && c.sec == t.tm_sec;
}

Civil FromTm(const std::tm& t)
{
    return MakeCivil(t.tm_year + 1900LL, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

bool ToTm(const Civil& c, int isdst, std::tm& t)
{
    // Years that do not fit tm_year are refused; isdst -1 leaves daylight saving to mktime, while
    // 0 and 1 force a reading.
    if (c.year - 1900 > INT_MAX || c.year - 1900 < INT_MIN) {
        return false;
    }
    t = std::tm{};
    t.tm_year = static_cast<int>(c.year - 1900);
    t.tm_mon = static_cast<int>(c.mon - 1);
    t.tm_mday = static_cast<int>(c.day);
    t.tm_hour = static_cast<int>(c.hour);
    t.tm_min = static_cast<int>(c.min);
    t.tm_sec = static_cast<int>(c.sec);
    t.tm_isdst = isdst;
    return true;
}

// "W": the weekday nearest to the day, within its month.
long long NearestWeekday(long long day, long long mon, long long year)
{
    // wday 6 is Saturday and 0 is Sunday: Saturday the 1st moves to Monday the 3rd, another
    // Saturday to the Friday before, a Sunday on the month's last day to the Friday before, and
    // another Sunday to the Monday after.
    const int wday = MakeCivil(year, mon, day).wday;
    const int ldom = CronExpression::LastDayOfMonth(static_cast<int>(mon), static_cast<int>(year));
    if (wday == 6 && day == 1) return day + 2;
    if (wday == 6) return day - 1;
    if (wday == 0 && day == ldom) return day - 2;
    if (wday == 0) return day + 1;
    return day;
}

} // namespace

CronExpression::CronExpression() = default;

CronExpression::CronExpression(const std::string& text)
{
    Parse(text);
}

int CronExpression::YearLimit()
{
    // Computed on the first call as the current local year plus 100 and kept for the life of the
    // process.
    static const int limit = [] {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local.tm_year + 1900 + 100;
    }();
    return limit;
}

// Fixed when the program starts, not when the first timer is made.
[[maybe_unused]] static const int gYearLimitAtStart = CronExpression::YearLimit();

int CronExpression::LastDayOfMonth(int month, int year)
{
    // Gregorian leap rule: years divisible by 4 but not by 100, or divisible by 400, give February
    // 29 days; a month outside 1 to 12 throws.
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 29 : 28;
    default: Fail("Illegal month number: " + std::to_string(month));
    }
}

void CronExpression::Clear()
{
    for (auto& s : sets_) {
        s.clear();
    }
    lastDayOfWeek_ = false;
    nthDayOfWeek_ = 0;
    lastDayOfMonth_ = false;
    nearestWeekday_ = false;
    lastDayOffset_ = 0;
    parsed_ = false;
}

bool CronExpression::Parse(const std::string& text)
{
    // Empty text returns false before Clear, so the previous rule and parsed_ stay as they were.
    if (text.empty()) {
        return false;
    }
    // Clear sets parsed_ false, so a throw later in parsing leaves the partly filled rule unusable
    // and GetNextTime answers 0 for it.
    Clear();
    expression_ = text;
    // Only ASCII a to z are raised, so jan, l and w read like JAN, L and W.
    for (char& c : expression_) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }

    int field = kSeconds;
    std::size_t pos = 0;
    const std::string& e = expression_;
    // Each whitespace-separated token fills one field in order; text after the year token is not
    // read.
    while (field <= kYear) {
        pos = e.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) {
            break;
        }
        std::size_t end = e.find_first_of(" \t", pos);
        const std::string expr = e.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? e.size() : end;

        const bool hasL = expr.find('L') != std::string::npos;
        const bool hasComma = expr.find(',') != std::string::npos;
        // A token mixing L with a comma list, such as L,15 in either day field, is refused before
        // any of its pieces is parsed, as is a day-of-week token with two # marks.
        if (field == kDayOfMonth && hasL && expr.size() > 1 && hasComma) {
            Fail("Support for specifying 'L' and 'LW' with other days of the month is not implemented");
        }
        if (field == kDayOfWeek && hasL && expr.size() > 1 && hasComma) {
            Fail("Support for specifying 'L' with other days of the week is not implemented");
        }
        if (field == kDayOfWeek && std::count(expr.begin(), expr.end(), '#') >= 2) {
            Fail("Support for specifying multiple \"nth\" days is not implemented.");
        }
        std::size_t p = 0;
        // Commas split the token into pieces; empty pieces, as in 1,,2 or after a trailing comma,
        // are skipped.
        while (p <= expr.size()) {
            std::size_t comma = expr.find(',', p);
            if (comma == std::string::npos) {
                comma = expr.size();
            }
            if (comma > p) {
                ParseField(expr.substr(p, comma - p), field);
            }
            p = comma + 1;
        }
        ++field;
    }
    // Fewer than six tokens is an error; a missing year becomes *, which fills it up to YearLimit.
    if (field <= kDayOfWeek) {
        Fail("Unexpected end of expression.");
    }
    if (field <= kYear) {
        ParseField("*", kYear);
    }
    const bool domHasNoSpec = sets_[kDayOfMonth].count(kNoSpec) != 0;
    const bool dowHasNoSpec = sets_[kDayOfWeek].count(kNoSpec) != 0;
    // Exactly one of the two day fields must hold ?: both or neither is refused, which leaves
    // GetNextTime one day rule to follow.
    if (domHasNoSpec == dowHasNoSpec) {
        Fail("Support for specifying both a day-of-week AND a day-of-month parameter is not implemented.");
    }
    parsed_ = true;
    return true;
}

void CronExpression::ParseField(const std::string& s, int field)
{
    const std::size_t len = s.size();
    std::size_t i = 0;
    while (i < len && (s[i] == ' ' || s[i] == '\t')) {
        ++i;
    }
    if (i >= len) {
        return;
    }
    char c = s[i];

    // Letters start a month or weekday name unless the piece is L, LW or an L offset; only three
    // letters are read, so JANUARY counts as JAN, and a name followed by - makes a range, e.g.
    // MON-FRI adds 2 to 6 with step 1.
    if (c >= 'A' && c <= 'Z' && s != "L" && s != "LW" && !IsLastDayOffsetPiece(s)) {
        std::string name = s.substr(i, 3);
        int value = -1;
        int end = -1;
        if (field == kMonth) {
            value = MonthNumber(name);
            if (value <= 0) {
                Fail("Invalid Month value: '" + name + "'");
            }
            if (len > i + 3 && s[i + 3] == '-') {
                i += 4;
                name = s.substr(i, 3);
                end = MonthNumber(name);
                if (end <= 0) {
                    Fail("Invalid Month value: '" + name + "'");
                }
            }
        } else if (field == kDayOfWeek) {
            value = DayNumber(name);
            if (value < 0) {
                Fail("Invalid Day-of-Week value: '" + name + "'");
            }
            if (len > i + 3) {
                c = s[i + 3];
                if (c == '-') {
                    i += 4;
                    name = s.substr(i, 3);
                    end = DayNumber(name);
                    if (end < 0) {
                        Fail("Invalid Day-of-Week value: '" + name + "'");
                    }
                } else if (c == '#') {
                    // MON#2 asks for the second Monday: the number after # must be 1 to 5, and the
                    // weekday itself is added to the set.
                    nthDayOfWeek_ = Atoi(s, i + 4);
                    if (nthDayOfWeek_ < 1 || nthDayOfWeek_ > 5) {
                        Fail("A numeric value between 1 and 5 must follow the '#' option");
                    }
                } else if (c == 'L') {
                    lastDayOfWeek_ = true;
                }
            }
        } else {
            Fail("Illegal characters for this position: '" + name + "'");
        }
        AddToSet(value, end, end != -1 ? 1 : 0, field);
        return;
    }

    if (c == '?') {
        ++i;
        if (i + 1 < len && s[i] != ' ' && s[i + 1] != '\t') {
            Fail(std::string("Illegal character after '?': ") + s[i]);
        }
        if (field != kDayOfWeek && field != kDayOfMonth) {
            Fail("'?' can only be specfied for Day-of-Month or Day-of-Week.");
        }
        if (field == kDayOfWeek && !lastDayOfMonth_) {
            const std::set<int>& dom = sets_[kDayOfMonth];
            if (!dom.empty() && *dom.rbegin() == kNoSpec) {
                Fail("'?' can only be specfied for Day-of-Month -OR- Day-of-Week.");
            }
        }
        // ? becomes kNoSpec in the set; in the day-of-week field it is refused here when the
        // day-of-month set's largest value is kNoSpec and L was not given there.
        AddToSet(kNoSpec, -1, 0, field);
        return;
    }

    if (c == '*' || c == '/') {
        if (c == '*' && i + 1 >= len) {
            AddToSet(kAllSpec, -1, 0, field);
            return;
        }
        if (c == '/' && (i + 1 >= len || s[i + 1] == ' ' || s[i + 1] == '\t')) {
            Fail("'/' must be followed by an integer.");
        }
        if (c == '*') {
            ++i;
        }
        int step = 1;
        if (s[i] == '/') {
            ++i;
            if (i >= len) {
                Fail("Unexpected end of string.");
            }
            // The step is read by Atoi and checked only against the field's largest allowed step.
            step = Atoi(s, i);
            CheckIncrement(step, field);
        }
        AddToSet(kAllSpec, -1, step, field);
        return;
    }

    if (c == 'L') {
        ++i;
        // L in day of month sets the flag and leaves the set empty; in day of week it adds 7,
        // Saturday, the week's last day.
        if (field == kDayOfMonth) {
            lastDayOfMonth_ = true;
        }
        if (field == kDayOfWeek) {
            AddToSet(7, 7, 0, field);
        }
        if (field == kDayOfMonth && len > i) {
            if (s[i] == '-') {
                if (i + 1 >= len || !IsDigit(s[i + 1])) {
                    Fail("'-' must be followed by an integer.");
                }
                // L-3 sets an offset of 3 days before the last day; for L-3W the digits stop at W,
                // which then sets nearestWeekday_, while for L-3 the reported position lies past
                // the end and no W is seen.
                const ValueAt offset = ReadDigits(0, s, i + 1);
                lastDayOffset_ = offset.value;
                if (lastDayOffset_ > 30) {
                    Fail("Offset from last day must be <= 30");
                }
                i = offset.pos;
            }
            if (len > i && s[i] == 'W') {
                nearestWeekday_ = true;
            }
        }
        return;
    }

    if (IsDigit(c)) {
        int value = c - '0';
        ++i;
        if (i >= len) {
            // A lone digit is a single value; step -1 tells AddToSet to insert it without filling
            // a range.
            AddToSet(value, -1, -1, field);
            return;
        }
        // Further digits extend the value before CheckNext reads any suffix; when the digits end
        // the piece, CheckNext sees no more text and adds the single value.
        if (IsDigit(s[i])) {
            const ValueAt v = ReadDigits(value, s, i);
            value = v.value;
            i = v.pos;
        }
        CheckNext(i, s, value, field);
        return;
    }

    Fail(std::string("Unexpected character: ") + c);
}

std::size_t CronExpression::CheckNext(std::size_t pos, const std::string& s, int value, int field)
{
    const std::size_t len = s.size();
    std::size_t i = pos;
    if (i >= len) {
        AddToSet(value, -1, -1, field);
        return i;
    }
    const char c = s[i];
    // 6L means the last Friday of the month: the weekday is inserted and lastDayOfWeek_ is set.
    if (c == 'L') {
        if (field != kDayOfWeek) {
            Fail("'L' option is not valid here. (pos=" + std::to_string(i) + ")");
        }
        if (value < 1 || value > 7) {
            Fail("Day-of-Week values must be between 1 and 7");
        }
        lastDayOfWeek_ = true;
        sets_[field].insert(value);
        return i + 1;
    }
    if (c == 'W') {
        if (field != kDayOfMonth) {
            Fail("'W' option is not valid here. (pos=" + std::to_string(i) + ")");
        }
        nearestWeekday_ = true;
        if (value > 31) {
            Fail("The 'W' option does not make sense with values larger than 31 (max number of days in a month)");
        }
        // Day 0 would send the nearest-weekday search back and forth forever.
        if (value < 1) {
            Fail("Day of month values must be between 1 and 31");
        }
        sets_[field].insert(value);
        return i + 1;
    }
    if (c == '#') {
        if (field != kDayOfWeek) {
            Fail("'#' option is not valid here. (pos=" + std::to_string(i) + ")");
        }
        // 6#3 means the third Friday: the count is read from the text after #, and the weekday is
        // inserted.
        nthDayOfWeek_ = Atoi(s, i + 1);
        if (nthDayOfWeek_ < 1 || nthDayOfWeek_ > 5) {
            Fail("A numeric value between 1 and 5 must follow the '#' option");
        }
        sets_[field].insert(value);
        return i + 2;
    }
    if (c == '-') {
        ++i;
        if (i >= len || !IsDigit(s[i])) {
            Fail("'-' must be followed by an integer.");
        }
        const ValueAt end = ReadDigits(0, s, i);
        i = end.pos;
        // 10-20/5 gives 10, 15 and 20; 10-20 alone steps by 1; an end below the start wraps, as
        // AddToSet shows.
        if (i < len && s[i] == '/') {
            ++i;
            if (i >= len || !IsDigit(s[i])) {
                Fail("'/' must be followed by an integer.");
            }
            // The step is the digit run; whatever follows it is ignored.
            const ValueAt step = ReadDigits(0, s, i);
            AddToSet(value, end.value, step.value, field);
            return step.pos;
        }
        AddToSet(value, end.value, 1, field);
        return i + 1;
    }
    if (c == '/') {
        ++i;
        if (i >= len || !IsDigit(s[i])) {
            Fail("'/' must be followed by an integer.");
        }
        if (i + 1 < len && !IsDigit(s[i + 1])) {
            Fail(std::string("Unexpected character '") + s[i + 1] + "' after '/'");
        }
        // 5/15 in minutes gives 5, 20, 35 and 50, running from the value to the field's last
        // value.
        const ValueAt step = ReadDigits(0, s, i);
        AddToSet(value, -1, step.value, field);
        return step.pos;
    }
    // Any other character after the number leaves just the number: the piece 7x adds 7.
    AddToSet(value, -1, 0, field);
    return i + 1;
}

void CronExpression::AddToSet(int value, int end, int step, int field)
{
    std::set<int>& set = sets_[field];
    const bool all = value == kAllSpec;
    switch (field) {
    case kSeconds:
    case kMinutes:
        // Each field's range is checked first; the all marker passes every check, and the two day
        // fields also let kNoSpec through.
        if ((value < 0 || value > 59 || end > 59) && !all) {
            Fail("Minute and Second values must be between 0 and 59");
        }
        break;
    case kHours:
        if ((value < 0 || value > 23 || end > 23) && !all) {
            Fail("Hour values must be between 0 and 23");
        }
        break;
    case kDayOfMonth:
        if ((value < 1 || value > 31 || end > 31) && !all && value != kNoSpec) {
            Fail("Day of month values must be between 1 and 31");
        }
        break;
    case kMonth:
        if ((value < 1 || value > 12 || end > 12) && !all) {
            Fail("Month values must be between 1 and 12");
        }
        break;
    case kDayOfWeek:
        if ((value == 0 || value > 7 || end > 7) && !all && value != kNoSpec) {
            Fail("Day-of-Week values must be between 1 and 7");
        }
        break;
    default: break;
    }

    // Step 0 or -1 marks a single value, inserted as it is: 7 in hours adds just 7.
    if ((step == 0 || step == -1) && !all) {
        set.insert(value != -1 ? value : kNoSpec);
        return;
    }
    if (all && step <= 0) {
        step = 1;
        set.insert(kAllSpec);
    }
    if (step <= 0) {
        // Only digits make a step, so this is never reached; a loop must not run on it.
        set.insert(value);
        return;
    }

    long long start = value;
    long long stop = end;
    // An open end runs to the field's last value, or for years to YearLimit; the all marker starts
    // at the field's first value.
    if (stop == -1) {
        stop = field == kYear ? YearLimit() : kLastValue[field];
    }
    if (start == -1 || all) {
        start = kFirstValue[field];
    }
    long long modulus = -1;
    // A reversed range wraps: hours 22-2 runs 22 to 26 modulo 24, adding 22, 23, 0, 1 and 2;
    // reversed years are refused.
    if (stop < start) {
        if (field == kYear) {
            Fail("Start year must be less than stop year");
        }
        modulus = kModulus[field];
        stop += modulus;
    }
    if (field == kYear) {
        stop = std::min<long long>(stop, kLastSearchYear);
    }
    for (long long v = start; v <= stop; v += step) {
        if (modulus == -1) {
            set.insert(static_cast<int>(v));
        } else {
            long long wrapped = v % modulus;
            // Months and weekdays count from 1, so a remainder of 0 stands for the top value:
            // NOV-FEB gives 11, 12, 1, 2 and FRI-MON gives 6, 7, 1, 2.
            if (wrapped == 0 && (field == kMonth || field == kDayOfWeek || field == kDayOfMonth)) {
                wrapped = modulus;
            }
            set.insert(static_cast<int>(wrapped));
        }
    }
}

std::int64_t CronExpression::GetNextTime(std::int64_t time) const
{
    // 0 means no next time: an unparsed rule, the largest input, an empty field set, or no match
    // within the year limits.
    if (!parsed_ || time == INT64_MAX) {
        return 0;
    }
    // "L" in these fields parses but leaves them empty: no second ever matches.
    for (int f : {kSeconds, kMinutes, kHours, kMonth, kYear}) {
        if (sets_[f].empty()) {
            return 0;
        }
    }
    const std::set<int>& seconds = sets_[kSeconds];
    const std::set<int>& minutes = sets_[kMinutes];
    const std::set<int>& hours = sets_[kHours];
    const std::set<int>& daysOfMonth = sets_[kDayOfMonth];
    const std::set<int>& months = sets_[kMonth];
    const std::set<int>& daysOfWeek = sets_[kDayOfWeek];
    const std::set<int>& years = sets_[kYear];

    // The search starts one second after the input, so any answer is later than it; the start is
    // broken into local calendar fields.
    const std::int64_t afterTime = time + 1;
    const std::time_t start = static_cast<std::time_t>(afterTime);
    std::tm startTm{};
    if (!localtime_r(&start, &startTm)) {
        return 0;
    }
    const Civil after = FromTm(startTm);
    Civil r = after;

    // After a successful Parse exactly one of these holds, since it requires ? in exactly one day
    // field.
    const bool dayOfMonthRule = !daysOfMonth.count(kNoSpec) && daysOfWeek.count(kNoSpec);
    const bool dayOfWeekRule = !daysOfWeek.count(kNoSpec) && daysOfMonth.count(kNoSpec);

    // Each round moves r to the earliest candidate of one field; when a field jumps, the smaller
    // fields reset to zero or day 1 and the round starts over, so a round that gets through every
    // field holds a matching second.
    for (int round = 0; round < kMaxRounds; ++round) {
        if (r.year > kLastSearchYear) {
            return 0;
        }

        // Seconds.
        long long sec = r.sec;
        auto st = seconds.lower_bound(static_cast<int>(sec));
        if (st != seconds.end()) {
            sec = *st;
        } else {
            // No allowed second is left in this minute: take the smallest and carry a minute,
            // which Normalize spreads upward.
            sec = *seconds.begin();
            r.min += 1;
        }
        r.sec = sec;
        Normalize(r);

        // Minutes.
        long long min = r.min;
        long long hour = r.hour;
        long long t = -1;
        st = minutes.lower_bound(static_cast<int>(min));
        if (st != minutes.end()) {
            t = min;
            min = *st;
        } else {
            min = *minutes.begin();
            ++hour;
        }
        // t keeps the old minute only when lower_bound found one, so both a jump and a wrap
        // restart the round; with seconds {0} and minutes {0, 30}, 10:17:05 becomes 10:18:00 and
        // then 10:30:00.
        if (min != t) {
            r.sec = 0;
            r.min = min;
            r.hour = hour;
            Normalize(r);
            continue;
        }
        r.min = min;

        // Hours.
        hour = r.hour;
        long long day = r.day;
        t = -1;
        st = hours.lower_bound(static_cast<int>(hour));
        if (st != hours.end()) {
            t = hour;
            hour = *st;
        } else {
            hour = *hours.begin();
            ++day;
        }
        if (hour != t) {
            r.sec = 0;
            r.min = 0;
            r.day = day;
            r.hour = hour;
            Normalize(r);
            continue;
        }
        r.hour = hour;

        // Day.
        day = r.day;
        long long mon = r.mon;
        t = -1;
        long long tmon = mon;
        if (dayOfMonthRule) {
            const int lastDay = LastDayOfMonth(static_cast<int>(mon), static_cast<int>(r.year));
            // L without W aims at the last day minus the offset: L-2 in a 31-day month is day 29;
            // once past it, the search moves to day 1 of the next month, and tmon 3333 makes sure
            // that counts as a change across the year end.
            if (lastDayOfMonth_ && !nearestWeekday_) {
                t = day;
                day = lastDay - lastDayOffset_;
                if (t > day) {
                    ++mon;
                    if (mon > 12) {
                        mon = 1;
                        tmon = 3333;
                        ++r.year;
                    }
                    day = 1;
                }
            } else if (lastDayOfMonth_ || nearestWeekday_) {
                if (!lastDayOfMonth_ && daysOfMonth.empty()) {
                    return 0;
                }
                // With W the target is the weekday nearest the last day less the offset, or
                // nearest the smallest listed day; if that falls before the start, the search goes
                // on from the next month, where the nearest weekday is worked out again.
                t = day;
                const long long wanted = lastDayOfMonth_ ? lastDay - lastDayOffset_ : *daysOfMonth.begin();
                day = NearestWeekday(wanted, mon, r.year);
                const Civil candidate = MakeCivil(r.year, mon, day, r.hour, r.min, r.sec);
                if (Before(candidate, after)) {
                    day = lastDayOfMonth_ ? 1 : *daysOfMonth.begin();
                    ++mon;
                }
            } else if (!daysOfMonth.empty() &&
                       (st = daysOfMonth.lower_bound(static_cast<int>(day))) != daysOfMonth.end()) {
                t = day;
                day = *st;
                // A listed day beyond this month's end, such as 31 in a 30-day month, sends the
                // search to the first listed day of the next month.
                if (day > lastDay) {
                    day = *daysOfMonth.begin();
                    ++mon;
                }
            } else if (!daysOfMonth.empty()) {
                day = *daysOfMonth.begin();
                ++mon;
            } else {
                return 0;
            }
            // Any change of day or month restarts at midnight of the new date; MakeCivil carries
            // month 13 into the next year.
            if (day != t || mon != tmon) {
                r = MakeCivil(r.year, mon, day);
                continue;
            }
        } else if (dayOfWeekRule) {
            if (daysOfWeek.empty()) {
                return 0;
            }
            // wday counts from 0 for Sunday while the sets count from 1, hence the +1; daysToAdd
            // gives the days forward, 0 to 6, to reach a wanted weekday.
            const long long cdow = r.wday + 1;
            const int lastDay = LastDayOfMonth(static_cast<int>(mon), static_cast<int>(r.year));
            auto daysToAdd = [cdow](long long wanted) {
                if (cdow < wanted) return wanted - cdow;
                if (cdow > wanted) return wanted + 7 - cdow;
                return 0LL;
            };
            if (lastDayOfWeek_) {
                long long add = daysToAdd(*daysOfWeek.begin());
                if (day + add > lastDay) {
                    r = MakeCivil(r.year, mon + 1, 1);
                    continue;
                }
                // For nL only the smallest listed weekday is used: after its next occurrence is
                // reached, whole weeks are added while they stay in the month, giving its last
                // occurrence.
                while (day + add + 7 <= lastDay) {
                    add += 7;
                }
                day += add;
                if (add > 0) {
                    r = MakeCivil(r.year, mon, day);
                    continue;
                }
            } else if (nthDayOfWeek_ != 0) {
                long long add = daysToAdd(*daysOfWeek.begin());
                const bool shifted = add > 0;
                day += add;
                // week is which occurrence in the month the found day is, day divided by 7 rounded
                // up; on Wednesday the 10th, 6#3 finds Friday the 12th, week 2, adds 7 and
                // restarts at the 19th.
                long long week = day / 7;
                if (day % 7 > 0) {
                    ++week;
                }
                add = (nthDayOfWeek_ - week) * 7;
                day += add;
                // A wanted occurrence already past, or beyond this month, moves the search to the
                // 1st of the next month.
                if (add < 0 || day > lastDay) {
                    r = MakeCivil(r.year, mon + 1, 1);
                    continue;
                }
                if (add > 0 || shifted) {
                    r = MakeCivil(r.year, mon, day);
                    continue;
                }
            } else {
                // Without L or #, the next listed weekday from today is taken, or else the first
                // listed one in the following week; past the month's end the search restarts on
                // the 1st of the next month.
                auto next = daysOfWeek.lower_bound(static_cast<int>(cdow));
                const long long wanted = next != daysOfWeek.end() ? *next : *daysOfWeek.begin();
                const long long add = daysToAdd(wanted);
                if (day + add > lastDay) {
                    r = MakeCivil(r.year, mon + 1, 1);
                    continue;
                }
                if (add > 0) {
                    r = MakeCivil(r.year, mon, day + add);
                    continue;
                }
            }
        } else {
            Fail("Support for specifying both a day-of-week AND a day-of-month parameter is not implemented.");
        }

        // Month.
        r.day = day;
        Normalize(r);
        mon = r.mon;
        long long year = r.year;
        t = -1;
        // Past YearLimit, the current year plus 100, no time is reported, even when the year set
        // goes further.
        if (year > YearLimit()) {
            return 0;
        }
        // Months follow the same pattern: a wrap moves to day 1 of month 1 of the next year, and a
        // jump to day 1 of the found month.
        st = months.lower_bound(static_cast<int>(mon));
        if (st != months.end()) {
            t = mon;
            mon = *st;
        } else {
            mon = *months.begin();
            ++year;
        }
        if (mon != t) {
            r = MakeCivil(year, mon, 1);
            continue;
        }
        r.mon = mon;
        Normalize(r);

        // Year.
        year = r.year;
        // Years take the first listed year not before the current one; none left means no match,
        // and a later one restarts at its first day.
        st = years.lower_bound(static_cast<int>(std::min<long long>(year, INT_MAX)));
        if (st == years.end()) {
            return 0;
        }
        t = year;
        year = *st;
        if (year != t) {
            r = MakeCivil(year, 1, 1);
            continue;
        }

        // The calendar second is found; now ask the zone what time it is,
        // daylight saving decided for this very second.
        std::tm first{};
        // mktime with isdst -1 picks daylight saving itself and normalizes the fields; if they
        // come back changed, the local second fell in a gap skipped when clocks went forward.
        if (!ToTm(r, -1, first)) {
            return 0;
        }
        const std::time_t t1 = mktime(&first);
        if (!SameFields(r, first)) {
            // A second skipped by a clock change: go on from where the clock
            // jumped to, whichever reading of daylight saving lands there.
            Civil next = FromTm(first);
            // Both forced readings are tried and the earliest result later than r is kept,
            // mktime's own result included; if none is later, the search moves one second on, so
            // it cannot stall.
            for (int isdst : {0, 1}) {
                std::tm alt{};
                ToTm(r, isdst, alt);
                if (mktime(&alt) != -1) {
                    const Civil c = FromTm(alt);
                    if (Before(r, c) && (!Before(r, next) || Before(c, next))) {
                        next = c;
                    }
                }
            }
            if (!Before(r, next)) {
                next = r;
                next.sec += 1;
                Normalize(next);
            }
            r = next;
            continue;
        }
        // A second that occurs twice (clocks going back): take the earliest
        // occurrence still after the start.
        std::int64_t best = t1 >= afterTime ? t1 : 0;
        // t1 can precede the start when r lies in an hour that repeats and mktime picked its first
        // occurrence, so the other reading is tried too and the earliest occurrence not before
        // afterTime wins; when both came earlier, the search steps one second on.
        std::tm other{};
        ToTm(r, first.tm_isdst > 0 ? 0 : 1, other);
        const std::time_t t2 = mktime(&other);
        if (t2 != t1 && SameFields(r, other) && t2 >= afterTime && (best == 0 || t2 < best)) {
            best = t2;
        }
        if (best != 0) {
            return best;
        }
        r.sec += 1;
        Normalize(r);
    }
    return 0;
}

bool IsValidCronExpression(const std::string& text)
{
    // Any std::exception from parsing, not only the runtime_error from Fail, counts as invalid.
    try {
        CronExpression expression(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
