#pragma once
#include <cstdint>
#include <set>
#include <string>

// A cron expression of six or seven fields (seconds, minutes, hours, day of
// month, month, day of week, optional year) in the Quartz scheduler's syntax.
// Parse errors are std::runtime_error with the scheduler's own messages.
class CronExpression {
public:
    enum Field { kSeconds = 0, kMinutes, kHours, kDayOfMonth, kMonth, kDayOfWeek, kYear, kFieldCount };

    // Set members standing for "no specific value" (?) and "every value" (*).
    static constexpr int kNoSpec = 98;
    static constexpr int kAllSpec = 99;

    CronExpression();
    explicit CronExpression(const std::string& text);

    // True when parsed; false for an empty text (the expression stays as it was).
    bool Parse(const std::string& text);
    void ParseField(const std::string& piece, int field);

    // The first local calendar second strictly after `time` that the expression
    // allows, in seconds since 1970; 0 when there is none.
    std::int64_t GetNextTime(std::int64_t time) const;
    std::int64_t GetTimeAfter(std::int64_t time) const { return GetNextTime(time); }

    const std::string& GetExpression() const { return expression_; }
    const std::set<int>& GetSet(int field) const { return sets_[field]; }
    bool IsLastDayOfWeek() const { return lastDayOfWeek_; }
    int GetNthDayOfWeek() const { return nthDayOfWeek_; }
    bool IsLastDayOfMonth() const { return lastDayOfMonth_; }
    bool IsNearestWeekday() const { return nearestWeekday_; }
    int GetLastDayOffset() const { return lastDayOffset_; }
    bool IsParsed() const { return parsed_; }

    // The last year a field may name: the local year at program start plus 100.
    static int YearLimit();
    // Days in a month (1 to 12) of a year.
    static int LastDayOfMonth(int month, int year);

private:
    void AddToSet(int value, int end, int step, int field);
    std::size_t CheckNext(std::size_t pos, const std::string& s, int value, int field);
    void Clear();

    std::string expression_;
    std::set<int> sets_[kFieldCount];
    bool lastDayOfWeek_ = false;
    int nthDayOfWeek_ = 0;
    bool lastDayOfMonth_ = false;
    bool nearestWeekday_ = false;
    int lastDayOffset_ = 0;
    bool parsed_ = false;
};

// Whether the text makes an expression without error (an empty text does).
bool IsValidCronExpression(const std::string& text);
