// The own bet against a server that takes the requests in order, clamps them
// to its limits and answers each with the bet it applied, while its answers
// come late, twice, never, or out of place.
#include "view/OwnBet.h"

#include "net/CannonMultipleTable.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

uint16_t L(int32_t multiple) { return MultipleIndexOfValue(multiple); }

// The server as the stand-in's behaves: its bet and its limits (multiples).
struct Server {
    uint16_t level;
    int32_t lowest = 1;
    int32_t highest = 9999;
    uint16_t Apply(uint16_t asked)
    {
        level = asked;
        if (CannonMultiple(level) > highest)
            level = L(highest);
        if (CannonMultiple(level) < lowest)
            level = L(lowest);
        return level;
    }
};

struct Step {
    enum Kind { kAsk, kAnswer, kRepeat, kCopy, kDrop, kScene, kLimits } kind;
    int32_t a = 0;  // a multiple; the answer's number for a copy; the lowest for limits
    int32_t b = 0;  // the highest for limits
    // The bet is not known until the answer comes: the server clamped the
    // request by limits nothing had shown yet.
    bool blind = false;
};
Step Ask(int32_t multiple, bool blind = false) { return {Step::kAsk, multiple, 0, blind}; }
Step Answer() { return {Step::kAnswer}; }
Step Repeat() { return {Step::kRepeat}; }
// A copy of the n-th answer that came (from 0).
Step Copy(int32_t n) { return {Step::kCopy, n}; }
Step Drop() { return {Step::kDrop}; }
// The server sets the bet itself; its answers still on the way come after.
Step Scene(int32_t multiple) { return {Step::kScene, multiple}; }
Step Limits(int32_t lowest, int32_t highest) { return {Step::kLimits, lowest, highest}; }

struct Row {
    const char* name;
    int32_t start;
    int32_t lowest, highest;  // the server's
    std::vector<Step> steps;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const std::vector<Row> kRows = {
    {"AnswersInOrder", 10, 1, 9999,
     {Ask(20), Answer(), Ask(30), Answer(), Ask(10), Answer()}},
    {"AnswersAfterTheNextRequests", 10, 1, 9999,
     {Ask(20), Ask(30), Ask(20), Answer(), Answer(), Answer()}},
    {"AnAnswerRepeated", 10, 1, 9999,
     {Ask(20), Ask(30), Ask(20), Answer(), Repeat(), Answer(), Repeat(), Answer(), Repeat()}},
    {"ARepeatWithNothingAsked", 10, 1, 9999, {Ask(20), Answer(), Repeat(), Repeat()}},
    {"ALateCopyOfAnEarlierAnswer", 10, 1, 9999,
     {Ask(20), Answer(), Ask(30), Answer(), Copy(0), Ask(40), Copy(0), Answer(), Copy(1), Copy(0)}},
    {"LostAnswers", 10, 1, 9999,
     {Ask(20), Drop(), Ask(30), Answer(), Ask(40), Drop(), Ask(50), Drop(), Ask(60), Answer()}},
    {"ABetTheServerClampsToItsHighest", 500, 1, 500,
     {Ask(800, true), Answer(), Ask(1000), Answer(), Ask(300), Answer(), Ask(800), Answer(), Ask(800), Answer()}},
    {"ABetTheServerClampsToItsLowest", 50, 50, 9999,
     {Ask(20, true), Ask(10, true), Answer(), Answer(), Ask(30), Answer(), Ask(100), Answer()}},
    {"TheServersLimitsMoveAgain", 500, 1, 500,
     {Ask(800, true), Answer(), Limits(1, 1000), Ask(1000, true), Answer(), Ask(800), Answer(), Ask(1000),
      Answer()}},
    {"AnAnswerFromBeforeTheServerSetTheBet", 10, 1, 9999,
     {Ask(20), Ask(30), Scene(100), Answer(), Answer(), Ask(200), Answer()}},
    {"AnAnswerFromBeforeTheServerSetTheBetWhileOneIsAsked", 10, 1, 9999,
     {Ask(20), Answer(), Ask(30), Scene(100), Ask(200), Answer(), Answer()}},
};

struct OwnBetTest : ::testing::TestWithParam<Row> {};

// After every step the bet shots are priced at is the bet the server would
// charge a fire request sent then.
TEST_P(OwnBetTest, IsTheBetTheServerChargesTheNextShotAt)
{
    const Row& row = GetParam();
    Server server{L(row.start), row.lowest, row.highest};
    OwnBet bet;
    bet.Reset(server.level);
    // Answers on their way, each with whether its request came after the
    // server last set the bet.
    std::deque<std::pair<uint16_t, bool>> wire;
    std::vector<uint16_t> came;
    for (size_t i = 0; i < row.steps.size(); ++i) {
        const Step& s = row.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        bool blind = false;
        switch (s.kind) {
        case Step::kAsk:
            bet.Asked(L(s.a));
            wire.emplace_back(server.Apply(L(s.a)), true);
            blind = s.blind;
            break;
        case Step::kAnswer:
        case Step::kDrop:
            ASSERT_FALSE(wire.empty());
            if (s.kind == Step::kAnswer) {
                came.push_back(wire.front().first);
                const bool taken = bet.Answered(wire.front().first);
                if (!wire.front().second)
                    EXPECT_FALSE(taken) << "an answer from before the server set the bet answers nothing";
            }
            wire.pop_front();
            break;
        case Step::kRepeat:
        case Step::kCopy:
            ASSERT_FALSE(came.empty());
            bet.Answered(s.kind == Step::kRepeat ? came.back() : came.at(size_t(s.a)));
            break;
        case Step::kScene:
            server.level = L(s.a);
            bet.Reset(server.level);
            for (auto& answer : wire)
                answer.second = false;
            break;
        case Step::kLimits:
            server.lowest = s.a;
            server.highest = s.b;
            break;
        }
        if (blind)
            EXPECT_NE(bet.Current(), server.level) << "the row's clamp must be one nothing showed";
        else
            EXPECT_EQ(CannonMultiple(bet.Current()), CannonMultiple(server.level)) << "the server's bet";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, OwnBetTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
