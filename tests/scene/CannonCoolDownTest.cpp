// The cannon's cool-down is the one gate every shot passes: whatever the
// calls and however its clock moves, two shots are never closer together
// than the cool-down in force.
#include "TableFixture.h"
#include "scene/CannonLayer.h"

#include <random>

using table::TableTest;

namespace {

struct Op {
    enum Kind { kFire, kUpdate, kTime, kSetCoolDown, kReset } kind;
    int ms = 0;
};
Op Fire() { return {Op::kFire}; }
Op Update(int ms) { return {Op::kUpdate, ms}; }
// The program's clock moves without a frame: a slow update, a stall.
Op Time(int ms) { return {Op::kTime, ms}; }
Op CoolDown(int ms) { return {Op::kSetCoolDown, ms}; }
Op Reset() { return {Op::kReset}; }

struct CoolDownRow {
    const char* name;
    bool held;  // every ready call fires again
    std::vector<Op> ops;
    size_t shots;
};

void PrintTo(const CoolDownRow& row, std::ostream* os) { *os << row.name; }

// A shot that left: when (ms since the start, on the clock the cannon keeps)
// and the cool-down then.
struct Shot {
    int64_t at;
    int32_t coolDown;
};

struct Outcome {
    std::vector<Shot> shots;
};

// Runs the calls on a cannon; `external`: on a clock of the test's, which
// the updates do not move (their times are the frames' and may lag it).
Outcome Play(clan::GUIComponent* root, const std::vector<Op>& ops, bool external, bool held)
{
    auto* cannon = new CannonLayer(root);
    cannon->SetCannonType(0);
    const uint32_t start = 0xFFFFF000u;  // wraps within the run
    uint32_t clock = start;
    int64_t ownTime = 0, time = 0;
    if (external)
        cannon->SetClock([&clock] { return clock; });
    Outcome run;
    auto now = [&] { return external ? time : ownTime; };
    auto fire = [&] {
        if (cannon->Fire())
            run.shots.push_back({now(), cannon->GetCoolDown()});
    };
    cannon->funcReady.set([&] {
        if (held)
            fire();
    });
    for (const Op& op : ops) {
        switch (op.kind) {
        case Op::kFire: fire(); break;
        case Op::kUpdate:
            ownTime += op.ms;
            cannon->Update(op.ms);
            break;
        case Op::kTime:
            time += op.ms;
            clock = start + uint32_t(time);
            break;
        case Op::kSetCoolDown: cannon->SetCoolDown(op.ms); break;
        case Op::kReset: cannon->ResetCoolDown(); break;
        }
    }
    delete cannon;
    return run;
}

void ExpectApart(const Outcome& run)
{
    for (size_t i = 1; i < run.shots.size(); ++i)
        EXPECT_GE(run.shots[i].at - run.shots[i - 1].at, run.shots[i].coolDown) << "shot " << i;
}

const std::vector<CoolDownRow> kRows = {
    {"TheCoolDownStartsFull", false, {Fire(), Time(199), Update(199), Fire(), Time(1), Update(1), Fire()}, 1},
    {"HeldFireFiresEachCoolDown", true, {Time(200), Update(200), Time(200), Update(200), Time(200), Update(200)}, 3},
    {"APressAfterASlowUpdateAndHeldFireStayACoolDownApart", true,
     {Time(200), Update(200), Time(250), Fire(), Update(250), Fire(), Time(20), Update(20), Fire(), Time(130),
      Update(130), Time(50), Update(50)},
     3},
    {"AResetStartsTheCoolDownAgainFromNow", false,
     {Time(200), Update(200), Fire(), Time(150), Update(150), Reset(), Time(100), Update(100), Fire(), Time(100),
      Update(100), Fire()},
     2},
    {"ALongerCoolDownHoldsForTheShotBefore", false,
     {CoolDown(100), Time(100), Update(100), Fire(), Time(120), Update(120), CoolDown(200), Fire(), Time(80),
      Update(80), Fire()},
     2},
    {"AShorterCoolDownCountsFromTheLastShot", false,
     {Time(200), Update(200), Fire(), Time(50), Update(50), CoolDown(100), Fire(), Time(50), Update(50), Fire()}, 2},
    {"ALongIdleLeavesTheCannonReady", false,
     {Time(200), Update(200), Fire(), Time(1 << 30), Update(1000), Time(1 << 30), Update(1000), Time(1 << 30),
      Update(1000), Fire()},
     2},
};

class CannonCoolDownTest : public TableTest, public ::testing::WithParamInterface<CoolDownRow> {};

TEST_P(CannonCoolDownTest, ShotsAreACoolDownApart)
{
    const Outcome run = Play(root_.get(), GetParam().ops, true, GetParam().held);
    EXPECT_EQ(run.shots.size(), GetParam().shots);
    ExpectApart(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, CannonCoolDownTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<CoolDownRow>& info) { return std::string(info.param.name); });

// Any mix of calls, clock steps and frames, on either clock.
TEST_F(TableTest, NoSequenceOfCallsFiresTwoShotsWithinTheCoolDown)
{
    std::mt19937 random(47);
    for (int round = 0; round < 300; ++round) {
        std::vector<Op> ops;
        for (int i = 0; i < 80; ++i) {
            switch (random() % 8) {
            case 0:
            case 1: ops.push_back(Fire()); break;
            case 2:
            case 3: ops.push_back(Update(int(random() % 260))); break;
            case 4:
            case 5: ops.push_back(Time(int(random() % 260))); break;
            case 6: ops.push_back(CoolDown(random() % 2 ? 100 : 200)); break;
            default: ops.push_back(Reset()); break;
            }
        }
        const bool held = random() % 2;
        for (bool external : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "round " << round << (external ? " on the test's clock" : ""));
            const Outcome run = Play(root_.get(), ops, external, held);
            ExpectApart(run);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

} // namespace
