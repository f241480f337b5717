/*
 * Checks the text helpers. UTF-8 and GBK conversions give an empty string whenever the input
 * cannot be converted whole. The ANSI conversions here leave valid UTF-8 as it is and put '?' for
 * a byte that is not valid. ParseInt is strict, ParsePoint is lenient, and FrameTimer carries
 * leftover sub-millisecond time from one update to the next.
 */
#include "base/FrameTimer.h"
#include "base/StringHelper.h"

#include <gtest/gtest.h>

TEST(StringHelper, GbkRoundTripAndFailures)
{
    const std::string utf8 = "\xE4\xBD\xA0\xE5\xA5\xBD"; // 你好
    const std::string gbk = "\xC4\xE3\xBA\xC3";
    EXPECT_EQ(Utf8ToGbk(utf8), gbk);
    EXPECT_EQ(GbkToUtf8(gbk), utf8);
    EXPECT_EQ(GbkToUtf8("abc 123"), "abc 123");
    EXPECT_EQ(Utf8ToGbk("abc 123"), "abc 123");
    // A truncated last character empties the whole result rather than dropping only the tail.
    EXPECT_EQ(GbkToUtf8(std::string("\xC4\xE3\xBA")), ""); // half a character at the end
    EXPECT_EQ(GbkToUtf8(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(Utf8ToGbk(""), "");
    EXPECT_EQ(Utf8ToGbk("\xF0\x9F\x98\x80"), ""); // GBK lacks it
}

TEST(StringHelper, AnsiIsUtf8WithDefaultCharacter)
{
    EXPECT_EQ(AnsiToUtf8("plain"), "plain");
    EXPECT_EQ(Utf8ToAnsi("\xE4\xBD\xA0"), "\xE4\xBD\xA0");
    EXPECT_EQ(Utf8ToAnsi("a\xFFz"), "a?z");
}

TEST(StringHelper, ParseInt)
{
    // ParseInt takes an optional sign followed by decimal or 0x/0X hex, and nothing else. Leading
    // blanks, trailing text, a bare prefix or sign, and a value past int's range all return the
    // fallback.
    struct Case { const char* text; int expected; } cases[] = {
        {"12", 12}, {"-42", -42}, {"+7", 7}, {"0x1f", 31}, {"0X1F", 31}, {"0x10", 16},
        {" 12", -1}, {"12abc", -1}, {"", -1}, {"abc", -1}, {"0x", -1}, {"0x1g", -1},
        {"99999999999", -1}, {"-", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInt(c.text, -1), c.expected) << c.text;
}

TEST(StringHelper, ParsePoint)
{
    EXPECT_EQ(ParsePoint("3,, 4"), (ParsedPoint{3, 4}));
    EXPECT_EQ(ParsePoint("5 6"), (ParsedPoint{5, 6}));
    EXPECT_EQ(ParsePoint("7"), (ParsedPoint{0, 0}));
    EXPECT_EQ(ParsePoint(""), (ParsedPoint{0, 0}));
    // An unreadable first part becomes 0 while the second part is still read.
    EXPECT_EQ(ParsePoint("x,2"), (ParsedPoint{0, 2}));
}

TEST(FrameTimer, CarriesSubMillisecondRest)
{
    uint64_t now = 1000000;
    FrameTimer t([&] { return now; });
    // The clock counts microseconds: 2500 gives 2 ms and keeps 500; the next 1500 plus that 500
    // makes 2000, another 2 ms; an update with no time passed gives 0.
    now += 2500;
    t.Update();
    EXPECT_EQ(t.ElapsedMs(), 2);
    now += 1500;
    t.Update();
    EXPECT_EQ(t.ElapsedMs(), 2);
    t.Update();
    EXPECT_EQ(t.ElapsedMs(), 0);
}
