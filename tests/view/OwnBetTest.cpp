// The own bet against a server that takes the requests in order, clamps them
// to its limits (which may be narrower than the table told) and answers each
// with the bet it applied, while its answers come twice, never, or again
// late, and its scenes set the bet between requests it took and requests
// still on their way to it.
#include "view/OwnBet.h"

#include "net/CannonMultipleTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

uint16_t L(int32_t multiple) { return MultipleIndexOfValue(multiple); }

// The server as the stand-in's behaves: its bet and its limits (multiples).
struct Server {
    uint16_t level;
    int32_t lowest = 1;
    int32_t highest = 9999;
    uint16_t Clamp(uint16_t asked) const
    {
        if (CannonMultiple(asked) > highest)
            return L(highest);
        if (CannonMultiple(asked) < lowest)
            return L(lowest);
        return asked;
    }
};

// The player's side as the view does it: no request for the bet shots are
// already at, and a scene may want the bet played at asked again.
template <typename Send>
void PlayerAsks(OwnBet& bet, uint16_t level, Send&& send)
{
    if (level == bet.Current())
        return;
    bet.Asked(level);
    send(level);
}
template <typename Send>
void PlayerHearsScene(OwnBet& bet, uint16_t level, Send&& send)
{
    const int32_t again = bet.Reset(level);
    if (again >= 0) {
        bet.Asked(uint16_t(again));
        send(uint16_t(again));
    }
}

struct Step {
    enum Kind { kAsk, kAnswer, kRepeat, kCopy, kDrop, kScene, kLimits, kUnlock, kIdle, kSession, kShot } kind;
    int32_t a = 0;  // a multiple; the answer's number for a copy; the lowest for limits
    int32_t b = 0;  // the highest for limits
    // Nothing the player heard yet tells the bet: the server clamped a
    // request by a limit nothing had shown (an ask shows it: the bet is not
    // the server's), or a repeat came while a request is on its way, which
    // could as well be that request's clamp.
    bool blind = false;
};
Step Ask(int32_t multiple, bool blind = false) { return {Step::kAsk, multiple, 0, blind}; }
// The server takes the next request; its answer comes.
Step Answer(bool blind = false) { return {Step::kAnswer, 0, 0, blind}; }
Step Repeat(bool blind = false) { return {Step::kRepeat, 0, 0, blind}; }
// A late copy of the n-th answer that came (from 0).
Step Copy(int32_t n, bool blind = false) { return {Step::kCopy, n, 0, blind}; }
// The server takes the next request; its answer never comes.
Step Drop(bool blind = false) { return {Step::kDrop, 0, 0, blind}; }
// The server sets the bet itself; the requests it has not taken yet it takes
// after, in order.
Step Scene(int32_t multiple, bool blind = false) { return {Step::kScene, multiple, 0, blind}; }
Step Limits(int32_t lowest, int32_t highest) { return {Step::kLimits, lowest, highest}; }
// An unlock request: the server makes the level the bet as it takes it, and
// its answer is the unlock message.
Step Unlock(int32_t multiple) { return {Step::kUnlock, multiple}; }
// Nothing is on its way to the server: the bet it holds stands.
Step Idle() { return {Step::kIdle}; }
// A new game session at another server, which sets the bet with its scene.
Step Session(int32_t multiple) { return {Step::kSession, multiple}; }
// The player fires: the server takes every request on its way, their
// answers lost, then the shot, whose echo comes.
Step Shot() { return {Step::kShot}; }

// Requests for 20 and 30 by turns, then one for 50, all answered in turn.
std::vector<Step> ManyOnTheirWay(int n)
{
    std::vector<Step> steps;
    for (int i = 0; i < n; ++i)
        steps.push_back(Ask(i % 2 ? 30 : 20));
    steps.push_back(Ask(50));
    for (int i = 0; i <= n; ++i)
        steps.push_back(Answer());
    return steps;
}

struct Row {
    const char* name;
    int32_t start;
    int32_t lowest, highest;  // the server's
    std::vector<Step> steps;
};

