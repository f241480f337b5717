// The own bet against a server that takes the requests in order, clamps them
// to its limits (which may be narrower than the table told) and answers each
// with the bet it applied, while its answers come twice, never, or again
// late, and its scenes set the bet between requests it took and requests
// still on their way to it.
#include "view/OwnBet.h"

#include "net/CannonMultipleTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
    if (again >= 0)
        PlayerAsks(bet, uint16_t(again), send);
}

struct Step {
    enum Kind { kAsk, kAnswer, kRepeat, kCopy, kDrop, kScene, kLimits, kUnlock, kIdle, kSession } kind;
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
     {Ask(20), Ask(30), Ask(20), Answer(), Repeat(), Answer(), Repeat(), Answer(), Repeat()}},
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
    // Asked 20, then 30: an answer of 20 heard again could as well be the
    // server's clamp of 30, and is taken for it; the answer of 30 still
    // tells the bet, and no limit stays from the reading.
    {"ARepeatOfTheAnswerBeforeTheBetAskedLast", 10, 1, 9999,
     {Ask(20), Answer(), Ask(30), Repeat(true), Answer(), Ask(40), Answer()}},
    {"ALateCopyOfTheHighestBetApplied", 10, 1, 9999,
     {Ask(20), Answer(), Ask(30), Copy(0, true), Answer(), Ask(40), Answer()}},
    {"ALateCopyOfTheLowestBetApplied", 50, 1, 9999,
     {Ask(20), Answer(), Ask(10), Copy(0, true), Answer(), Ask(1), Answer()}},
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
    // The scene asks again for a bet whose request lost its answer before
    // it: the two requests bring one answer, and the next bet's clamp is
    // read as one.
    {"AnAnswerLostBeforeTheScenesRequestAgainThenAClampToTheHighest", 20, 1, 500,
     {Ask(500), Drop(), Scene(10), Answer(), Ask(800, true), Answer()}},
    {"AnAnswerLostBeforeTheScenesRequestAgainThenAClampToTheLowest", 300, 50, 9999,
     {Ask(50), Drop(), Scene(800), Ask(20, true), Answer(true), Answer()}},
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
    // With nothing on its way, a scene's bet is the server's word: nothing
    // asks the player's last bet back.
    {"ASceneWithNothingOnItsWay", 10, 1, 9999, {Ask(20), Answer(), Scene(300), Idle(), Ask(40), Answer()}},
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
    std::vector<uint16_t> came;
    bool nothingLost = true;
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
            // Under other limits the player may not have needed the request.
            if (narrowed && toServer.empty())
                break;
            ASSERT_FALSE(toServer.empty());
            const uint16_t asked = toServer.front();
            toServer.pop_front();
            server.level = asked & kUnlockBit ? uint16_t(asked & ~kUnlockBit) : server.Clamp(asked);
            nothingLost = nothingLost && s.kind == Step::kAnswer;
            if (s.kind == Step::kAnswer) {
                came.push_back(uint16_t(server.level | (asked & kUnlockBit)));
                hear(came.back(), true);
            }
            break;
        }
        case Step::kRepeat:
        case Step::kCopy:
            if (narrowed && size_t(s.a) >= came.size())
                break;
            ASSERT_FALSE(came.empty());
            hear(s.kind == Step::kRepeat ? came.back() : came.at(size_t(s.a)), false);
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
        case Step::kSession:
            bet.Restart();
            toServer.clear();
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

// Seeded tables: the player asks at random within the limits the scene told
// (10 to 1000) and fires at random; the server takes the requests in order
// at its own limits, echoes each shot and sets the bet with a scene now and
// then; its answers get lost, come twice or come again late. Now and then
// everything on the wire arrives before the player fires.
//
// A shot is judged when its price can be known: nothing is on its way to
// either side but copies, and no answer was lost since the scene (a lost
// answer and a copy can together tell another story the same way). A shot
// the server takes after a scene the player had not heard of when firing is
// no bookkeeping's to price, so none is fired across a scene.
struct Mix {
    const char* name;
    uint32_t lostPercent;
    uint32_t twicePercent;
    bool lateCopies;
    bool scenes;
    bool narrower;  // limits narrower than told, at either end or both
};

struct Table {
    Mix mix;
    std::mt19937 random;
    Server server{L(100), 10, 1000};
    OwnBet bet;
    // Requests on their way to the server: a bet, or a shot with its price.
    struct Request {
        bool shot;
        uint16_t level;
        uint32_t bullet;
        bool judged;
    };
    std::deque<Request> toServer;
    // Messages on their way to the player: an answer, a scene or an echo.
    enum Kind { kAnswer, kScene, kEcho };
    struct Message {
        Kind kind;
        uint16_t level;
        uint32_t bullet;
        bool copy;
    };
    std::deque<Message> toPlayer;
    std::vector<uint16_t> came;
    uint32_t bullets = 0;
    bool lostSinceScene = false;
    size_t judged = 0;
    size_t mispriced = 0;

