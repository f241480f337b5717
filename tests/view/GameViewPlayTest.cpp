// The table as a player meets it: presses judged when the program takes them,
// sitting down again, tips that have a size, freezes, a draw without a
// prize, texts GBK lacks, the lack of gold told by our own package, and
// the pace of the table's actions and message strip.
#include "GameViewFixture.h"

#include "dialogs/Lottery_ani.h"
#include "net/CannonMultipleTable.h"
#include "scene/Bullet.h"
#include "script/ScriptHost.h"
#include "script/ScriptServices.h"
#include "ui/ActionInterval.h"
#include "ui/ActionManager.h"
#include "ui/ImageButton.h"
#include "view/hud/GetThingsShowTip.h"
#include "view/hud/SysmsgLayer.h"
#include "view/hud/UnlockCannonLayer.h"

#include <deque>

namespace viewtest {
namespace {

using Ids = std::vector<uint16_t>;

lobbywire::Bytes Balance(uint32_t bullets, int64_t gold)
{
    return lobbywire::Bytes().U32(0).U32(bullets).U64(uint64_t(gold));
}

struct PlayTest : GameViewFixture {
    const clan::Point sea{640, 300};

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
    // The requests go to the stand-in's game server as they are sent, and
    // the row lets its answers through; each shot is checked against what
    // the server charged for it. Otherwise the row answers by hand and the
    // server is taken to apply each bet asked for as it is.
    bool routed = false;
};

void PrintTo(const PressRow& row, std::ostream* os) { *os << row.name; }

// A shot the view sent: when, the angle its request carries, the bet the
// server applies to it, its bullet as it left, what the server charged for
// it (routed rows) and what the view took off the seat's numbers.
struct SentShot {
    uint32_t time;
    int16_t angle;
    uint16_t level;
    bool bullet;
    int32_t bulletLevel;
    float bulletAngle;
    int64_t charged;
    int64_t deducted;
};

// Runs a row: the table played with the own player at chair 0, the cannon
// ready, then the steps, as the main loop runs them: time passes (Pass), the
// frame's input is taken at the program's clock, then the update runs with
// the time since the last one (Update).
struct PressTest : PlayTest, ::testing::WithParamInterface<PressRow> {
    std::vector<SentShot> sent;
    clan::Point pointer;
    // The server's model in rows answered by hand: the bet it started at.
    uint16_t confirmed = 0;
    // Routed rows: the requests the server took so far, what it charged for
    // each fire request, its answers on their way and those that came.
    bool routed = false;
    // The requests wait before the server until a step lets it take them.
    bool holding = false;
    size_t routedRequests = 0;
    std::vector<int64_t> charges;
    std::deque<ClientPacket> wire;
    std::vector<ClientPacket> came;
    // The seat's bullets and gold as shown after the last step.
    int64_t shown = 0;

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
    clan::InputEvent Pointer(clan::InputEvent::Type type, const clan::Point& at)
    {
        clan::InputEvent e;
        e.device = clan::InputEvent::pointer;
        e.type = type;
        e.id = type == clan::InputEvent::pointer_moved ? clan::keycode_unknown : clan::mouse_left;
        e.mouse_pos = at;
        return e;
    }
    void Move(const clan::Point& at)
    {
        pointer = at;
        view->OnPointerMoved(Pointer(clan::InputEvent::pointer_moved, at));
    }
    void KeyEvent(int id, clan::InputEvent::Type type)
    {
        clan::GUIMessage msg;
        msg.type = clan::GUIMessage::input;
        msg.target = view;
        msg.input_event.device = id == clan::mouse_wheel_up || id == clan::mouse_wheel_down
                                     ? clan::InputEvent::pointer
                                     : clan::InputEvent::keyboard;
        msg.input_event.id = id;
        msg.input_event.type = type;
        view->OnKeyInput(msg);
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
    int64_t Shown() const
    {
        return int64_t(view->GetBulletNumber(0)->get_number()) + view->GetGoldNumber(0)->get_number();
    }
    // Routed rows: the server takes the requests sent since, in order, at
    // most `most` of them; the answers to bet and unlock requests go on the
    // wire.
    void Route(size_t most = SIZE_MAX)
    {
        for (size_t taken = 0; routedRequests < session.sent.size(); ++routedRequests) {
            const ClientPacket& p = session.sent[routedRequests];
            const std::string& b = p.GetPayload();
            if (p.GetMainId() != GameIpcSession::kMainRelay || b.size() < 4 || uint8_t(b[0]) != 100)
                continue;
            const uint16_t id = U16At(b, 2);
            if (id != GameClient::kReqFire && id != GameClient::kReqCannonMultiple &&
                id != GameClient::kReqUnlockCannon)
                continue;
            if (taken++ == most)
                break;
            const int64_t before = server->SeatScore(0);
            std::vector<ClientPacket> answers = server->OnFrame(p);
            if (id == GameClient::kReqFire)
                charges.push_back(before - server->SeatScore(0));
            else
                wire.insert(wire.end(), answers.begin(), answers.end());
        }
    }
    // Keeps each new shot with the bet the server applies: in rows answered
    // by hand the last one asked for before it, else the one it started at.
    void TakeShots()
    {
        if (routed && !holding)
            Route();
        const size_t before = sent.size();
        uint16_t level = confirmed;
        size_t n = 0;
        for (const Request& r : Requests()) {
            if (r.id == GameClient::kReqCannonMultiple)
                level = U16At(r.body, 0);
            if (r.id != GameClient::kReqFire || n++ < sent.size())
                continue;
            if (n - 1 > before)
                ADD_FAILURE() << "two shots in one step: whose deduction is which";
            const int64_t charged = routed ? charges.at(n - 1) : options.priceUnit * CannonMultiple(level);
            if (routed)
                level = MultipleIndexOfValue(charged / options.priceUnit);
            SentShot shot{clock, int16_t(U16At(r.body, 4)), level, false, -1, 0, charged, shown - Shown()};
            for (const auto* list : {&view->GetFishLayer()->GetFreeBullets(), &view->GetFishLayer()->GetLockedBullets()})
                for (const auto& b : *list)
                    if (b->GetId() == U32At(r.body, 0)) {
                        shot.bullet = true;
                        shot.bulletLevel = b->GetLevel();
                        shot.bulletAngle = b->GetAngle();
                    }
            sent.push_back(shot);
        }
        shown = Shown();
    }
    size_t BetRequests() const
    {
        size_t n = 0;
        for (const Request& r : Requests())
            n += r.id == GameClient::kReqCannonMultiple;
        return n;
    }
};

// Time passes: the update or the paint before took long, or the program stalled.
PressStep Pass(int ms)
{
    return [ms](PressTest& t) { t.clock += uint32_t(ms); };
}
PressStep Update(int ms)
{
    return [ms](PressTest& t) { t.view->Update(ms); };
}
// Frames of the given length without input, for the given time.
PressStep Frames(int ms, int frame = 20)
{
    return [ms, frame](PressTest& t) {
        for (int done = 0; done < ms; done += frame) {
            t.clock += uint32_t(frame);
            t.view->Update(frame);
            t.TakeShots();
        }
    };
}
PressStep Move(int degrees)
{
    return [degrees](PressTest& t) { t.Move(t.Aim(degrees)); };
}
// The pointer moves to the place and the button is pressed and let go there.
PressStep Press(int degrees)
{
    return [degrees](PressTest& t) {
        t.Move(t.Aim(degrees));
        t.view->OnInputPressed(t.Pointer(clan::InputEvent::pressed, t.pointer));
        t.view->OnInputReleased(t.Pointer(clan::InputEvent::released, t.pointer));
    };
}
// A press where the pointer already is.
PressStep PressHere()
{
    return [](PressTest& t) {
        t.view->OnInputPressed(t.Pointer(clan::InputEvent::pressed, t.pointer));
        t.view->OnInputReleased(t.Pointer(clan::InputEvent::released, t.pointer));
    };
}
// The button goes down there and stays down; then it is let go.
PressStep Hold(int degrees)
{
    return [degrees](PressTest& t) {
        t.Move(t.Aim(degrees));
        t.view->OnInputPressed(t.Pointer(clan::InputEvent::pressed, t.pointer));
    };
}
PressStep LetGo()
{
    return [](PressTest& t) { t.view->OnInputReleased(t.Pointer(clan::InputEvent::released, t.pointer)); };
}
PressStep ShotsSoFar(size_t n)
{
    return [n](PressTest& t) { EXPECT_EQ(t.sent.size(), n) << "shots so far"; };
}
PressStep Space()
{
    return [](PressTest& t) {
        t.KeyEvent(clan::keycode_space, clan::InputEvent::pressed);
        t.KeyEvent(clan::keycode_space, clan::InputEvent::released);
    };
}
PressStep WheelUp()
{
    return [](PressTest& t) { t.KeyEvent(clan::mouse_wheel_up, clan::InputEvent::pressed); };
}
PressStep WheelDown()
{
    return [](PressTest& t) { t.KeyEvent(clan::mouse_wheel_down, clan::InputEvent::pressed); };
}
PressStep AutoFireKey()
{
    // Pressed and let go: the table acts on a key it saw go down.
    return [](PressTest& t) {
        t.KeyEvent('A', clan::InputEvent::pressed);
        t.KeyEvent('A', clan::InputEvent::released);
    };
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
PressStep Status(uint32_t status)
{
    return [status](PressTest& t) { t.Status(status); };
}
PressStep Record(uint32_t status)
{
    return [status](PressTest& t) { t.Record(status); };
}
// The game client attached again and the table's scene in, as when the game
// session starts anew; the server starts the seat afresh, at the table's
// start bet, whatever it was asked before.
PressStep AttachAgain()
{
    return [](PressTest& t) {
        t.view->AttachGameFrame(t.client.get());
        t.server = std::make_unique<GameServer>(t.options);
        t.Feed(t.server->SceneRecord());
    };
}
// Stands up, sits down again at chair 0 and plays; the server starts the
// seat afresh.
PressStep StandUpAndSitAgain()
{
    return [](PressTest& t) {
        t.Status(GameUser::kFree);
        ASSERT_EQ(t.view->GetOwnCannon(), nullptr);
        t.Record(GameUser::kPlay);
        t.view->AttachGameFrame(t.client.get());
        t.server = std::make_unique<GameServer>(t.options);
        t.Feed(t.server->SceneRecord());
        for (int i = 0; i < 100 && !t.view->GetOwnCannon(); ++i) {
            t.clock += 20;
            t.view->Update(20);
        }
        ASSERT_NE(t.view->GetOwnCannon(), nullptr);
    };
}
// Routed rows: the next answers on the wire come, in order.
PressStep Answer(size_t n = 1)
{
    return [n](PressTest& t) {
        for (size_t i = 0; i < n; ++i) {
            ASSERT_FALSE(t.wire.empty()) << "no answer on the wire";
            t.came.push_back(t.wire.front());
            t.wire.pop_front();
            t.Feed(t.came.back());
        }
    };
}
PressStep AllAnswers()
{
    return [](PressTest& t) { Answer(t.wire.size())(t); };
}
// The answer that came last comes again.
PressStep Repeat()
{
    return [](PressTest& t) {
        ASSERT_FALSE(t.came.empty());
        t.Feed(ClientPacket(t.came.back()));
    };
}
// A late copy of the n-th answer that came (from 0).
PressStep CopyOf(size_t n)
{
    return [n](PressTest& t) {
        ASSERT_LT(n, t.came.size());
        t.Feed(ClientPacket(t.came[n]));
    };
}
// The next answer never comes.
PressStep Lost()
{
    return [](PressTest& t) {
        ASSERT_FALSE(t.wire.empty());
        t.wire.pop_front();
    };
}
// The wheel steps the bet up and the table's scene comes before the server
// took the request: the server takes it after the scene.
PressStep WheelUpThenScene()
{
    return [](PressTest& t) {
        t.KeyEvent(clan::mouse_wheel_up, clan::InputEvent::pressed);
        t.Feed(t.server->SceneRecord());
    };
}
// The own player unlocks a cannon level.
PressStep Unlock(uint16_t level)
{
    return [level](PressTest& t) { t.view->OnUnlockCannon(level); };
}
// The own player steps the bet to the level, as the wheel and the seat's
// buttons do.
PressStep Bet(uint16_t level)
{
    return [level](PressTest& t) { t.view->SetCannonMultiple(level); };
}
// Routed rows: the requests sent from now on wait before the server.
PressStep Hold()
{
    return [](PressTest& t) { t.holding = true; };
}
// The server takes the next n requests waiting for it; with none given, all
// of them, and it takes them as they come again.
PressStep Take(size_t n = 0)
{
    return [n](PressTest& t) {
        t.holding = t.holding && n > 0;
        t.Route(n > 0 ? n : SIZE_MAX);
    };
}
// The table's scene comes, with the bet the server holds now.
PressStep Scene()
{
    return [](PressTest& t) { t.Feed(t.server->SceneRecord()); };
}
// The barrel shows, in digits and look, the bet the next shot pays: the
// one its bullet carries and the server charges (the shot checks).
PressStep ShowsTheBet()
{
    return [](PressTest& t) {
        const CannonLayer* cannon = t.view->GetOwnCannon();
        EXPECT_EQ(cannon->GetLevel(), t.view->GetBetLevel()) << "the barrel's digits";
        EXPECT_EQ(cannon->GetType(), GameView::CannonTypeForLevel(t.view->GetBetLevel())) << "the barrel's look";
    };
}
// The table is entered again with the own user looking on, then playing.
PressStep EnterLookingOn()
{
    return [](PressTest& t) {
        t.Self()->SetStatus(GameUser::kLookon);
        t.client->SigEnterTable()();
    };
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
const uint16_t k1 = 0, k10 = 1, k20 = 2, k30 = 3, k90 = 9, k200 = 11, k300 = 21, k500 = 12, k800 = 22, k1000 = 13;

// A press that must lower the bet fires at once at the lowered bet; a second
// click `ms` later meets its cool-down and changes nothing.
PressRow LoweringThenASecondClick(const char* name, int ms)
{
    return {name, kThousand, Gold(1200),
            {Frames(20), Press(0), Frames(300), Press(45), Pass(ms), Press(-45), Update(ms), Frames(1000)},
            {{0, k1000}, {45, k200}},
            [](PressTest& t) { EXPECT_EQ(t.BetRequests(), 1u) << "one lowering"; }};
}

// A bet asked for before a leave of play, its answer still on the way: the
// server took the request whatever the player's status, so after the return
// the shots are at the asked bet (`back`: at the start bet where the server
// seats the player afresh), and a step down goes from there.
PressRow LeaveWithABetAsked(const char* name, PressStep leave, PressStep again, bool afresh = false)
{
    const uint16_t back = afresh ? k10 : k20;
    return {name, Bets(500, 10), {},
            {Frames(20), WheelUp(), Frames(100), leave, again, Frames(300), Press(45), WheelDown(), AllAnswers(),
             Frames(300), Press(0), Frames(1000)},
            {{45, back}, {0, afresh ? k1 : k10}}, {}, true};
}

const std::vector<PressRow> kPressRows = {
    // The frames' and the presses' times.
    {"APressHeldDownAfterASlowUpdateFiresACoolDownApart", {}, {},
     {Frames(20), Pass(250), Hold(0), Update(250), Frames(600), LetGo(), Frames(1000)},
     {{0, k10}, {0, k10}, {0, k10}, {0, k10}}, {}},
    {"ThePressesOfAStallFireTheFirstAtItsOwnAimAndRefuseTheRest", {}, {},
     {Frames(20), Pass(1600), Press(0), Press(45), Press(-45), Space(), Press(30), Move(-60), Update(1600),
      Frames(1000)},
     {{0, k10}},
     [](PressTest& t) {
         EXPECT_NEAR(t.view->GetOwnCannon()->GetSpriteAngle(), -60, 1) << "the barrel follows the pointer on";
     }},
    {"HeldFireReleasedInAStalledFrameFiresNoMore", {}, {},
     {Frames(20), Hold(0), Frames(400), ShotsSoFar(3), Pass(500), LetGo(), Update(500), Frames(1000)},
     {{0, k10}, {0, k10}, {0, k10}}, {}},
    {"AutomaticFireAfterAStallFiresOnceThenACoolDownApart", {}, [](PressTest& t) { t.Self()->SetUserType(1); },
     {Frames(20), Move(30), AutoFireKey(), Frames(100), Pass(1000), Update(1000), ShotsSoFar(2), Frames(400),
      AutoFireKey(), Frames(1000)},
     {{30, k10}, {30, k10}, {30, k10}, {30, k10}}, {}},
    {"TwoPressesOfALaterFrameWithinTheCoolDownAreBothRefused", {}, {},
     {Frames(20), Press(0), Pass(100), Press(45), Press(-45), Update(100), Frames(1000)},
     {{0, k10}}, {}},
    {"APressACoolDownAfterTheLastShotFires", {}, {},
     {Frames(20), Press(0), Frames(180), Press(45), Frames(20), Press(-45), Frames(1000)},
     {{0, k10}, {-45, k10}}, {}},
    {"APressWithoutAMoveAimsAtThePointerNotWhereAnEarlierShotTurnedTheBarrel", {}, {},
     {Frames(20), Press(0), Frames(300), Press(45), Move(-45), Frames(300), PressHere(), Frames(1000)},
     {{0, k10}, {45, k10}, {-45, k10}}, {}},
    {"SpaceAimsWhereThePointerLastWas", {}, {},
     {Frames(20), Move(30), Space(), Frames(300), Move(-60), Space(), Frames(1000)},
     {{30, k10}, {-60, k10}}, {}},
    // Bets.
    LoweringThenASecondClick("ALoweringPressThenASecondClick60msLater", 60),
    LoweringThenASecondClick("ALoweringPressThenASecondClick160msLater", 160),
    {"APressThatMustLowerTheBetFiresAtOnceAtTheLoweredBet", kThousand, Gold(1200),
     {Frames(20), Press(0), Frames(300), Press(45), ShotsSoFar(2), Move(-45), Frames(200), Confirm(k200),
      Frames(1000)},
     {{0, k1000}, {45, k200}},
     [](PressTest& t) {
         EXPECT_NEAR(t.view->GetOwnCannon()->GetSpriteAngle(), -45, 1) << "the barrel is at the pointer";
         EXPECT_NE(t.view->GetTips()->FindThing(GameView::kLackTipId), nullptr) << "the lowering is told";
     }},
    {"ALoweringThenAWheelStep", kThousand, Gold(1450),
     {Frames(20), Press(0), Frames(300), Press(45), Frames(20), WheelUp(), Confirm(k300), Gold(5000), Frames(300),
      Press(-45), Confirm(k500), Frames(1000)},
     {{0, k1000}, {45, k300}, {-45, k500}}, {}},
    {"ALoweringNeverAnswered", kThousand, Gold(1200),
     {Frames(20), Press(0), Frames(300), Press(45), Frames(60000, 100), Gold(5000), Press(30), Frames(20), WheelUp(),
      Frames(300), Press(-60), Frames(1000)},
     {{0, k1000}, {45, k200}, {30, k200}, {-60, k300}}, {}},
    {"APress100msAfterAShotShortOfGoldIsRefusedAndLowersNothing", kThousand, Gold(1200),
     {Frames(20), Press(0), Pass(100), Press(45), Update(100), Frames(1000)},
     {{0, k1000}},
     [](PressTest& t) {
         EXPECT_EQ(t.BetRequests(), 0u);
         EXPECT_EQ(t.view->GetTips()->FindThing(GameView::kLackTipId), nullptr);
     }},
    {"APressRightAfterAWheelStepFliesAtTheAskedForBet", Bets(500, 10), {},
     {Frames(20), WheelUp(), Press(0), Frames(300), Press(45), Frames(20), Confirm(k20), Frames(1000)},
     {{0, k20}, {45, k20}}, {}},
    {"PressesBetweenTwoQuickWheelStepsAndTheirAnswersFlyAtTheLastBetAskedFor", Bets(500, 10), {},
     {Frames(20), WheelUp(), WheelUp(), Press(0), Confirm(k20), Frames(300), Press(45), Confirm(k30),
      Frames(1000)},
     {{0, k30}, {45, k30}}, {}},
    {"APressThatRaisesTheBetFiresAtItsOwnAndTheNextAtTheRaisedOne", Bets(1000, 1, 10),
     [](PressTest& t) {
         t.Game(GameClient::kMsgOwnBalance, Balance(0, 5000));
         // The server starts the seat below the table's lowest; the unlock panel is past it.
         ASSERT_EQ(t.view->GetBetLevel(), k1);
         auto* panel = dynamic_cast<UnlockCannonLayer*>(t.view->get_named_item("unlockcannon_layer"));
         ASSERT_TRUE(panel && panel->IsHigher());
     },
     {Frames(20), Press(0), Frames(300), Press(45), Frames(20), Confirm(k10), Frames(1000)},
     {{0, k1}, {45, k10}}, {}},
    // Refusals that leave nothing behind.
    {"APressWithoutGoldIsRefusedAndNothingFiresWhenGoldComes", Bets(1000, 1), Gold(1),
     {Frames(20), Press(0), Frames(300), Press(45), Frames(300), Press(-45), Gold(100), Frames(1000), Press(30),
      Frames(1000)},
     {{0, k1}, {30, k1}}, {}},
    {"PressesOfAnOutdatedClientAreRefusedAndNothingFiresOnceItIsNot", {}, Version(true),
     {Frames(20), Press(0), Frames(300), Press(45), Version(false), Frames(1000), Press(30), Frames(1000)},
     {{30, k10}},
     [](PressTest& t) {
         EXPECT_EQ(t.view->GetVersionWarnings(), 3) << "the message's own, then each refused press says why";
     }},
    {"PressesAtTheBulletLimitAreRefusedAndNothingFiresOnceBulletsEnd", {}, OwnBulletsInFlight(19),
     {Frames(20), Press(0), Frames(300), Press(45), Frames(300), Press(-45), Frames(1000), NoBulletsInFlight(),
      Press(30), Frames(1000)},
     {{0, k10}, {30, k10}}, {}},
    // Every way of leaving play.
    LeaveWithABetAsked("LeavingByAStatusMessage", Status(GameUser::kSit), Status(GameUser::kPlay)),
    LeaveWithABetAsked("LeavingByTheUserRecord", Record(GameUser::kSit), Record(GameUser::kPlay)),
    LeaveWithABetAsked("LeavingByStandingUp", StandUpAndSitAgain(), [](PressTest&) {}, true),
    LeaveWithABetAsked("LeavingByLookingOnAtTheTablesEntry", EnterLookingOn(), Status(GameUser::kPlay)),
    LeaveWithABetAsked("LeavingByAttachingTheGameClientAgain", AttachAgain(), [](PressTest&) {}, true),
};

const uint16_t k40 = 4, k50 = 5;

// The server takes each request as the stand-in's does and answers it; the
// answers come late, twice, never or after the play that asked ended. Each
// shot's bullet and deduction are what the server charged for it.
const std::vector<PressRow> kBetRows = {
    {"BetAnswersInOrder", Bets(500, 10), {},
     {Frames(20), WheelUp(), Answer(), Press(0), Frames(300), WheelUp(), Press(45), Answer(), Frames(300),
      WheelDown(), Answer(), Press(-45), Frames(1000)},
     {{0, k20}, {45, k30}, {-45, k20}}, {}, true},
    {"BetAnswersAfterTheShots", Bets(500, 10), {},
     {Frames(20), WheelUp(), WheelUp(), Press(0), Frames(300), WheelDown(), Press(45), AllAnswers(), Frames(300),
      Press(-45), Frames(1000)},
     {{0, k30}, {45, k20}, {-45, k20}}, {}, true},
    {"ARepeatedBetAnswer", Bets(500, 10), {},
     {Frames(20), WheelUp(), WheelUp(), WheelDown(), Answer(), Press(0), Frames(300), Answer(), Press(45), Answer(),
      Repeat(), Frames(300), Press(-45), Frames(1000)},
     {{0, k20}, {45, k20}, {-45, k20}}, {}, true},
    {"ALateCopyOfAnEarlierBetAnswer", Bets(500, 10), {},
     {Frames(20), WheelUp(), Answer(), WheelUp(), Answer(), CopyOf(0), Press(0), Frames(300), WheelUp(), Press(45),
      Answer(), CopyOf(1), Frames(300), Press(-45), Frames(1000)},
     {{0, k30}, {45, k40}, {-45, k40}},
     [](PressTest& t) { EXPECT_EQ(t.view->GetOwnCannon()->GetLevel(), k40) << "the cannon shows the bet"; }, true},
    {"ABetAnswerThatNeverComes", Bets(500, 10), {},
     {Frames(20), WheelUp(), Lost(), Press(0), Frames(300), WheelUp(), Press(45), Answer(), Frames(300), Press(-45),
      Frames(1000)},
     {{0, k20}, {45, k30}, {-45, k30}}, {}, true},
    {"BetAnswersFromAPlayThatEnded", Bets(500, 10), {},
     {Frames(20), WheelUp(), Status(GameUser::kSit), Status(GameUser::kPlay), WheelDown(), Answer(), Press(0),
      Answer(), Frames(300), Press(45), Frames(1000)},
     {{0, k10}, {45, k10}}, {}, true},
    // The table told a highest bet of 1000; the server holds 500.
    {"ABetTheServerClampsToALimitTheTableDidNotTell", Bets(1000, 500),
     [](PressTest& t) {
         t.options.highestMultiple = 500;
         t.server = std::make_unique<GameServer>(t.options);
     },
     {Frames(20), WheelUp(), Answer(), Press(0), Frames(300), WheelUp(), Press(45), Answer(), Frames(300),
      WheelDown(), Press(-45), Answer(), Frames(1000)},
     {{0, k500}, {45, k500}, {-45, k300}}, {}, true},
    // The table starts the seat at 100; the player has unlocked 50.
    {"ABetAboveTheUnlockedOneIsLoweredBeforeTheShot", Bets(1000, 100),
     [](PressTest& t) { t.FeedUser(GameViewFixture::kSelf, {{128, "50"}}); },
     {Frames(20), Press(0), Frames(300), Press(45), Answer(), Frames(300), Press(-45), Frames(1000)},
     {{0, k50}, {45, k50}, {-45, k50}},
     [](PressTest& t) { EXPECT_EQ(t.BetRequests(), 1u) << "one lowering"; }, true},
    // The server makes an unlocked level the bet as it takes the unlock.
    {"AnUnlockedLevelIsTheBetFromTheUnlockOn", Bets(1000, 10), {},
     {Frames(20), WheelUp(), Unlock(k50), Press(0), Frames(300), AllAnswers(), Press(45), Frames(300), WheelDown(),
      AllAnswers(), Press(-45), Frames(1000)},
     {{0, k50}, {45, k50}, {-45, k40}}, {}, true},
    // The barrel shows what the next shot pays: a step before its answer.
    {"TheCannonShowsAStepBeforeItsAnswer", Bets(500, 10), {}, {Frames(20), WheelUp(), Press(0), Frames(300)},
     {{0, k20}},
     [](PressTest& t) { EXPECT_EQ(t.view->GetOwnCannon()->GetLevel(), k20) << "the cannon shows the bet"; }, true},
    // The answer of the last step comes again with nothing on its way: no
    // limit of the server's.
    {"ARepeatedBetAnswerAfterTheNextStepsAnswer", Bets(500, 20), {},
     {Frames(20), WheelDown(), Answer(), WheelUp(), Press(0), Frames(300), Answer(), Repeat(), Press(45),
      Frames(1000)},
     {{0, k20}, {45, k20}}, {}, true},
    // A copy of the answer before the last step could as well be the
    // server's clamp of that step, and is read so until the step's own
    // answer comes: that answer prices the shots after it.
    {"ALateCopyOfTheBetAnswerBeforeTheLastStep", Bets(500, 10), {},
     {Frames(20), WheelUp(), Answer(), WheelUp(), CopyOf(0), Answer(), Press(0), Frames(300), Press(45),
      Frames(1000)},
     {{0, k30}, {45, k30}},
     [](PressTest& t) { EXPECT_EQ(t.view->GetOwnCannon()->GetLevel(), k30) << "the cannon shows the bet"; }, true},
    // Two steps the server answers with the same bet: its highest, which
    // the table did not tell.
    {"TwoStepsAnsweredWithTheSameBet", Bets(1000, 300),
     [](PressTest& t) {
         t.options.highestMultiple = 500;
         t.server = std::make_unique<GameServer>(t.options);
     },
     {Frames(20), WheelUp(), WheelUp(), AllAnswers(), Press(0), Frames(300), WheelUp(), Press(45), AllAnswers(),
      Frames(1000)},
     {{0, k500}, {45, k500}},
     [](PressTest& t) { EXPECT_EQ(t.view->GetOwnCannon()->GetLevel(), k500) << "the cannon shows the bet"; }, true},
    {"ABetRequestTheServerTakesAfterTheScene", Bets(500, 10), {},
     {Frames(20), WheelUpThenScene(), Press(0), Frames(300), AllAnswers(), Press(45), Frames(300), WheelDown(),
      AllAnswers(), Press(-45), Frames(1000)},
     {{0, k20}, {45, k20}, {-45, k10}}, {}, true},
    // The answer of the first of two steps: the cannon shows the second's bet.
    {"TheFirstOfTwoStepsAnswered", Bets(500, 10), {},
     {Frames(20), WheelUp(), WheelUp(), Answer(), Press(0), Frames(1000)}, {{0, k30}},
     [](PressTest& t) { EXPECT_EQ(t.view->GetOwnCannon()->GetLevel(), k30) << "the cannon shows the bet"; }, true},
    // A wheel step after the unlock request: the server takes it after the
    // unlock, and the unlock's answer leaves it alone.
    {"AWheelStepBeforeTheUnlockIsAnswered", Bets(1000, 10), {},
     {Frames(20), Unlock(k50), WheelDown(), Press(0), Frames(300), Answer(2), Press(45), Frames(300), AllAnswers(),
      Press(-45), Frames(1000)},
     {{0, k40}, {45, k40}, {-45, k40}},
     [](PressTest& t) {
         EXPECT_EQ(t.view->GetOwnCannon()->GetLevel(), k40) << "the cannon shows the bet";
         EXPECT_EQ(t.BetRequests(), 1u) << "the step alone";
     },
     true},
    // A shot at every moment around an unlock, a step still on its way: the
    // request sent, the step's answer, the unlock's, its repeat, a step down.
    {"TheCannonShowsTheBetAtEveryMomentOfAnUnlock", Bets(1000, 10), {},
     {Frames(20), WheelUp(), ShowsTheBet(), Unlock(k40), ShowsTheBet(), Press(0), Frames(300), Answer(),
      ShowsTheBet(), Press(45), Frames(300), AllAnswers(), ShowsTheBet(), Press(-45), Frames(300), Repeat(),
      ShowsTheBet(), Press(30), Frames(300), WheelDown(), ShowsTheBet(), Press(-60), Frames(300), AllAnswers(),
      ShowsTheBet(), Press(0), Frames(1000)},
     {{0, k40}, {45, k40}, {-45, k40}, {30, k40}, {-60, k30}, {0, k30}}, {}, true},
    // The unlock message heard again pays nothing more: the gold shown is the server's.
    {"AnUnlockHeardAgainPaysOnce", Bets(1000, 10), {},
     {Frames(20), Unlock(k40), AllAnswers(), Repeat(), Frames(3000)}, {},
     [](PressTest& t) {
         EXPECT_EQ(t.view->GetPendingGold(0), 0);
         EXPECT_EQ(t.view->GetGoldNumber(0)->get_number(), t.server->SeatScore(0));
         EXPECT_EQ(t.view->GetBetLevel(), k40);
     },
     true},
    // The unlock of 200 clicked twice within a round trip, the answer of 90
    // lost: the second unlock message closes its request, and the answer of
    // 100 after it is the next step's, not a lowest of the server's.
    {"AnUnlockClickedTwiceAndALostAnswer", Bets(1000, 100),
     [](PressTest& t) { t.FeedUser(GameViewFixture::kSelf, {{128, "100"}}); },
     {Frames(20), Unlock(k200), WheelDown(), WheelDown(), Unlock(k200), Answer(2), Answer(), Lost(), Answer(2),
      WheelDown(), Unlock(k300), WheelDown(), Answer(), ShowsTheBet(), Press(0), Frames(300), AllAnswers(),
      WheelDown(), WheelDown(), ShowsTheBet(), Press(45), Frames(1000)},
     {{0, k200}, {45, k90}}, {}, true},
    // The server holds 300 at most. Its first answer of 300 closes the steps
    // to 1000, 800 and 300 here, while in the other reading the steps to 800
    // and 300 owe theirs; the second is here the clamp of the step to 50,
    // there the one of 800. The scene after has the bet shots are priced at,
    // but the steps to 300 and 50 may still be on their way: it is asked
    // again.
    {"ASceneWithTheBetPricedAtWhileAnotherMayBeOnItsWay", Bets(1000, 100),
     [](PressTest& t) {
         t.options.highestMultiple = 300;
         t.server = std::make_unique<GameServer>(t.options);
     },
     {Frames(20), Hold(), Bet(k1000), Bet(k800), Bet(k300), Take(1), Answer(), Scene(), Bet(k50), Take(1), Answer(),
      Scene(), Take(), ShowsTheBet(), Press(0), Frames(300), AllAnswers(), Press(45), Frames(1000)},
     {{0, k300}, {45, k300}}, {}, true},
    // A scene before the server took the unlock of 200: the bet asked again
    // is the unlocked one, above the reach told so far.
    {"ASceneBeforeTheServerTookTheUnlock", Bets(1000, 100),
     [](PressTest& t) { t.FeedUser(GameViewFixture::kSelf, {{128, "100"}}); },
     {Frames(20), Hold(), Unlock(k200), Scene(), Take(), AllAnswers(), ShowsTheBet(), Press(0), Frames(1000)},
     {{0, k200}}, {}, true},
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
    static_cast<ClockedGameView*>(view)->advanceClock = false;
    confirmed = uint16_t(view->GetOwnCannon()->GetLevel());
    session.sent.clear();
    routed = row.routed;
    shown = Shown();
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
        const int64_t price = int64_t(options.priceUnit) * CannonMultiple(row.shots[i].level);
        EXPECT_EQ(sent[i].charged, price) << "what the server charged";
        EXPECT_EQ(sent[i].deducted, price) << "what the seat's numbers lost";
        if (i > 0) {
            EXPECT_GE(int32_t(sent[i].time - sent[i - 1].time), CannonLayer::kCoolDown) << "apart";
        }
    }
    if (row.check)
        row.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Presses, PressTest, ::testing::ValuesIn(kPressRows),
                         [](const ::testing::TestParamInfo<PressRow>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Bets, PressTest, ::testing::ValuesIn(kBetRows),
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