const std::vector<Row> kRows = {
    {"AnswersInOrder", 10, 1, 9999, {Ask(20), Answer(), Ask(30), Answer(), Ask(10), Answer()}},
    {"AnswersAfterTheNextRequests", 10, 1, 9999, {Ask(20), Ask(30), Ask(20), Answer(), Answer(), Answer()}},
    {"AnAnswerRepeated", 10, 1, 9999,
     {Ask(20), Ask(30), Ask(20), Answer(), Answer(), Answer(), Repeat()}},
    {"ARepeatWithNothingAsked", 10, 1, 9999, {Ask(20), Answer(), Repeat(), Repeat()}},
    {"ALateCopyOfAnEarlierAnswer", 10, 1, 9999,
     {Ask(20), Answer(), Ask(30), Answer(), Copy(0), Ask(40), Copy(0, true), Answer(), Copy(1), Copy(0)}},
    {"LostAnswers", 10, 1, 9999,
     {Ask(20), Drop(), Ask(30), Answer(), Ask(40), Drop(), Ask(50), Drop(), Ask(60), Answer()}},
    {"ALostAnswerThenALowerBet", 10, 1, 9999, {Ask(20), Drop(), Ask(30), Answer(), Ask(10), Answer()}},
    // The answer of 30 ends the request for 20 too: the clamp after is the
    // request for 800's, a highest.
    {"ALostAnswerThenALowerBetThenAClamp", 10, 1, 500,
     {Ask(20), Drop(), Ask(30), Answer(), Ask(10), Answer(), Ask(800, true), Answer(), Ask(1000), Answer()}},
    {"ABetTheServerClampsToItsHighest", 500, 1, 500,
     {Ask(800, true), Answer(), Ask(1000), Answer(), Ask(300), Answer(), Ask(800), Answer(), Ask(800), Answer()}},
    {"ABetTheServerClampsToItsLowest", 50, 50, 9999,
     {Ask(20, true), Ask(10, true), Answer(), Answer(), Ask(30), Answer(), Ask(100), Answer()}},
    {"TheServersLimitsMoveAgain", 500, 1, 500,
     {Ask(800, true), Answer(), Limits(1, 1000), Ask(1000, true), Answer(), Ask(800), Answer(), Ask(1000),
      Answer()}},
    // The same answer twice for two requests is the server's clamp of the
    // second, with nothing left on its way.
    {"TheHighestAnsweredForTwoRequests", 100, 1, 500, {Ask(500), Ask(1000, true), Answer(true), Answer(), Idle()}},
    {"TheLowestAnsweredForTwoRequests", 100, 50, 9999, {Ask(50), Ask(10, true), Answer(true), Answer(), Idle()}},
    // Two requests clamped to the same highest: a wheel step after them is
    // priced at it.
    {"AWheelStepPastAHighestTwoAnswersShowed", 10, 1, 50,
     {Ask(50), Ask(100, true), Answer(true), Answer(), Ask(200), Answer()}},
    // Requests the server takes after its scene: their answers count, and
    // the shots at once are charged at what the server makes of them.
    {"ARequestOnItsWayWhenTheSceneComes", 10, 1, 9999, {Ask(20), Scene(10), Answer(), Answer(), Ask(30), Answer()}},
    {"RequestsOnTheirWayWhenTheSceneComes", 10, 1, 9999,
     {Ask(20), Ask(30), Scene(100), Answer(), Answer(), Ask(200), Answer()}},
    {"ARequestOnItsWayWhenTheSceneComesWhileOneIsAnswered", 10, 1, 9999,
     {Ask(20), Answer(), Ask(30), Scene(100), Ask(200), Answer(), Answer(), Answer()}},
    // An answer lost before the scene: the server took its request then, and
    // answers still tell the limits afterwards.
    {"AnAnswerLostBeforeASceneThenAClampToTheHighest", 500, 1, 500,
     {Ask(800, true), Drop(true), Scene(300, true), Ask(1000, true), Answer(), Answer(), Ask(300), Answer()}},
    {"AnAnswerLostBeforeASceneThenAClampToTheLowest", 50, 50, 9999,
     {Ask(20, true), Drop(true), Scene(100, true), Ask(10, true), Answer(), Answer(), Ask(100), Answer()}},
    // The scene came before the server took the request, which the scene
    // has asked for again; the first answer is lost: the second is a clamp,
    // whichever of the two requests it answers.
    {"TheScenesRequestAgainAfterALostAnswerThenAClampToTheHighest", 500, 1, 500,
     {Ask(800, true), Scene(300, true), Drop(true), Answer(), Ask(1000), Answer()}},
    {"TheScenesRequestAgainAfterALostAnswerThenAClampToTheLowest", 50, 50, 9999,
     {Ask(20, true), Scene(100, true), Drop(true), Answer(), Ask(10), Answer()}},
    // The answer of a request for the scene's own bet comes after the scene;
    // a clamp after it still shows the limit.
    {"AnAnswerAfterTheSceneForItsOwnBetThenAClamp", 10, 1, 500,
     {Ask(100), Scene(100), Answer(), Ask(800, true), Answer(), Ask(1000), Answer()}},
    // The unlock message heard again unlocks nothing (its reward flies once).
    {"AnUnlockHeardAgain", 10, 1, 9999,
     {Ask(20), Unlock(40), Ask(30), Answer(), Answer(), Answer(), Repeat(), Unlock(50), Answer(), Copy(1),
      Repeat()}},
    // A scene drops the limits the answers before it showed: a clamp it
    // shows again is one.
    {"AClampToTheLowestBeforeASceneAndAfterIt", 50, 50, 9999,
     {Ask(20, true), Answer(), Scene(50), Ask(10, true), Answer()}},
    {"AClampToTheHighestBeforeASceneAndAfterIt", 500, 1, 500,
     {Ask(800, true), Answer(), Scene(500), Ask(1000, true), Answer()}},
    // A clamp is the first open request's that it can be: not one the server
    // applied a bet past since the scene. Two answers of 800 for 1000 and 800
    // show the highest.
    {"AClampReadAgainstTheRequestItFits", 100, 20, 800,
     {Ask(1000, true), Ask(800), Answer(), Answer(), Ask(1000), Answer(), Ask(10, true), Answer(), Ask(30), Answer()}},
    // A new session unlocks afresh: the last one's unlocks were another server's.
    {"AnUnlockInANewSession", 10, 1, 9999, {Unlock(50), Answer(), Session(10), Unlock(40), Answer(), Repeat()}},
    // A scene asks again for the bet played at, not for one the server's
    // limits made another (asked again, it would be a clamp nothing showed).
    {"ASceneWhileARequestPastTheLearnedHighestIsOnItsWay", 10, 1, 500,
     {Ask(800, true), Answer(), Ask(1000), Scene(300), Answer(), Answer(), Idle()}},
    // An answer between two scenes, each of which asks the bet played at
    // again: the request still on its way makes the bet after the second.
    {"AnAnswerBetweenTwoScenesThatAskTheBetAgain", 20, 1, 9999,
     {Ask(10), Scene(100), Answer(), Scene(100), Answer(), Answer()}},
    // Two lost answers rather than a limit nothing else shows: the answer
    // of 200 is not the request for 1000 clamped.
    {"TwoAnswersLostBeforeTheThirdRequestsAnswer", 100, 1, 9999,
     {Ask(800), Ask(20), Ask(200), Ask(1000), Drop(), Drop(), Answer(), Answer()}},
    // A clamp nothing foresaw is of the oldest request it can be: not the
    // request for 40, whose lowest would lie above the bet the server held.
    {"AClampOfALaterRequestAfterALostAnswer", 100, 100, 800,
     {Ask(40, true), Drop(true), Ask(1000, true), Answer(), Ask(500), Answer()}},
    // The server took the request after its scene, whose limits it shows.
    {"ARequestFromBeforeASceneAnsweredAfterIt", 10, 1, 500,
     {Ask(800, true), Answer(), Ask(1000), Scene(500), Answer(), Ask(800), Answer()}},
    // An answer a later request foresaw, then one only a request it closed
    // can bring: the first was the oldest's clamp, and the request after the
    // second still makes the bet.
    {"AnAnswerOnlyARequestClosedTooEarlyCanBring", 100, 10, 300,
     {Ask(1000, true), Ask(60), Ask(300), Answer(), Answer(), Answer()}},
    // Answers both readings fit (requests answered in turn, or some lost
    // while a later one foresaw them) until one fits the first only: the
    // answer of 500 is the request for 500's, not a lowest for 300's.
    {"AnswersBothReadingsFitThenOneOnlyInTurn", 100, 100, 500,
     {Ask(10, true), Ask(800, true), Ask(70, true), Ask(500), Answer(), Answer(), Ask(40), Answer(), Ask(300),
      Answer(), Answer(), Answer()}},
    // The first answer closes both requests here, while the request for 300
    // is still on its way if it was the oldest's clamp: the scene asks the
    // bet played at again.
    {"ASceneWhileOnlyTheOtherReadingHasARequestOnItsWay", 100, 10, 300,
     {Ask(1000, true), Ask(300), Answer(), Scene(60), Answer(), Answer(), Idle()}},
    // With nothing on its way, a scene's bet is the server's word: nothing
    // asks the player's last bet back.
    {"ASceneWithNothingOnItsWay", 10, 1, 9999, {Ask(20), Answer(), Scene(300), Idle(), Ask(40), Answer()}},
    // The echo tells that the request before the shot was taken, its answer
    // lost: the scene after it has nothing to ask again.
    {"AnEchoClosesTheRequestsBeforeItsShot", 10, 1, 9999, {Ask(20), Shot(), Scene(50), Idle(), Ask(30), Answer()}},
    // An unlock sent twice within a round trip, the answer between them
    // lost: the repeated unlock message closes the second request, and the
    // answer after it is the next request's, not a clamp.
    {"ARepeatedUnlockAfterALostAnswer", 100, 1, 9999,
     {Unlock(200), Ask(50), Unlock(200), Answer(), Drop(), Answer(), Ask(10), Unlock(300), Ask(20), Answer(),
      Answer(), Answer(), Idle()}},
    // An answer owed in the other reading comes while an unlock is on its
    // way: it closes nothing from the unlock on, whose message and the
    // answer after it still come.
    {"AnOwedAnswerWhileAnUnlockIsOnItsWay", 100, 20, 9999,
     {Ask(10, true), Ask(20), Answer(), Unlock(200), Ask(20), Answer(), Answer(), Answer(), Idle()}},
    // An answer both readings fit: here the clamp of the request for 50 sent
    // since the scene, there the request for 800's, with the ones for 300
    // and 50 still on their way. The next scene has the bet this reading
    // prices at, the scene's own: it is asked again all the same, or the
    // request for 50 would make the bet after it.
    {"ASceneWithTheBetPricedAtWhileTheOtherReadingHasAnotherOnItsWay", 100, 1, 300,
     {Ask(1000, true), Ask(800, true), Ask(300), Answer(), Scene(300), Ask(50), Answer(true), Scene(300), Answer(),
      Answer(), Answer(), Idle()}},
    // More requests on their way than a round trip holds, answered in turn.
    {"ManyRequestsOnTheirWay", 10, 1, 9999, ManyOnTheirWay(99)},
};

