// The table as a player meets it: presses judged by their own times,
// sitting down again, tips that have a size, freezes, a draw without a
// prize, texts GBK lacks, the lack of gold told by our own package, and
// the pace of the table's actions and message strip.
#include "GameViewFixture.h"

#include "dialogs/Lottery_ani.h"
#include "scene/Bullet.h"
#include "script/ScriptHost.h"
#include "script/ScriptServices.h"
#include "ui/ActionInterval.h"
#include "ui/ActionManager.h"
#include "ui/ImageButton.h"
#include "view/hud/GetThingsShowTip.h"
#include "view/hud/SysmsgLayer.h"
#include "view/hud/UnlockCannonLayer.h"

namespace viewtest {
namespace {

using Ids = std::vector<uint16_t>;

lobbywire::Bytes Balance(uint32_t bullets, int64_t gold)
{
    return lobbywire::Bytes().U32(0).U32(bullets).U64(uint64_t(gold));
}

// The bullet ids of the shots sent so far.
std::vector<uint32_t> ShotIds(const std::vector<Request>& sent)
{
    std::vector<uint32_t> ids;
    for (const Request& r : sent)
        if (r.id == GameClient::kReqFire)
            ids.push_back(U32At(r.body, 0) & 0xFFFFFF);
    return ids;
}

struct PlayTest : GameViewFixture {
    const clan::Point sea{640, 300};

    void MoveTo(const clan::Point& at)
    {
        clan::InputEvent e;
        e.device = clan::InputEvent::pointer;
        e.type = clan::InputEvent::pointer_moved;
        e.mouse_pos = at;
        view->OnPointerMoved(e);
    }
    // What the GUI manager delivers in one frame: a move, then press and release.
    void ClickInThisFrame() { ClickInThisFrame(sea); }
    void ClickInThisFrame(const clan::Point& at)
    {
        MoveTo(at);
        Click(at);
    }
    void SpaceInThisFrame()
    {
        Key(clan::keycode_space, clan::InputEvent::pressed);
        Key(clan::keycode_space, clan::InputEvent::released);
    }
    // Frames of 20 ms for the given time.
    void Run(int ms)
    {
        for (int t = 0; t < ms; t += 20)
            view->Update(20);
    }
    GetThingsShowTip::Thing* LastTip() const
    {
        GetThingsShowTip::Thing* last = nullptr;
        for (clan::GUIComponent* c = view->get_first_child(); c; c = c->get_next_sibling())
            if (auto* tip = dynamic_cast<GetThingsShowTip::Thing*>(c))
                last = tip;
        return last;
    }
    // The tip has a size and its pictures are drawn.
    void ExpectDrawn(GetThingsShowTip::Thing* tip, const std::vector<std::string>& images)
    {
        ASSERT_NE(tip, nullptr);
        EXPECT_GT(tip->get_width(), 0);
        EXPECT_GT(tip->get_height(), 0);
        canvas.clear_records();
        manager.render();
        for (const std::string& image : images)
            EXPECT_FALSE(canvas.records_of_texture(image).empty()) << image;
    }
};

// --- Presses ----------------------------------------------------------------------------

// Presses that carry no time of their own happen as the view gets them; those
// with times are judged by them, so a slow frame changes nothing: its presses
// leave at once, in order, and none waits for a later frame.
TEST_F(PlayTest, PressesAreJudgedByTheirOwnTimesWhateverTheFramesBringTogether)
{
    Play(0, -1);
    CoolDown();
    // A frame after a stall hands over three clicks and two Space taps made 300 ms apart.
    view->Update(1600);
    const uint32_t stalled = clock - 1600;
    for (int i = 0; i < 5; ++i) {
        clan::InputEvent e;
        e.time = stalled + 100 + 300 * uint32_t(i);
        if (i == 2 || i == 4) {
            clan::GUIMessage msg;
            msg.type = clan::GUIMessage::input;
            msg.target = view;
            e.device = clan::InputEvent::keyboard;
            e.id = clan::keycode_space;
            for (auto type : {clan::InputEvent::pressed, clan::InputEvent::released}) {
                e.type = type;
                msg.input_event = e;
                view->OnKeyInput(msg);
            }
            continue;
        }
        e.device = clan::InputEvent::pointer;
        e.id = clan::mouse_left;
        e.mouse_pos = sea;
        e.type = clan::InputEvent::pressed;
        view->OnInputPressed(e);
        e.type = clan::InputEvent::released;
        view->OnInputReleased(e);
    }
    std::vector<uint32_t> ids = ShotIds(Requests());
    ASSERT_EQ(ids.size(), 5u) << "all of them at once";
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], ids[0] + i);
    Run(2000);
    EXPECT_EQ(ShotIds(Requests()).size(), 5u) << "and nothing later";