    Table(const Mix& m, uint32_t seed) : mix(m), random(seed)
    {
        if (mix.narrower) {
            static const int32_t kLowest[] = {10, 20, 30, 50, 100};
            static const int32_t kHighest[] = {100, 200, 300, 500, 800, 1000};
            server.lowest = kLowest[Roll(5)];
            server.highest = std::max(server.lowest, kHighest[Roll(6)]);
        }
        server.level = server.Clamp(L(100));
        bet.Reset(server.level);
    }
    uint32_t Roll(uint32_t n) { return random() % n; }
    static uint16_t Told(uint16_t level)
    {
        return CannonMultiple(level) > 1000 ? L(1000) : CannonMultiple(level) < 10 ? L(10) : level;
    }
    bool SceneOnItsWay() const
    {
        return std::any_of(toPlayer.begin(), toPlayer.end(), [](const Message& m) { return m.kind == kScene; });
    }
    void Send(uint16_t level) { toServer.push_back({false, level, 0, false}); }
    void Ask()
    {
        PlayerAsks(bet, Told(uint16_t(Roll(kCannonLevelCount))), [this](uint16_t l) { Send(l); });
    }
    void Fire()
    {
        if (SceneOnItsWay())
            return;
        const bool known = !lostSinceScene &&
                           std::none_of(toServer.begin(), toServer.end(), [](const Request& r) { return !r.shot; }) &&
                           std::all_of(toPlayer.begin(), toPlayer.end(),
                                       [](const Message& m) { return m.copy || m.kind == kEcho; });
        bet.Fired(++bullets);
        toServer.push_back({true, bet.Current(), bullets, known});
    }
    void Take()
    {
        if (toServer.empty())
            return;
        const Request r = toServer.front();
        toServer.pop_front();
        if (r.shot) {
            if (r.judged) {
                ++judged;
                mispriced += CannonMultiple(r.level) != CannonMultiple(server.level);
            }
            toPlayer.push_back({kEcho, 0, r.bullet, false});
            return;
        }
        server.level = server.Clamp(r.level);
        const uint32_t fate = Roll(100);
        if (fate < mix.lostPercent) {
            lostSinceScene = true;
            return;
        }
        toPlayer.push_back({kAnswer, server.level, 0, false});
        if (fate < mix.lostPercent + mix.twicePercent)
            toPlayer.push_back({kAnswer, server.level, 0, true});
    }
    void Deliver()
    {
        if (toPlayer.empty())
            return;
        const Message m = toPlayer.front();
        toPlayer.pop_front();
        switch (m.kind) {
        case kScene: PlayerHearsScene(bet, m.level, [this](uint16_t l) { Send(l); }); break;
        case kEcho: bet.Echoed(m.bullet); break;
        case kAnswer:
            came.push_back(m.level);
            bet.Answered(m.level);
            break;
        }
    }
    void LateCopy()
    {
        if (came.empty() || !mix.lateCopies)
            return;
        const Message copy{kAnswer, came[Roll(uint32_t(came.size()))], 0, true};
        toPlayer.insert(toPlayer.begin() + std::ptrdiff_t(Roll(uint32_t(toPlayer.size() + 1))), copy);
    }
    void SetScene()
    {
        if (!mix.scenes ||
            std::any_of(toServer.begin(), toServer.end(), [](const Request& r) { return r.shot; }))
            return;
        server.level = server.Clamp(Told(uint16_t(Roll(kCannonLevelCount))));
        lostSinceScene = false;
        toPlayer.push_back({kScene, server.level, 0, false});
    }
    void Quiet()
    {
        while (!toServer.empty() || !toPlayer.empty()) {
            Take();
            Deliver();
        }
        Fire();
        Take();
    }
    void Play(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            if (Roll(100) < 3)
                Quiet();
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

const Mix kLateCopies{"narrower limits, late copies", 0, 0, true, false, true};
const Mix kEveryFault{"narrower limits, answers lost, twice and late, scenes", 10, 10, true, true, true};

TEST(OwnBetTables, PriceEveryShotThatCanBeKnownAtWhatTheServerCharges)
{
    // OWN_BET_SEEDS runs more tables than the suite has time for.
    const char* more = std::getenv("OWN_BET_SEEDS");
    const uint32_t seeds = more ? uint32_t(std::max(1, std::atoi(more))) : 100;
    const Mix kMixes[] = {
        {"told limits, answers lost", 10, 0, false, false, false},
        {"told limits, answers twice", 0, 10, false, false, false},
        {"told limits, late copies", 0, 0, true, false, false},
        {"told limits, answers lost, twice and late, scenes", 10, 10, true, true, false},
        {"narrower limits", 0, 0, false, false, true},
        {"narrower limits, answers lost", 10, 0, false, false, true},
        {"narrower limits, answers twice", 0, 10, false, false, true},
        kLateCopies,
        {"narrower limits, scenes", 0, 0, false, true, true},
        {"narrower limits, answers lost, scenes", 10, 0, false, true, true},
        {"narrower limits, answers lost, twice and late", 10, 10, true, false, true},
        kEveryFault,
    };
    for (const Mix& mix : kMixes) {
        size_t judged = 0, mispriced = 0, tablesWrong = 0;
        for (uint32_t seed = 1; seed <= seeds; ++seed) {
            Table table(mix, seed);
            table.Play(300);
            judged += table.judged;
            mispriced += table.mispriced;
            tablesWrong += table.mispriced > 0;
        }
        EXPECT_GT(judged, size_t(seeds) * 3) << mix.name;
        EXPECT_EQ(mispriced, 0u) << mix.name << ": of " << judged << " shots; tables with a shot priced wrong: "
                                 << tablesWrong << " of " << seeds;
    }
}

// Tables whose real history once fell out of the ones followed: a wire that
// loses, doubles and delays answers at once leaves dozens about as likely.
TEST(OwnBetTables, TheRealHistoryAmongManyAsLikely)
{
    const struct {
        const Mix& mix;
        uint32_t seed;
    } kTables[] = {{kLateCopies, 539}, {kLateCopies, 676}, {kEveryFault, 1802}, {kEveryFault, 1868}};
    for (const auto& t : kTables) {
        Table table(t.mix, t.seed);
        table.Play(300);
        EXPECT_GT(table.judged, 0u) << t.mix.name << ", seed " << t.seed;
        EXPECT_EQ(table.mispriced, 0u) << t.mix.name << ", seed " << t.seed;
    }
}

} // namespace
