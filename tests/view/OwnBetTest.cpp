// The own bet against a server that takes the requests in order, clamps them
// to its limits and answers each with the bet it applied, while its answers
// come twice, never, or again late, and its scenes set the bet between
// requests it took and requests still on their way to it.
#include "view/OwnBet.h"

#include "net/CannonMultipleTable.h"

#include <gtest/gtest.h>

#include <deque>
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
// already at, and a scene may want the last bet asked for again.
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
    if (again >= 0)
        PlayerAsks(bet, uint16_t(again), send);
}

struct Step {
    enum Kind { kAsk, kAnswer, kRepeat, kCopy, kDrop, kScene, kLimits, kUnlock, kIdle, kSession } kind;
    int32_t a = 0;  // a multiple; the answer's number for a copy; the lowest for limits
    int32_t b = 0;  // the highest for limits
    // The bet is not known until an answer comes: the server clamped a
    // request by limits nothing had shown yet (an ask shows it: the bet is
    // not the server's).
    bool blind = false;
};
Step Ask(int32_t multiple, bool blind = false) { return {Step::kAsk, multiple, 0, blind}; }
// The server takes the next request; its answer comes (blind: it may as well
// be a copy of the same bet heard or asked before, so nothing tells).
Step Answer(bool blind = false) { return {Step::kAnswer, 0, 0, blind}; }
Step Repeat() { return {Step::kRepeat}; }
// A late copy of the n-th answer that came (from 0).
Step Copy(int32_t n) { return {Step::kCopy, n}; }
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
    // Asked 20, then 30: an answer of 20 that comes again (as the highest or
    // the lowest bet the server applied) is no limit.
    {"ARepeatOfTheAnswerBeforeTheBetAskedLast", 10, 1, 9999,
     {Ask(20), Answer(), Ask(30), Repeat(), Answer(), Ask(40), Answer()}},
    {"ALateCopyOfTheHighestBetApplied", 10, 1, 9999,
     {Ask(20), Answer(), Ask(30), Copy(0), Answer(), Ask(40), Answer()}},
    {"ALateCopyOfTheLowestBetApplied", 50, 1, 9999,
     {Ask(20), Answer(), Ask(10), Copy(0), Answer(), Ask(1), Answer()}},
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
    // The answer of a request for the scene's own bet comes after the scene;
    // a clamp after it still shows the limit.
    {"AnAnswerAfterTheSceneForItsOwnBetThenAClamp", 10, 1, 500,
     {Ask(100), Scene(100), Answer(), Ask(800, true), Answer(), Ask(1000), Answer()}},
    // The unlock message heard again unlocks nothing (its reward flies once).
    {"AnUnlockHeardAgain", 10, 1, 9999,
     {Ask(20), Unlock(40), Ask(30), Answer(), Answer(), Repeat(), Answer(), Copy(1), Unlock(50), Answer(),
      Copy(1), Repeat()}},
    // A scene drops the limits the answers before it showed: a clamp it
    // shows again is one.
    {"AClampToTheLowestBeforeASceneAndAfterIt", 50, 50, 9999,
     {Ask(20, true), Answer(), Scene(50), Ask(10, true), Answer()}},
    {"AClampToTheHighestBeforeASceneAndAfterIt", 500, 1, 500,
     {Ask(800, true), Answer(), Scene(500), Ask(1000, true), Answer()}},
    // A clamp is the first open request's that it can be: not one the server
    // applied a bet past since the scene.
    {"AClampReadAgainstTheRequestItFits", 100, 20, 800,
     {Ask(1000, true), Ask(800), Answer(), Answer(), Ask(1000, true), Answer(true), Ask(10, true), Answer(), Ask(30),
      Answer()}},
    // A new session unlocks afresh: the last one's unlocks were another server's.
    {"AnUnlockInANewSession", 10, 1, 9999, {Unlock(50), Answer(), Session(10), Unlock(40), Answer(), Repeat()}},
    // A scene asks again for the bet played at, not for one the server's
    // limits made another (asked again, it would be a clamp nothing showed).
    {"ASceneWhileARequestPastTheLearnedHighestIsOnItsWay", 10, 1, 500,
     {Ask(800, true), Answer(), Ask(1000), Scene(300), Answer(), Answer(), Idle()}},
};

struct OwnBetTest : ::testing::TestWithParam<Row> {};