    // Presses in frames of their own keep the cannon's rate: one that comes
    // within the cool-down is refused, and nothing of it fires later.
    session.sent.clear();
    ClickInThisFrame();
    Run(100);
    ClickInThisFrame();
    Run(120);
    EXPECT_EQ(ShotIds(Requests()).size(), 1u);
    ClickInThisFrame();
    Run(1000);
    EXPECT_EQ(ShotIds(Requests()).size(), 2u);
}

// One shot the row expects: the angle its press aimed at and its bet (level).
struct ExpectedShot {
    int degrees;
    uint16_t level;
};

struct PressTest;
using PressStep = std::function<void(PressTest&)>;

struct PressRow {
    const char* name;
    std::function<void(GameServerOptions&)> table;  // the table's limits
    PressStep setup;                                 // after the table is played, before the clock starts
    std::vector<PressStep> steps;
    std::vector<ExpectedShot> shots;
    PressStep check;                                 // more to look at afterwards
};

void PrintTo(const PressRow& row, std::ostream* os) { *os << row.name; }

// A shot the view sent: the angle its request carries, the bet the server
// applies to it (the last bet asked for before it), and its bullet as it left.
struct SentShot {
    int16_t angle;
    uint16_t level;
    bool bullet;
    int32_t bulletLevel;
    float bulletAngle;
};

// Runs a row: the table played with the own player at chair 0, the cannon
// ready, then the steps; times are ms from the row's start.
struct PressTest : PlayTest, ::testing::WithParamInterface<PressRow> {
    uint32_t start = 0;
    uint16_t startLevel = 0;
    std::vector<SentShot> sent;
    clan::Point pointer;