// The server's limits for a row: its own, or narrower than the row knows of
// at one end (the player learns them from answers only).
struct Column {
    const char* name;
    int32_t lowest;   // the server's lowest is at least this
    int32_t highest;  // and its highest at most this
};
const Column kColumns[] = {{"", 1, 9999}, {"NarrowerTop", 1, 40}, {"NarrowerBottom", 30, 9999}};

struct Case {
    Row row;
    Column column;
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const Column& column : kColumns)
        for (const Row& row : kRows)
            cases.push_back({row, column});
    return cases;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.row.name << c.column.name; }

struct OwnBetTest : ::testing::TestWithParam<Case> {};

// After every step the bet shots are priced at is the bet the server would
// charge a fire request sent then: what it makes of the last request on its
// way to it, else its own. With limits the row does not know of, that is
// judged at rest only: nothing on its way to the server and no answer lost
// in the session (the server's scenes keep to its limits there).
TEST_P(OwnBetTest, IsTheBetTheServerChargesTheNextShotAt)
{
    const Row& row = GetParam().row;
    const Column& column = GetParam().column;
    const bool narrowed = column.lowest > 1 || column.highest < 9999;
    Server server{L(row.start), std::max(row.lowest, column.lowest), std::min(row.highest, column.highest)};
    if (server.highest < server.lowest)
        server.highest = server.lowest;
    OwnBet bet;
    bet.Reset(server.level);
    // Requests the server has not taken yet; answers that came. An unlock
    // (its request, its message) has the top bit.
    constexpr uint16_t kUnlockBit = 0x8000;
    std::deque<uint16_t> toServer;
    auto send = [&toServer](uint16_t level) { toServer.push_back(level); };
    // The server takes the next request: an unlock makes its level the bet.
    auto take = [&] {
        const uint16_t asked = toServer.front();
        toServer.pop_front();
        server.level = asked & kUnlockBit ? uint16_t(asked & ~kUnlockBit) : server.Clamp(asked);
        return asked;
    };
    std::vector<uint16_t> came;
    uint32_t bullets = 0;
    bool nothingLost = true;
    // The player hears an answer, or an unlock message: a fresh one only when
    // it unlocks a level above those unlocked this session.
    int32_t unlockedMost = 0;
    auto hear = [&](uint16_t message) {
        if (!(message & kUnlockBit))
            return bet.Answered(message);
        const uint16_t level = uint16_t(message & ~kUnlockBit);
        EXPECT_EQ(bet.Unlocked(level), CannonMultiple(level) > unlockedMost) << "a fresh unlock";
        unlockedMost = std::max(unlockedMost, CannonMultiple(level));
    };
    for (size_t i = 0; i < row.steps.size(); ++i) {
        const Step& s = row.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        switch (s.kind) {
        case Step::kAsk: PlayerAsks(bet, L(s.a), send); break;
        case Step::kUnlock:
            bet.Unlocking(L(s.a));
            toServer.push_back(uint16_t(L(s.a) | kUnlockBit));
            break;
        case Step::kAnswer:
        case Step::kDrop: {
            // Under other limits the player may not have needed the request.
            if (narrowed && toServer.empty())
                break;
            ASSERT_FALSE(toServer.empty());
            const uint16_t asked = take();
            nothingLost = nothingLost && s.kind == Step::kAnswer;
            if (s.kind == Step::kAnswer) {
                came.push_back(uint16_t(server.level | (asked & kUnlockBit)));
                hear(came.back());
            }
            break;
        }
        case Step::kRepeat:
        case Step::kCopy:
            if (narrowed && size_t(s.a) >= came.size())
                break;
            ASSERT_FALSE(came.empty());
            hear(s.kind == Step::kRepeat ? came.back() : came.at(size_t(s.a)));
            break;
        case Step::kScene:
            server.level = narrowed ? server.Clamp(L(s.a)) : L(s.a);
            PlayerHearsScene(bet, server.level, send);
            break;
        case Step::kLimits:
            server.lowest = std::max(s.a, column.lowest);
            server.highest = std::max(server.lowest, std::min(s.b, column.highest));
            break;
        case Step::kIdle: EXPECT_TRUE(toServer.empty()) << "a request the server did not need"; break;
        case Step::kShot:
            bet.Fired(++bullets);
            while (!toServer.empty()) {
                take();
                nothingLost = false;
            }
            bet.Echoed(bullets);
            break;
        case Step::kSession:
            bet.Restart();
            toServer.clear();
            unlockedMost = 0;
            server.level = L(s.a);
            nothingLost = true;
            PlayerHearsScene(bet, server.level, send);
            break;
        }
        uint16_t charged = server.level;
        if (!toServer.empty())
            charged = toServer.back() & kUnlockBit ? uint16_t(toServer.back() & ~kUnlockBit)
                                                   : server.Clamp(toServer.back());
        if (narrowed) {
            if (toServer.empty() && nothingLost)
                EXPECT_EQ(CannonMultiple(bet.Current()), CannonMultiple(charged)) << "the server's bet, at rest";
        } else if (!s.blind) {
            EXPECT_EQ(CannonMultiple(bet.Current()), CannonMultiple(charged)) << "the server's bet";
        } else if (s.kind == Step::kAsk) {
            EXPECT_NE(bet.Current(), charged) << "the row's clamp must be one nothing showed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, OwnBetTest, ::testing::ValuesIn(Cases()), [](const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.row.name) + info.param.column.name;
});

// Past the bound the oldest requests are forgotten, the other reading
// first: a shot still pays the last request's bet, and an echo closes every
// request before it.
TEST(OwnBetBound, HoldsBothReadingsAndPricesTheLastRequest)
{
    OwnBet bet;
    bet.Reset(L(100));
    // The answer of 300 is the third request's here, the first's clamp in
    // the other reading, which owes two answers.
    for (const int32_t m : {1000, 800, 300})
        bet.Asked(L(m));
    bet.Answered(L(300));
    ASSERT_EQ(bet.Held(), 2u);
    for (size_t i = 0; i < 3 * OwnBet::kMostHeld; ++i) {
        bet.Asked(L(i % 2 ? 20 : 30));
        ASSERT_LE(bet.Held(), OwnBet::kMostHeld);
        ASSERT_EQ(bet.Current(), L(i % 2 ? 20 : 30));
    }
    bet.Asked(L(50));
    bet.Fired(1);
    bet.Echoed(1);
    EXPECT_EQ(bet.Held(), 0u);
    EXPECT_EQ(bet.Current(), L(50));
}

// Seeded tables: a wire model of the in-order link. The player asks at random
// within the limits the table told (10 to 1000) and fires at random; the
// server takes the requests in order, charges each shot at its bet as it
// takes it and echoes it, clamps a bet to its limits and answers it (in the
// mixes that say so it sends nothing for some requests, or for a request that
// leaves its bet as it was), and sets the bet with a scene now and then. Its
// limits are the table's for good (a scene keeps them). Every
// shot is judged when the server takes it, also the ones sent while requests
// were on their way, except:
// - a shot the server takes right after a scene the player had not heard of
//   when firing (no bookkeeping's to price);
// - a shot whose price the messages the player heard so far do not tell:
//   the oracle below follows every server those messages fit, and with
//   limits narrower than told a request past a limit no answer showed yet
//   has two prices. With told limits every shot is judged.
enum class Wire { kInOrder, kAnswersLost, kSkipsUnchanged };
// The player's reach starts at x100 and grows by unlocks: the panel offers
// the next level above the last unlock heard, and takes one click for it
// until the unlock is heard; a panel that took every click would send it
// again within a round trip, and the server unlocks and says so each time.
enum class Unlocks { kNone, kOnce, kDoubleClicks };

struct Mix {
    const char* name;
    Wire wire;
    bool scenes;
    bool narrower;  // limits narrower than told, at either end or both
    // Only measured: a server with limits narrower than told that loses
    // some answers or skips unchanged bets leaves shots whose price the
    // messages tell only later, and the bookkeeping keeps two readings of
    // the answers where the oracle keeps them all.
    bool measured = false;
    Unlocks unlocks = Unlocks::kNone;
};

const int32_t kLowests[] = {10, 20, 30, 50, 100};
const int32_t kHighests[] = {100, 200, 300, 500, 800, 1000};

// Every server the player's messages fit: its limits, the first request it
// has not taken and its bet. The player cannot tell a server that answers
// every request from one that loses some answers or skips unchanged bets, nor
// told limits from narrower ones, so the oracle follows them all: a server
// that answered every request fits the messages as one that lost none. A
// shot is judged only when every one of them charges it alike. Limits are
// any pair of told bets: a clamp tells a limit only when no other pair makes
// it too.
struct Oracle {
    // The limits a server may have: one bit per pair of told bets.
    static constexpr size_t kTold = 15;
    using Pairs = std::bitset<kTold * kTold>;
    // Servers alike but for their limits.
    struct World {
        uint32_t next;
        uint16_t level;
        Pairs limits;
    };
    std::vector<World> worlds;
    std::vector<uint16_t> asked;  // request n is asked[n - 1]; an unlock has the top bit
    static constexpr uint16_t kUnlock = 0x8000;
    bool narrower;

    static const std::array<int32_t, kTold>& Told()
    {
        static const std::array<int32_t, kTold> told = [] {
            std::array<int32_t, kTold> bets{};
            size_t n = 0;
            for (const int32_t m : CannonMultipleTable)
                if (m >= 10 && m <= 1000)
                    bets.at(n++) = m;
            std::sort(bets.begin(), bets.end());
            return bets;
        }();
        return told;
    }
    // The limits under which the server clamps `from` to `to`.
    static const Pairs& Clamping(uint16_t from, uint16_t to)
    {
        static const auto table = [] {
            std::vector<Pairs> t(size_t(kCannonLevelCount) * kCannonLevelCount);
            for (size_t lo = 0; lo < kTold; ++lo)
                for (size_t hi = lo; hi < kTold; ++hi)
                    for (uint16_t f = 0; f < kCannonLevelCount; ++f)
                        t[f * kCannonLevelCount + Server{0, Told()[lo], Told()[hi]}.Clamp(f)].set(lo * kTold + hi);
            return t;
        }();
        return table[size_t(from) * kCannonLevelCount + to];
    }
    // The limits a server of the table may have that fit its bet.
    Pairs Fitting(uint16_t level) const
    {
        if (!narrower)
            return Clamping(level, level) & Pairs().set(0 * kTold + kTold - 1);
        return Clamping(level, level);
    }

    Oracle(bool n, uint16_t level) : narrower(n) { worlds.push_back({1, level, Fitting(level)}); }
    static void Add(std::vector<World>& to, uint32_t next, uint16_t level, const Pairs& limits)
    {
        if (limits.none())
            return;
        for (World& w : to)
            if (w.next == next && w.level == level) {
                w.limits |= limits;
                return;
            }
        to.push_back({next, level, limits});
    }
    void Asked(uint16_t level) { asked.push_back(level); }
    void Unlocking(uint16_t level) { asked.push_back(uint16_t(level | kUnlock)); }
    bool IsUnlock(uint32_t n) const { return (asked[n - 1] & kUnlock) != 0; }
    // The first request from n on that the server cannot have taken unheard:
    // an unlock's message always comes.
    uint32_t Barrier(uint32_t n) const
    {
        while (n <= asked.size() && !IsUnlock(n))
            ++n;
        return n;
    }
    // It answered one of the requests it had not taken, having taken the
    // ones before it unheard.
    void Answered(uint16_t level)
    {
        std::vector<World> next;
        for (const World& w : worlds)
            for (uint32_t n = w.next; n < Barrier(w.next); ++n)
                Add(next, n + 1, level, w.limits & Clamping(asked[n - 1], level));
        worlds.swap(next);
    }
    // It took the first unlock it had not taken, and the requests before it
    // unheard: the message tells which level.
    void Unlocked(uint16_t level)
    {
        std::vector<World> next;
        for (const World& w : worlds) {
            const uint32_t n = Barrier(w.next);
            if (n <= asked.size() && asked[n - 1] == (level | kUnlock))
                Add(next, n + 1, level, w.limits);
        }
        worlds.swap(next);
    }
    void Echoed(uint32_t before)
    {
        std::vector<World> next;
        for (const World& w : worlds) {
            if (w.next > before) {
                Add(next, w.next, w.level, w.limits);
                continue;
            }
            // An unlock it took would have been heard before the echo.
            if (Barrier(w.next) <= before)
                continue;
            // The last request it took sets its bet.
            for (uint16_t to = 0; to < kCannonLevelCount; ++to)
                Add(next, before + 1, to, w.limits & Clamping(asked[before - 1], to));
        }
        worlds.swap(next);
    }
    void Scene(uint16_t level)
    {
        // Requests it may have taken unheard before the scene, short of an
        // unlock, whose message would have come first. The player drops the
        // limits it learned at a scene, so nothing before it tells them here.
        std::vector<World> next;
        for (const World& w : worlds)
            for (uint32_t n = w.next; n <= Barrier(w.next); ++n)
                Add(next, n, level, Fitting(level));
        worlds.swap(next);
    }
    // The price of a shot sent now, when every fitting server charges it alike.
    bool Known(uint16_t& price) const
    {
        bool first = true;
        const auto fits = [&](uint16_t p) {
            if (!first && CannonMultiple(p) != CannonMultiple(price))
                return false;
            price = p;
            first = false;
            return true;
        };
        for (const World& w : worlds) {
            if (w.next > asked.size()) {
                if (!fits(w.level))
                    return false;
                continue;
            }
            if (IsUnlock(uint32_t(asked.size()))) {
                if (!fits(uint16_t(asked.back() & ~kUnlock)))
                    return false;
                continue;
            }
            for (uint16_t to = 0; to < kCannonLevelCount; ++to)
                if ((w.limits & Clamping(asked.back(), to)).any() && !fits(to))
                    return false;
        }
        return !first;
    }
};

struct Table {
    Mix mix;
    std::mt19937 random;
    Server server{L(100), 10, 1000};
    OwnBet bet;
    Oracle oracle;
    // Requests on their way to the server: a bet, or a shot with its price,
    // the scenes the player had heard when firing it and whether its price
    // could be known.
    struct Request {
        bool shot;
        uint16_t level;
        uint32_t bullet;
        uint32_t scenesHeard;
        bool known;
        bool unlock;
    };
    std::deque<Request> toServer;
    // Messages on their way to the player: an answer, a scene, an echo or
    // an unlock.
    enum Kind { kAnswer, kScene, kEcho, kUnlock };
    struct Message {
        Kind kind;
        uint16_t level;
        uint32_t bullet;
        uint32_t scene;
    };
    std::deque<Message> toPlayer;
    uint32_t bullets = 0;
    uint32_t scenesSent = 0, scenesHeard = 0;
    // The scene that set the server's bet last (0: a request did).
    uint32_t setBy = 0;
    // Requests sent before each shot whose echo is on its way.
    std::vector<uint32_t> sentBefore{0};
    size_t fired = 0, judged = 0, unknown = 0, mispriced = 0;
    // The player's reach and the server's; whether the panel's unlock is on
    // its way; unlocks heard that the bookkeeping called fresh or not wrongly.
    uint16_t reach, serverReach;
    bool unlocking = false;
    int32_t unlockedMost = 0;
    size_t freshWrong = 0;

    static Server Limits(const Mix& m, std::mt19937& random)
    {
        Server s{L(100), 10, 1000};
        if (m.narrower) {
            s.lowest = kLowests[random() % 5];
            s.highest = std::max(s.lowest, kHighests[random() % 6]);
        }
        s.level = s.Clamp(L(100));
        return s;
    }
    Table(const Mix& m, uint32_t seed)
        : mix(m), random(seed), server(Limits(m, random)), oracle(m.narrower, server.level),
          reach(L(m.unlocks == Unlocks::kNone ? 1000 : 100)), serverReach(reach)
    {
        bet.Reset(server.level);
    }
    uint32_t Roll(uint32_t n) { return random() % n; }
    static uint16_t Told(uint16_t level)
    {
        return CannonMultiple(level) > 1000 ? L(1000) : CannonMultiple(level) < 10 ? L(10) : level;
    }
    static uint16_t Within(uint16_t level, uint16_t reach)
    {
        return CannonMultiple(level) > CannonMultiple(reach) ? reach : level;
    }
    void Send(uint16_t level)
    {
        oracle.Asked(level);
        toServer.push_back({false, level, 0, 0, false, false});
    }
    void Ask(uint16_t level)
    {
        PlayerAsks(bet, Within(level, reach), [this](uint16_t l) { Send(l); });
    }
    void Unlock()
    {
        if (CannonMultiple(reach) >= 1000 || (unlocking && mix.unlocks == Unlocks::kOnce))
            return;
        const uint16_t level = NextMultipleIndex(reach);
        unlocking = true;
        bet.Unlocking(level);
        oracle.Unlocking(level);
        toServer.push_back({false, level, 0, 0, false, true});
    }
    void Fire()
    {
        uint16_t price = 0;
        const bool known = oracle.Known(price);
        bet.Fired(++bullets);
        sentBefore.push_back(uint32_t(oracle.asked.size()));
        toServer.push_back({true, bet.Current(), bullets, scenesHeard, known, false});
        ++fired;
    }
    void Take()
    {
        if (toServer.empty())
            return;
        const Request r = toServer.front();
        toServer.pop_front();
        if (r.shot) {
            if (setBy > r.scenesHeard) {
                // Fired across a scene: no bookkeeping's to price.
            } else if (!r.known) {
                ++unknown;
            } else {
                ++judged;
                mispriced += CannonMultiple(r.level) != CannonMultiple(server.level);
            }
            toPlayer.push_back({kEcho, 0, r.bullet, 0});
            return;
        }
        setBy = 0;
        if (r.unlock) {
            server.level = r.level;
            serverReach = std::max(serverReach, r.level, [](uint16_t a, uint16_t b) {
                return CannonMultiple(a) < CannonMultiple(b);
            });
            toPlayer.push_back({kUnlock, r.level, 0, 0});
            return;
        }
        const uint16_t before = server.level;
        server.level = server.Clamp(r.level);
        if (mix.wire == Wire::kAnswersLost && Roll(100) < 15)
            return;
        if (mix.wire == Wire::kSkipsUnchanged && server.level == before)
            return;
        toPlayer.push_back({kAnswer, server.level, 0, 0});
    }
    void Deliver()
    {
        if (toPlayer.empty())
            return;
        const Message m = toPlayer.front();
        toPlayer.pop_front();
        switch (m.kind) {
        case kScene:
            scenesHeard = m.scene;
            oracle.Scene(m.level);
            PlayerHearsScene(bet, m.level, [this](uint16_t l) { Send(l); });
            break;
        case kEcho:
            oracle.Echoed(sentBefore.at(m.bullet));
            bet.Echoed(m.bullet);
            break;
        case kAnswer:
            oracle.Answered(m.level);
            bet.Answered(m.level);
            break;
        case kUnlock:
            oracle.Unlocked(m.level);
            freshWrong += bet.Unlocked(m.level) != (CannonMultiple(m.level) > unlockedMost);
            unlockedMost = std::max(unlockedMost, CannonMultiple(m.level));
            if (CannonMultiple(m.level) > CannonMultiple(reach)) {
                reach = m.level;
                unlocking = false;
            }
            break;
        }
    }
    void SetScene(uint16_t level)
    {
        server.level = server.Clamp(Within(level, serverReach));
        setBy = ++scenesSent;
        toPlayer.push_back({kScene, server.level, 0, setBy});
    }
    void Play(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            const uint32_t what = Roll(100);
            // The server keeps up with the player: a round trip holds a few
            // requests.
            if (what < 15) {
                if (mix.unlocks != Unlocks::kNone && Roll(8) == 0)
                    Unlock();
                else
                    Ask(Told(uint16_t(Roll(kCannonLevelCount))));
            } else if (what < 35) {
                Fire();
            } else if (what < 70) {
                Take();
            } else if (what < 96) {
                Deliver();
            } else if (mix.scenes) {
                SetScene(Told(uint16_t(Roll(kCannonLevelCount))));
            }
        }
    }
};

