/*
 * Checks how GameUser applies a record value given as a numeric key and a text. Each known key
 * parses its text into one field, cutting or clamping it to the width of that field, and marks at
 * most one changed bit; unknown keys are refused. Also checks the values a new user starts with
 * and getters worked out from stored values.
 */
#include "model/GameUser.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
struct RecordCase {
    uint16_t key;
    const char* text;
    int changedBit; // -1: none
    std::function<int64_t(const GameUser&)> get;
    int64_t expected;
};
} // namespace

TEST(GameUser, RecordValuesSetFieldAndChangedBit)
{
    // Worked cases: face id 70000 wraps to 4464 (70000 minus 65536) and match rank 65537 wraps to
    // 1, so both keep 16 bits. Level 300 keeps 8 bits and gives 44. Wealth is clamped to the
    // 32-bit signed range, accepts leading blanks and a plus sign, stops at the first non-digit,
    // and reads text with no digits as 0.
    const RecordCase cases[] = {
        {3, "-100", 2, [](const GameUser& u) { return u.GetUserType(); }, -100},
        {6, "70000", 5, [](const GameUser& u) { return u.GetFaceId(); }, 4464},
        {14, "  +123abc", 13, [](const GameUser& u) { return u.GetWealth(); }, 123},
        {14, "abc", 13, [](const GameUser& u) { return u.GetWealth(); }, 0},
        {14, "99999999999", 13, [](const GameUser& u) { return u.GetWealth(); }, 2147483647},
        {14, "-99999999999", 13, [](const GameUser& u) { return u.GetWealth(); }, -2147483647 - 1},
        {19, "300", 18, [](const GameUser& u) { return u.GetLevel(); }, 44},
        {21, "7", -1, [](const GameUser& u) { return u.GetCharm(); }, 7},
        {23, "42", 41, [](const GameUser& u) { return u.GetNumber(); }, 42},
        {31, "3000", 64, [](const GameUser& u) { return u.GetExtraValue(); }, 3000},
        {104, "-5", 20, [](const GameUser& u) { return u.GetScore(); }, -5},
        {118, "65537", 33, [](const GameUser& u) { return u.GetMatchRank(); }, 1},
        {128, "20", 44, [](const GameUser& u) { return u.GetGameExtData(2); }, 20},
        {133, "9", 49, [](const GameUser& u) { return u.GetGameExtData(7); }, 9},
        {134, "3", -1, [](const GameUser& u) { return u.GetVipGrade(); }, 3},
        {136, "5000000000", -1, [](const GameUser& u) { return u.GetMatchChallengeEndTime(); }, 5000000000},
        {141, "2", 61, [](const GameUser& u) { return u.GetMatchFeeCount(); }, 2},
    };
    for (const auto& c : cases) {
        // A new user for each case, so each case sees only its own changed bit.
        GameUser u(5000, nullptr);
        EXPECT_TRUE(u.ApplyRecordValue(c.key, c.text)) << c.key;
        EXPECT_EQ(c.get(u), c.expected) << "key " << c.key << " text " << c.text;
        // Every bit below kChangedBits is checked, including bit 64 for key 31, so only the
        // expected bit may be set.
        for (uint32_t bit = 0; bit < GameUser::kChangedBits; ++bit)
            EXPECT_EQ(u.IsChanged(bit), int(bit) == c.changedBit) << "key " << c.key << " bit " << bit;
    }
}

TEST(GameUser, TextKeysAndUnknownKeys)
{
    GameUser u(1, nullptr);
    EXPECT_EQ(u.GetNickName(), "游戏玩家");
    EXPECT_TRUE(u.ApplyRecordValue(4, "小鱼"));
    EXPECT_TRUE(u.ApplyRecordValue(2, "acct"));
    EXPECT_TRUE(u.ApplyRecordValue(122, "team"));
    EXPECT_TRUE(u.ApplyRecordValue(30, "key"));
    EXPECT_EQ(u.GetNickName(), "小鱼");
    EXPECT_EQ(u.GetName(), "acct");
    EXPECT_EQ(u.GetGameTeamName(), "team");
    EXPECT_EQ(u.GetSessionKey(), "key");
    EXPECT_FALSE(u.ApplyRecordValue(7, "whatever"));
    EXPECT_FALSE(u.ApplyRecordValue(200, "1"));
}

TEST(GameUser, DerivedGetters)
{
    GameUser u(5000, nullptr);
    // With no record value applied, the number is the user id.
    EXPECT_EQ(u.GetNumber(), 5000u);
    EXPECT_EQ(u.GetGameExtData(8), 0);
    EXPECT_FALSE(u.IsChanged(65));
    EXPECT_EQ(u.GetTableId(), 0xFFFF);
    EXPECT_EQ(u.GetTable(), nullptr);
    EXPECT_EQ(u.GetContactType(), -1);
    EXPECT_EQ(u.GetVipGrade(), 1);
    EXPECT_EQ(u.GetMatchFeeType(), 0xFFFF);
    EXPECT_EQ(u.GetMatchInstIndex(), 0xFFFF);
    u.SetStatus(0x104);
    EXPECT_EQ(u.GetClientStatus(), 0x15u);
    EXPECT_TRUE(u.InPlay());
    EXPECT_TRUE(u.IsOffLine());
    u.SetRoundStatistics(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(u.GetPlayRound(), 20);
    u.ClearMatchInstanceIndex();
    EXPECT_TRUE(u.IsChanged(34));
}