    // Places around the own cannon at plain angles.
    clan::Point Aim(int degrees) const
    {
        const clan::Point c = view->GetCannon(0)->get_geometry().get_center();
        switch (degrees) {
        case 0: return c + clan::Point(0, -250);
        case 45: return c + clan::Point(250, -250);
        case -45: return c + clan::Point(-250, -250);
        case 30: return c + clan::Point(150, -260);     // 29.98 degrees
        case -60: return c + clan::Point(-260, -150);   // -60.02 degrees
        default: ADD_FAILURE() << degrees; return c;
        }
    }
    uint32_t At(uint32_t t)
    {
        EXPECT_LE(start + t, clock) << "a press cannot come before its frame has begun";
        return start + t;
    }
    clan::InputEvent Pointer(clan::InputEvent::Type type, const clan::Point& at, uint32_t time)
    {
        clan::InputEvent e;
        e.device = clan::InputEvent::pointer;
        e.type = type;
        e.id = type == clan::InputEvent::pointer_moved ? clan::keycode_unknown : clan::mouse_left;
        e.mouse_pos = at;
        e.time = time;
        return e;
    }
    void Move(const clan::Point& at)
    {
        pointer = at;
        view->OnPointerMoved(Pointer(clan::InputEvent::pointer_moved, at, clock));
    }
    void Press(uint32_t t, const clan::Point& at)
    {
        const uint32_t time = At(t);
        view->OnInputPressed(Pointer(clan::InputEvent::pressed, at, time));
        view->OnInputReleased(Pointer(clan::InputEvent::released, at, time));
    }
    void KeyAt(uint32_t t, int id, bool release)
    {
        clan::GUIMessage msg;
        msg.type = clan::GUIMessage::input;
        msg.target = view;
        msg.input_event.device = clan::InputEvent::keyboard;
        msg.input_event.id = id;
        msg.input_event.time = At(t);
        msg.input_event.type = clan::InputEvent::pressed;
        view->OnKeyInput(msg);
        if (release) {
            msg.input_event.type = clan::InputEvent::released;
            view->OnKeyInput(msg);
        }
    }
    // The own user's status by a status message, or by its user record.
    void Status(uint32_t status)
    {
        Feed(3, 2, lobbywire::Bytes().U32(kSelf).U16(0).U8(lobbywire::StatusCode(status)).U8(0).Str());
    }
    void Record(uint32_t status)
    {
        FeedUser(kSelf, {{100, "0"}, {101, "0"}, {103, std::to_string(lobbywire::StatusCode(status))}});
    }
    // Keeps each new shot with its bullet as it leaves.
    void TakeShots()
    {
        uint16_t level = startLevel;
        size_t n = 0;
        for (const Request& r : Requests()) {
            if (r.id == GameClient::kReqCannonMultiple)
                level = U16At(r.body, 0);
            if (r.id != GameClient::kReqFire || n++ < sent.size())
                continue;
            SentShot shot{int16_t(U16At(r.body, 4)), level, false, -1, 0};
            for (const auto* list : {&view->GetFishLayer()->GetFreeBullets(), &view->GetFishLayer()->GetLockedBullets()})
                for (const auto& b : *list)
                    if (b->GetId() == U32At(r.body, 0)) {
                        shot.bullet = true;
                        shot.bulletLevel = b->GetLevel();
                        shot.bulletAngle = b->GetAngle();
                    }
            sent.push_back(shot);
        }
    }
};

PressStep Frame(int ms)
{
    return [ms](PressTest& t) { t.view->Update(ms); };
}
PressStep Move(int degrees)
{
    return [degrees](PressTest& t) { t.Move(t.Aim(degrees)); };
}
// The pointer moves to the place and presses there, both at the time.
PressStep Press(uint32_t at, int degrees)
{
    return [at, degrees](PressTest& t) {
        const clan::Point p = t.Aim(degrees);
        t.pointer = p;
        t.view->OnPointerMoved(t.Pointer(clan::InputEvent::pointer_moved, p, t.At(at)));
        t.Press(at, p);
    };
}
// The button goes down there and stays down; then it is let go.
PressStep Hold(uint32_t at, int degrees)
{
    return [at, degrees](PressTest& t) {
        const clan::Point p = t.Aim(degrees);
        t.pointer = p;
        t.view->OnPointerMoved(t.Pointer(clan::InputEvent::pointer_moved, p, t.At(at)));
        t.view->OnInputPressed(t.Pointer(clan::InputEvent::pressed, p, t.At(at)));
    };
}
PressStep LetGo()
{
    return [](PressTest& t) { t.view->OnInputReleased(t.Pointer(clan::InputEvent::released, t.pointer, t.clock)); };
}
PressStep ShotsSoFar(size_t n)
{
    return [n](PressTest& t) { EXPECT_EQ(t.sent.size(), n) << "shots so far"; };
}
// A press where the pointer already is.
PressStep PressHere(uint32_t at)
{
    return [at](PressTest& t) { t.Press(at, t.pointer); };
}
PressStep Space(uint32_t at)
{
    return [at](PressTest& t) { t.KeyAt(at, clan::keycode_space, true); };
}
PressStep WheelUp(uint32_t at)
{
    return [at](PressTest& t) { t.KeyAt(at, clan::mouse_wheel_up, false); };
}
PressStep Confirm(uint16_t level)
{
    return [level](PressTest& t) {
        t.Game(GameClient::kMsgCannonChanged, lobbywire::Bytes().U16(0).U16(level));
    };
}
PressStep Gold(int64_t gold)
{
    return [gold](PressTest& t) { t.Game(GameClient::kMsgOwnBalance, Balance(0, gold)); };
}
PressStep Status(uint32_t status)
{
    return [status](PressTest& t) { t.Status(status); };
}
PressStep Record(uint32_t status)
{
    return [status](PressTest& t) { t.Record(status); };
}
PressStep Version(bool tooOld)
{
    return [tooOld](PressTest& t) {
        t.Game(GameClient::kMsgVersionCheck, lobbywire::Bytes().U8(tooOld ? 1 : 0));
    };
}
PressStep OwnBulletsInFlight(uint32_t n)
{
    return [n](PressTest& t) {
        for (uint32_t i = 0; i < n; ++i)
            t.view->GetFishLayer()->AddBullet(0x00F00000 + i, 1, 1, 0, 1000, 0, clan::Pointf(640, 300), -1, true);
    };
}
PressStep NoBulletsInFlight()
{
    return [](PressTest& t) { t.view->GetFishLayer()->Clear(); };
}