// After every step the bet shots are priced at is the bet the server would
// charge a fire request sent then: what it makes of the last request on its
// way to it, else its own.
TEST_P(OwnBetTest, IsTheBetTheServerChargesTheNextShotAt)
{
    const Row& row = GetParam();
    Server server{L(row.start), row.lowest, row.highest};
    OwnBet bet;
    bet.Reset(server.level);
    // Requests the server has not taken yet; answers that came. An unlock
    // (its request, its message) has the top bit.
    constexpr uint16_t kUnlockBit = 0x8000;
    std::deque<uint16_t> toServer;
    auto send = [&toServer](uint16_t level) { toServer.push_back(level); };
    std::vector<uint16_t> came;
    // The player hears an answer, or an unlock message: a fresh one only the
    // first time.
    auto hear = [&](uint16_t message, bool first) {
        if (message & kUnlockBit)
            EXPECT_EQ(bet.Unlocked(uint16_t(message & ~kUnlockBit)), first) << "a fresh unlock";
        else
            bet.Answered(message);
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
            ASSERT_FALSE(toServer.empty());
            const uint16_t asked = toServer.front();
            toServer.pop_front();
            server.level = asked & kUnlockBit ? uint16_t(asked & ~kUnlockBit) : server.Clamp(asked);
            if (s.kind == Step::kAnswer) {
                came.push_back(uint16_t(server.level | (asked & kUnlockBit)));
                hear(came.back(), true);
            }
            break;
        }
        case Step::kRepeat:
        case Step::kCopy:
            ASSERT_FALSE(came.empty());
            hear(s.kind == Step::kRepeat ? came.back() : came.at(size_t(s.a)), false);
            break;
        case Step::kScene:
            server.level = L(s.a);
            PlayerHearsScene(bet, server.level, send);
            break;
        case Step::kLimits:
            server.lowest = s.a;
            server.highest = s.b;
            break;
        case Step::kIdle: EXPECT_TRUE(toServer.empty()) << "a request the server did not need"; break;
        case Step::kSession:
            bet.Restart();
            toServer.clear();
            server.level = L(s.a);
            PlayerHearsScene(bet, server.level, send);
            break;
        }
        uint16_t charged = server.level;
        if (!toServer.empty())
            charged = toServer.back() & kUnlockBit ? uint16_t(toServer.back() & ~kUnlockBit)
                                                   : server.Clamp(toServer.back());
        if (!s.blind)
            EXPECT_EQ(CannonMultiple(bet.Current()), CannonMultiple(charged)) << "the server's bet";
        else if (s.kind == Step::kAsk)
            EXPECT_NE(bet.Current(), charged) << "the row's clamp must be one nothing showed";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, OwnBetTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Seeded tables: the player asks and fires at random; the server takes the
// requests in order at the limits its scene told (the player's side clamps
// to them too), and sets the bet with a scene now and then; its answers get
// lost, come twice or come again late. A shot the server takes after a
// scene the player had not heard of when firing is no bookkeeping's to
// price, so none is fired across a scene.
struct Faults {
    const char* name;
    uint32_t lostPercent;
    uint32_t twicePercent;
    bool lateCopies;
};

struct Table {
    Faults faults;
    std::mt19937 random;
    Server server{L(10), 10, 1000};
    OwnBet bet;
    // Requests on their way to the server: a bet, or a shot with its price.
    struct Request {
        bool shot;
        uint16_t level;
    };
    std::deque<Request> toServer;
    // Messages on their way to the player: an answer, or a scene.
    struct Message {
        bool scene;
        uint16_t level;
    };
    std::deque<Message> toPlayer;
    std::vector<uint16_t> came;
    size_t shots = 0;
    size_t mispriced = 0;

    Table(const Faults& f, uint32_t seed) : faults(f), random(seed) { bet.Reset(server.level); }
    uint32_t Roll(uint32_t n) { return random() % n; }
    bool SceneOnItsWay() const
    {
        for (const Message& m : toPlayer)
            if (m.scene)
                return true;
        return false;
    }
    void Send(uint16_t level) { toServer.push_back({false, level}); }
    void Ask()
    {
        PlayerAsks(bet, server.Clamp(uint16_t(Roll(kCannonLevelCount))), [this](uint16_t l) { Send(l); });
    }
    void Fire()
    {
        if (!SceneOnItsWay())
            toServer.push_back({true, bet.Current()});
    }
    void Take()
    {
        if (toServer.empty())
            return;
        const Request r = toServer.front();
        toServer.pop_front();
        if (r.shot) {
            ++shots;
            mispriced += CannonMultiple(r.level) != CannonMultiple(server.level);
            return;
        }
        server.level = server.Clamp(r.level);
        const uint32_t fate = Roll(100);
        if (fate < faults.lostPercent)
            return;
        toPlayer.push_back({false, server.level});
        if (fate < faults.lostPercent + faults.twicePercent)
            toPlayer.push_back({false, server.level});
    }
    void Deliver()
    {
        if (toPlayer.empty())
            return;
        const Message m = toPlayer.front();
        toPlayer.pop_front();
        if (m.scene) {
            PlayerHearsScene(bet, m.level, [this](uint16_t l) { Send(l); });
            return;
        }
        came.push_back(m.level);
        bet.Answered(m.level);
    }
    void LateCopy()
    {
        if (came.empty() || !faults.lateCopies)
            return;
        const Message copy{false, came[Roll(uint32_t(came.size()))]};
        toPlayer.insert(toPlayer.begin() + std::ptrdiff_t(Roll(uint32_t(toPlayer.size() + 1))), copy);
    }
    void SetScene()
    {
        for (const Request& r : toServer)
            if (r.shot)
                return;
        server.level = server.Clamp(uint16_t(Roll(kCannonLevelCount)));
        toPlayer.push_back({true, server.level});
    }
    void Play(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            const uint32_t what = Roll(100);
            if (what < 20)
                Ask();
            else if (what < 45)
                Fire();
            else if (what < 70)
                Take();
            else if (what < 92)
                Deliver();
            else if (what < 97)
                LateCopy();
            else
                SetScene();
        }
    }
};

TEST(OwnBetTables, PriceEveryShotAtWhatTheServerCharges)
{
    constexpr uint32_t kSeeds = 2000;
    const Faults kFaults[] = {{"answers lost", 10, 0, false}, {"answers lost, twice and late", 10, 10, true}};
    for (const Faults& faults : kFaults) {
        size_t shots = 0, mispriced = 0, tablesWrong = 0;
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            Table table(faults, seed);
            table.Play(300);
            shots += table.shots;
            mispriced += table.mispriced;
            tablesWrong += table.mispriced > 0;
        }
        EXPECT_GT(shots, size_t(kSeeds) * 20) << faults.name;
        EXPECT_EQ(mispriced, 0u) << faults.name << ": of " << shots << " shots; tables with a shot priced wrong: "
                                 << tablesWrong << " of " << kSeeds;
    }
}

} // namespace