const Mix kMixes[] = {
    {"in order", Wire::kInOrder, false, false},
    {"in order, scenes", Wire::kInOrder, true, false},
    {"in order, answers lost", Wire::kAnswersLost, false, false},
    {"in order, answers lost, scenes", Wire::kAnswersLost, true, false},
    {"skips unchanged bets, scenes", Wire::kSkipsUnchanged, true, false},
    {"narrower limits, in order", Wire::kInOrder, false, true},
    {"narrower limits, in order, scenes", Wire::kInOrder, true, true},
    {"narrower limits, answers lost, scenes", Wire::kAnswersLost, true, true, true},
    {"narrower limits, skips unchanged bets, scenes", Wire::kSkipsUnchanged, true, true, true},
    {"unlocks, in order, scenes", Wire::kInOrder, true, false, false, Unlocks::kOnce},
    {"unlocks, answers lost, scenes", Wire::kAnswersLost, true, false, false, Unlocks::kOnce},
    {"unlocks, double clicks, in order, scenes", Wire::kInOrder, true, false, false, Unlocks::kDoubleClicks},
    {"unlocks, double clicks, skips unchanged bets, scenes", Wire::kSkipsUnchanged, true, false, false,
     Unlocks::kDoubleClicks},
    {"unlocks, double clicks, answers lost, scenes", Wire::kAnswersLost, true, false, false, Unlocks::kDoubleClicks},
    {"unlocks, narrower limits, in order, scenes", Wire::kInOrder, true, true, false, Unlocks::kOnce},
    {"unlocks, double clicks, narrower limits, in order, scenes", Wire::kInOrder, true, true, false,
     Unlocks::kDoubleClicks},
};