auto Bets(uint16_t highest, uint16_t start, uint16_t lowest = 1)
{
    return [=](GameServerOptions& o) {
        o.highestMultiple = highest;
        o.defaultMultiple = start;
        o.lowestMultiple = lowest;
    };
}

// A player at the bet of 1000 with gold for one shot at it.
const auto kThousand = Bets(1000, 1000);
// The level of 10, the table's default, and of the bets the rows use.
const uint16_t k10 = 1, k20 = 2, k30 = 3, k200 = 11, k1000 = 13;

// A shot that cannot be paid asks for a lower bet; the server's answer comes
// after the player left play and came back: nothing of that press fires.
PressRow LeaveBeforeTheLowering(const char* name, PressStep leave, PressStep back)
{
    return {name, kThousand, Gold(1200),
            {Press(0, 0), Frame(300), Press(300, 45), leave, back, Confirm(k200), Frame(1000)},
            {{0, k1000}}, {}};
}

const std::vector<PressRow> kPressRows = {
    {"FivePressesOfAStalledFrame300msApartEachFlyAtTheirOwnPlace", {}, {},
     {Frame(1600), Press(100, 0), Press(400, 45), Press(700, -45), Press(1000, 30), Press(1300, -60), Move(45),
      Frame(1000)},
     {{0, k10}, {45, k10}, {-45, k10}, {30, k10}, {-60, k10}},
     [](PressTest& t) {
         EXPECT_NEAR(t.view->GetOwnCannon()->GetSpriteAngle(), 45, 1) << "the barrel follows the pointer on";
     }},
    {"TwoPressesOfALaterFrameWithinTheCoolDownAreBothRefused", {}, {},
     {Press(0, 0), Frame(100), Press(50, 45), Press(90, -45), Frame(1000)},
     {{0, k10}}, {}},
    {"PressesOfOneFrameMeetTheCoolDownByTheirOwnTimesNotTheirOrder", {}, {},
     {Press(0, 0), Frame(300), Press(150, 45), Press(250, -45), Frame(1000)},
     {{0, k10}, {-45, k10}}, {}},
    {"APressWithoutAMoveAimsAtThePointerNotWhereAnEarlierShotTurnedTheBarrel", {}, {},
     {Frame(600), Press(100, 0), Press(400, 45), Move(-45), Frame(220), PressHere(700), PressHere(810), Frame(1000)},
     {{0, k10}, {45, k10}, {-45, k10}}, {}},
    {"HeldFireGoesOnACoolDownAfterThePressNotAfterTheFrameThatHandledIt", {}, {},
     {Frame(100), Hold(20, 0), Frame(100), ShotsSoFar(1), Frame(20), ShotsSoFar(2), LetGo(), Frame(1000)},
     {{0, k10}, {0, k10}}, {}},
    {"HeldFireGoesOnAfterAPressWhoseCoolDownRanOutInTheStall", {}, {},
     {Frame(600), Hold(100, 0), ShotsSoFar(1), Frame(20), ShotsSoFar(2), LetGo(), Frame(1000)},
     {{0, k10}, {0, k10}}, {}},
    {"SpaceAimsWhereThePointerLastWas", {}, {},
     {Frame(20), Move(30), Space(20), Frame(300), Move(-60), Space(320), Frame(1000)},
     {{30, k10}, {-60, k10}}, {}},
    {"AShotThatCannotBePaidFliesAtItsOwnPressWhenTheLowerBetIsConfirmed", kThousand, Gold(1200),
     {Frame(700), Press(100, 0), Press(400, 45), Move(-45), Frame(220), Confirm(k200), Frame(1000)},
     {{0, k1000}, {45, k200}},
     [](PressTest& t) {
         EXPECT_NEAR(t.view->GetOwnCannon()->GetSpriteAngle(), -45, 1) << "the barrel is back at the pointer";
     }},
    {"RefusedPressesDoNotFireAfterTheStatusMessageTookThePlayerOutOfPlayAndBack", {}, {},
     {Frame(400), Press(100, 0), Press(150, 45), Press(200, -45), Status(GameUser::kSit), Status(GameUser::kPlay),
      Frame(1000)},
     {{0, k10}}, {}},
    LeaveBeforeTheLowering("ALoweredShotIsDroppedByAStatusMessageToSit", Status(GameUser::kSit),
                           Status(GameUser::kPlay)),
    LeaveBeforeTheLowering("ALoweredShotIsDroppedByAStatusMessageToReady", Status(GameUser::kReady),
                           Status(GameUser::kPlay)),
    LeaveBeforeTheLowering("ALoweredShotIsDroppedByLookingOn", Status(GameUser::kLookon), Status(GameUser::kPlay)),
    LeaveBeforeTheLowering("ALoweredShotIsDroppedByTheUserRecord", Record(GameUser::kSit), Record(GameUser::kPlay)),
    LeaveBeforeTheLowering("ALoweredShotIsDroppedByStandingUp", Status(GameUser::kFree), [](PressTest&) {}),
    {"APressRightAfterAWheelStepFliesAtTheAskedForBet", Bets(500, 10), {},
     {Frame(600), WheelUp(100), Press(200, 0), Press(500, 45), Frame(220), Confirm(k20), Frame(1000)},
     {{0, k20}, {45, k20}}, {}},
    {"PressesBetweenTwoQuickWheelStepsAndTheirAnswersFlyAtTheLastBetAskedFor", Bets(500, 10), {},
     {Frame(600), WheelUp(100), WheelUp(150), Press(200, 0), Confirm(k20), Frame(300), Press(850, 45), Confirm(k30),
      Frame(1000)},
     {{0, k30}, {45, k30}}, {}},
    {"APressThatRaisesTheBetFiresAtItsOwnAndTheNextAtTheRaisedOne", Bets(1000, 10, 10),
     [](PressTest& t) {
         t.Game(GameClient::kMsgOwnBalance, Balance(0, 5000));
         // The cannon is left below the table's lowest; the unlock panel is past it.
         t.Game(GameClient::kMsgCannonChanged, lobbywire::Bytes().U16(0).U16(0));
         auto* panel = dynamic_cast<UnlockCannonLayer*>(t.view->get_named_item("unlockcannon_layer"));
         ASSERT_TRUE(panel && panel->IsHigher());
     },
     {Frame(600), Press(100, 0), Press(400, 45), Frame(220), Confirm(k10), Frame(1000)},
     {{0, 0}, {45, k10}}, {}},
    {"APressWithoutGoldIsRefusedAndNothingFiresWhenGoldComes", Bets(1000, 1), Gold(1),
     {Frame(800), Press(100, 0), Press(400, 45), Press(700, -45), Gold(100), Frame(1000), Press(1800, 30),
      Frame(1000)},
     {{0, 0}, {30, 0}}, {}},
    {"PressesOfAnOutdatedClientAreRefusedAndNothingFiresOnceItIsNot", {}, Version(true),
     {Frame(800), Press(100, 0), Press(400, 45), Version(false), Frame(1000), Press(1800, 30), Frame(1000)},
     {{30, k10}},
     [](PressTest& t) {
         EXPECT_EQ(t.view->GetVersionWarnings(), 3) << "the message's own, then each refused press says why";
     }},
    {"PressesAtTheBulletLimitAreRefusedAndNothingFiresOnceBulletsEnd", {}, OwnBulletsInFlight(19),
     {Frame(800), Press(100, 0), Press(400, 45), Press(700, -45), Frame(1000), NoBulletsInFlight(), Press(1800, 30),
      Frame(1000)},
     {{0, k10}, {30, k10}}, {}},
};

TEST_P(PressTest, FiresOnceAtItsOwnAimAndBetOrIsRefused)
{
    const PressRow& row = GetParam();
    if (row.table)
        row.table(options);
    Play(0, -1);
    if (row.setup)
        row.setup(*this);
    CoolDown();
    view->Update(20);
    startLevel = uint16_t(view->GetOwnCannon()->GetLevel());
    session.sent.clear();
    start = clock;
    for (size_t i = 0; i < row.steps.size(); ++i) {
        row.steps[i](*this);
        TakeShots();
    }
    ASSERT_EQ(sent.size(), row.shots.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sent[i].angle, row.shots[i].degrees, 1);
        EXPECT_EQ(sent[i].level, row.shots[i].level) << "the bet the server charges";
        ASSERT_TRUE(sent[i].bullet);
        EXPECT_EQ(sent[i].bulletLevel, row.shots[i].level) << "the bullet's bet";
        EXPECT_NEAR(sent[i].bulletAngle, row.shots[i].degrees, 1);
    }
    if (row.check)
        row.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Presses, PressTest, ::testing::ValuesIn(kPressRows),
                         [](const ::testing::TestParamInfo<PressRow>& info) { return std::string(info.param.name); });

// --- Sitting again ------------------------------------------------------------------------

TEST_F(PlayTest, SittingDownAgainBringsBackTheOwnCannonAndTheOtherPlayers)
{
    Play(0, 1);
    // The own player stands up; the session forgets the others.
    Feed(3, 2, lobbywire::Bytes().U32(kSelf).U16(0).U8(0).U8(0).Str());
    ASSERT_EQ(view->GetOwnCannon(), nullptr);
    // Sits down again with the other player at chair 1, and the lobby says it is ready again.
    FeedUser(kSelf, {{100, "0"}, {101, "0"}, {103, std::to_string(lobbywire::StatusCode(GameUser::kPlay))}});
    Seat(2002, 1, "other");
    view->AttachGameFrame(client.get());
    Feed(server->SceneRecord());
    for (int i = 0; i < 100 && !view->GetOwnCannon(); ++i)
        view->Update(20);
    ASSERT_NE(view->GetOwnCannon(), nullptr) << "the own cannon is back";
    ASSERT_GE(view->GetSeatUsers().size(), 2u);
    EXPECT_EQ(view->GetSeatUsers()[1], session.GetRoom()->FindUser(2002)) << "the other player is shown";
    EXPECT_TRUE(view->GetGoldNumber(1)->is_visible());

    // It fires, and the table's messages still run their handlers once.
    CoolDown();
    session.sent.clear();
    Click(sea);
    EXPECT_EQ(RequestIds(), (Ids{GameClient::kReqFire}));
    const int before = view->GetGoldNumber(1)->get_number();
    Game(GameClient::kMsgSeatScoreAdd, lobbywire::Bytes().U16(1).U64(0).U32(100));
    EXPECT_EQ(view->GetGoldNumber(1)->get_number(), before + 100);
}