TEST(OwnBetTables, EveryShotIsChargedAtTheBetItWasPricedAt)
{
    // OWN_BET_SEEDS runs more tables than the suite has time for, and
    // OWN_BET_STEPS longer ones.
    const char* more = std::getenv("OWN_BET_SEEDS");
    const uint32_t seeds = more ? uint32_t(std::max(1, std::atoi(more))) : 200;
    const char* longer = std::getenv("OWN_BET_STEPS");
    const int steps = longer ? std::max(1, std::atoi(longer)) : 300;
    for (const Mix& mix : kMixes) {
        if (mix.measured && !more)
            continue;
        size_t fired = 0, judged = 0, unknown = 0, mispriced = 0, tablesWrong = 0, freshWrong = 0;
        for (uint32_t seed = 1; seed <= seeds; ++seed) {
            Table table(mix, seed);
            table.Play(steps);
            freshWrong += table.freshWrong;
            fired += table.fired;
            judged += table.judged;
            unknown += table.unknown;
            mispriced += table.mispriced;
            tablesWrong += table.mispriced > 0;
        }
        if (more)
            std::printf("%s: %zu of %zu tables with a shot priced wrong; %zu shots of %zu judged wrong, %zu not "
                        "knowable\n",
                        mix.name, tablesWrong, size_t(seeds), mispriced, judged, unknown);
        EXPECT_EQ(freshWrong, 0u) << mix.name << ": unlocks heard as fresh or repeated wrongly";
        if (mix.measured)
            continue;
        if (mix.narrower) {
            // A request past a limit no answer showed yet has two prices.
            EXPECT_GT(judged, fired / 4) << mix.name;
        } else {
            EXPECT_GT(judged, fired / 2) << mix.name;
            // With the limits told, the messages tell every shot's price.
            EXPECT_EQ(unknown, 0u) << mix.name;
        }
        EXPECT_EQ(mispriced, 0u) << mix.name << ": of " << judged << " shots; tables with a shot priced wrong: "
                                 << tablesWrong << " of " << seeds;
    }
}

} // namespace