// --- Tips -------------------------------------------------------------------------------------

TEST_F(PlayTest, LotteryPrizeTipsShowTheirKindAndTheGold)
{
    Play(0, -1);
    auto* animation = dynamic_cast<Lottery_ani*>(view->get_named_item("ani_lottery"));
    ASSERT_NE(animation, nullptr);
    const std::pair<clan::Callback<void(uint16_t, uint32_t)>*, const char*> prizes[] = {
        {&animation->func_prize_type1, "Thing_type1_1"},
        {&animation->func_prize_type2, "Thing_type1_3"},
        {&animation->func_prize_type3, "Thing_type1_2"},
    };
    for (const auto& prize : prizes) {
        SCOPED_TRACE(prize.second);
        prize.first->invoke(0, 5);
        ExpectDrawn(LastTip(), {prize.second, "Thing_type2_0"});
        Run(4000);  // gone before the next
    }
}

TEST_F(PlayTest, TheLackOfGoldTipShowsAWarningAndTheGold)
{
    options.highestMultiple = 1000;
    options.defaultMultiple = 1000;
    Play(0, -1);
    Game(GameClient::kMsgOwnBalance, Balance(0, 250));
    CoolDown();
    view->Fire();
    ExpectDrawn(view->GetTips()->FindThing(GameView::kLackTipId), {"Thing_type1_5", "Thing_type2_0"});
}

// --- Freeze -----------------------------------------------------------------------------------

TEST_F(PlayTest, EveryFreezeFreezesTheFishAfresh)
{
    Play(0, 1);
    FishLayer* fish = view->GetFishLayer();
    ASSERT_NE(fish, nullptr);
    view->OnRuneUsed(1, 40810);
    Run(3000);
    // Another player's freeze while the first still holds: the fish freeze for its full time again.
    view->OnRuneUsed(0, 40810);
    ASSERT_EQ(fish->GetFreezeOverlays().size(), 2u);
    EXPECT_EQ(fish->GetFreezeOverlays().back().remaining, 8000);
}

// --- A draw without a prize ---------------------------------------------------------------

TEST_F(PlayTest, AResultThatNamesNoPrizeClosesTheWaitingBoxAndGivesTheInputBack)
{
    Play(0, -1);
    auto* animation = dynamic_cast<Lottery_ani*>(view->get_named_item("ani_lottery"));
    ASSERT_NE(animation, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        animation->Open(0);
        animation->OnBoxClicked(1);
        Run(600);
        ASSERT_EQ(RequestIds(), (Ids{GameClient::kReqLotteryDraw})) << "the box reached the middle";
        session.sent.clear();
        EXPECT_FALSE(animation->get_accept_input_msg());
        view->OnLotteryResult(36);
        EXPECT_FALSE(animation->is_visible());
        EXPECT_TRUE(animation->get_accept_input_msg());
        EXPECT_EQ(animation->GetBoxButton(1)->get_geometry().get_top_left(), animation->GetHomePosition(1));
    }
}

// --- System messages --------------------------------------------------------------------

TEST_F(PlayTest, ASystemMessageKeepsCharactersGbkLacks)
{
    Play(0, -1);
    view->OnSystemMessageEvent(0, 0, "<b>鱼潮</b> 😀 ₩ <i>来了</i>");
    SysmsgLayer* strip = view->GetSysmsgLayer();
    ASSERT_NE(strip, nullptr);
    ASSERT_FALSE(strip->GetMessages().empty());
    EXPECT_EQ(strip->GetMessages().back().text, "鱼潮 😀 ₩ 来了");
}

// --- Times -----------------------------------------------------------------------------------

TEST_F(PlayTest, OnTheTableActionsAndTheMessageStripRunAtTwiceTheFrameTime)
{
    Play(0, -1);
    // A 1000 ms action.
    auto wait = std::make_shared<ActionInterval>();
    wait->init_with_duration(1000);
    int endedAt = -1, elapsed = 0;
    wait->func_done.set([&] { endedAt = elapsed; });
    ActionManager::add_action(view->GetOwnCannon(), wait);
    // The lottery box at the far end glides for 1000 ms of its own before the draw is asked for.
    auto* animation = dynamic_cast<Lottery_ani*>(view->get_named_item("ani_lottery"));
    ASSERT_NE(animation, nullptr);
    animation->Open(0);
    animation->OnBoxClicked(0);
    int drawAt = -1;
    // The message strip holds a new line for a second of its own, then lifts it at its speed.
    view->OnSystemMessageEvent(0, 0, "hello");
    SysmsgLayer* strip = view->GetSysmsgLayer();
    const float startY = strip->GetMessages().back().y;
    const float speed = float(strip->GetMessages().back().speed);
    float heldY = 0;
    while (elapsed < 1500) {
        view->Update(20);
        elapsed += 20;
        if (drawAt < 0 && !RequestIds().empty())
            drawAt = elapsed;
        if (elapsed == 480)
            heldY = strip->GetMessages().back().y;
    }
    EXPECT_EQ(endedAt, 500);
    EXPECT_NEAR(drawAt, 500, 20) << "the request goes on the frame after the glide";
    EXPECT_EQ(heldY, startY) << "held for half a second of frames";
    ASSERT_FALSE(strip->GetMessages().empty());
    ASSERT_GT(speed, 0);
    EXPECT_NEAR(startY - strip->GetMessages().back().y, 2 * speed, 0.5f) << "a second of frames, two of rising";

    // The click-to-unlock hand beside the open unlock panel: stepped by the
    // view and by the panel, 100 ms of frames move it 200 ms.
    auto* hand = clan::ImageView::get_named_item(view, "clickunlock");
    auto* panel = view->get_named_item("unlockcannon_layer");
    hand->set_visible(true);
    panel->set_visible(true);
    clan::Sprite sprite = hand->get_sprite();
    ASSERT_FALSE(sprite.is_null());
    ASSERT_GT(sprite.get_frame_count(), 2);
    const int firstFrame = sprite.get_current_frame();
    const int frameMs = sprite.get_frame_delay(firstFrame);
    for (int ms = 0; ms < frameMs; ms += 20)
        view->Update(20);
    EXPECT_EQ(hand->get_sprite().get_current_frame(), (firstFrame + 2) % sprite.get_frame_count());
}

// --- The lack of gold, told by our own package -------------------------------------------

TEST_F(PlayTest, OurPackageTellsALoweredBetFromAPlayerWhoCannotShootOncePerBalance)
{
    options.highestMultiple = 1000;
    options.defaultMultiple = 1000;
    options.lowestMultiple = 10;
    Play(0, -1);
    ScriptHost& host = ScriptHost::Instance();
    host.SetRootPath(BuiltProgram() + "Scripts");
    host.Init();
    host.LoadScripts("Activity");
    std::vector<std::string> prompts;
    ScriptServices services = GetScriptServices();
    services.view = [this]() -> clan::GUIComponent* { return view; };
    services.showMatchPrompt = [&](const std::string& text, int) { prompts.push_back(text); };
    SetScriptServices(services);
    struct Press {
        int64_t gold;
        const char* prompt;  // null: nothing new
    } presses[] = {
        {250, "金币不足：本炮需要 1000，余额 250，已降低炮台倍数"},
        {250, nullptr},
        {5, "金币不足：最低倍数需要 10，余额 5，无法发炮"},
        {5, nullptr},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.gold);
        Game(GameClient::kMsgOwnBalance, Balance(0, p.gold));
        prompts.clear();
        CoolDown();
        view->Fire();
        EXPECT_EQ(prompts, p.prompt ? std::vector<std::string>{p.prompt} : std::vector<std::string>{});
    }
    SetScriptServices(ScriptServices());
    host.Close();
}

} // namespace
} // namespace viewtest
