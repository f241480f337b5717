// The table as a player meets it: presses that a frame brings together,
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

TEST_F(PlayTest, EveryPressThatAFrameBringsTogetherIsAShotInItsTurn)
{
    Play(0, -1);
    CoolDown();
    // A slow frame hands over three clicks and two Space taps at once: the
    // first fires, the others as the cannon gets ready, each once.
    ClickInThisFrame();
    ClickInThisFrame();
    SpaceInThisFrame();
    ClickInThisFrame();
    SpaceInThisFrame();
    EXPECT_EQ(ShotIds(Requests()).size(), 1u);
    EXPECT_EQ(view->GetPendingShots(), 4);
    Run(2000);
    const std::vector<uint32_t> ids = ShotIds(Requests());
    ASSERT_EQ(ids.size(), 5u);
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], ids[0] + i);
    EXPECT_EQ(view->GetPendingShots(), 0);

    // The waiting presses are those of one frame: a press of a later frame
    // meets the cool-down of a waiting shot and is refused, as is every
    // press of a later slow frame; nothing fires once the first frame's are out.
    Run(200);
    session.sent.clear();
    ClickInThisFrame();
    ClickInThisFrame();
    ClickInThisFrame();
    view->Update(20);
    ClickInThisFrame();
    view->Update(20);
    ClickInThisFrame();
    ClickInThisFrame();
    EXPECT_EQ(view->GetPendingShots(), 2);
    Run(2000);
    EXPECT_EQ(ShotIds(Requests()).size(), 3u);

    // Presses in frames of their own keep the cannon's rate: one that finds
    // it cooling is refused, as it always was, and nothing fires later.
    session.sent.clear();
    ClickInThisFrame();
    view->Update(20);
    ClickInThisFrame();
    Run(1000);
    EXPECT_EQ(ShotIds(Requests()).size(), 1u);
}

// Runs frames and keeps, for each shot sent meanwhile, the angle its request
// carries and the angle its bullet flies at as it leaves.
struct ShotAngles {
    std::vector<int16_t> sent;
    std::vector<float> flown;
};

struct QueueTest : PlayTest {
    // Five clicks at five places that one stalled frame hands over at once.
    void FivePressesInOneFrame()
    {
        for (int i = 0; i < 5; ++i)
            ClickInThisFrame(clan::Point(300 + 150 * i, 150 + 40 * i));
    }
    size_t Shots() const { return ShotIds(Requests()).size(); }
    ShotAngles RunAndWatch(int ms)
    {
        ShotAngles out;
        auto take = [&] {
            size_t n = 0;
            for (const Request& r : Requests()) {
                if (r.id != GameClient::kReqFire || n++ < out.sent.size())
                    continue;
                out.sent.push_back(int16_t(U16At(r.body, 4)));
                float angle = 1000;  // no such bullet
                for (const auto& b : view->GetFishLayer()->GetFreeBullets())
                    if (b->GetId() == U32At(r.body, 0))
                        angle = b->GetAngle();
                out.flown.push_back(angle);
            }
        };
        take();
        for (int t = 0; t < ms; t += 20) {
            view->Update(20);
            take();
        }
        return out;
    }
};

TEST_F(QueueTest, FivePressesOfOneStalledFrameFlyAtTheAnglesOfTheirOwnPresses)
{
    Play(0, -1);
    CoolDown();
    std::vector<float> expected;
    for (int i = 0; i < 5; ++i)
        expected.push_back(view->CannonAngleToward(0, clan::Point(300 + 150 * i, 150 + 40 * i)));
    // The pointer moves on after the last click, in the same frame.
    const clan::Point last(150, 500);
    session.sent.clear();
    FivePressesInOneFrame();
    MoveTo(last);
    const ShotAngles shots = RunAndWatch(2000);
    ASSERT_EQ(shots.sent.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shots.sent[i], int16_t(expected[i]));
        EXPECT_NEAR(shots.flown[i], expected[i], 1e-3);
    }
    EXPECT_NEAR(view->GetOwnCannon()->GetSpriteAngle(), view->CannonAngleToward(0, last), 1e-3)
        << "the barrel is back where the pointer is";
}

// A waiting shot that finds the bet below the table's lowest asks for the
// lowest and still fires at its own press; the bet changes, so it is the last.
TEST_F(QueueTest, AWaitingShotThatRaisesTheBetFliesAtItsOwnPressAndIsTheLast)
{
    options.lowestMultiple = 10;
    options.defaultMultiple = 10;
    Play(0, -1);
    Game(GameClient::kMsgOwnBalance, Balance(0, 5000));
    // The cannon is left at a bet below the table's lowest; the unlock panel is past it.
    Game(GameClient::kMsgCannonChanged, lobbywire::Bytes().U16(0).U16(0));
    ASSERT_EQ(view->GetOwnCannon()->GetLevel(), 0);
    auto* panel = dynamic_cast<UnlockCannonLayer*>(view->get_named_item("unlockcannon_layer"));
    ASSERT_TRUE(panel && panel->IsHigher());
    CoolDown();
    session.sent.clear();
    FivePressesInOneFrame();
    MoveTo(clan::Point(150, 500));
    const ShotAngles shots = RunAndWatch(2000);
    ASSERT_EQ(shots.sent.size(), 2u);
    const float second = view->CannonAngleToward(0, clan::Point(450, 190));
    EXPECT_EQ(shots.sent[1], int16_t(second));
    EXPECT_NEAR(shots.flown[1], second, 1e-3);
}

TEST_F(QueueTest, AShotOfTheQueueThatIsRefusedDropsTheRest)
{
    Play(0, -1);
    Game(GameClient::kMsgOwnBalance, Balance(0, 5000));
    FishLayer* fish = view->GetFishLayer();
    struct Refusal {
        const char* why;
        std::function<void()> refuse, allow;
    } refusals[] = {
        {"no gold", [&] { Game(GameClient::kMsgOwnBalance, Balance(0, 0)); },
         [&] { Game(GameClient::kMsgOwnBalance, Balance(0, 5000)); }},
        {"the version flag", [&] { Game(GameClient::kMsgVersionCheck, lobbywire::Bytes().U8(1)); },
         [&] { Game(GameClient::kMsgVersionCheck, lobbywire::Bytes().U8(0)); }},
        {"the bullet limit",
         [&] {
             for (uint32_t i = 0; i < 20; ++i)
                 fish->AddBullet(0x00F00000 + i, 1, 1, 0, 1000, 0, clan::Pointf(640, 300), -1, true);
         },
         [&] { fish->Clear(); }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.why);
        fish->Clear();
        CoolDown();
        session.sent.clear();
        FivePressesInOneFrame();
        ASSERT_EQ(Shots(), 1u);
        r.refuse();
        Run(300);
        EXPECT_EQ(Shots(), 1u);
        EXPECT_EQ(view->GetPendingShots(), 0);
        r.allow();
        CoolDown();
        // The player's next shot is the only one.
        ClickInThisFrame(sea);
        Run(2000);
        EXPECT_EQ(Shots(), 2u);
    }
}

TEST_F(QueueTest, NoWaitingShotLeavesAfterABetChangeLeavingPlayOrStandingUp)
{
    options.highestMultiple = 500;
    options.defaultMultiple = 10;
    Play(0, -1);
    auto status = [&](uint32_t s) {
        FeedUser(kSelf, {{100, "0"}, {101, "0"}, {103, std::to_string(lobbywire::StatusCode(s))}});
    };
    struct Leave {
        const char* what;
        std::function<void()> happen, after;
    } leaves[] = {
        {"the wheel asks for another bet", [&] { Key(clan::mouse_wheel_up, clan::InputEvent::pressed); }, [] {}},
        {"the server changes the bet",
         [&] {
             const int other = view->GetOwnCannon()->GetLevel() == 1 ? 2 : 1;
             Game(GameClient::kMsgCannonChanged, lobbywire::Bytes().U16(0).U16(uint16_t(other)));
         },
         [] {}},
        {"the player leaves play", [&] { status(GameUser::kSit); }, [&] { status(GameUser::kPlay); }},
        {"the player stands up", [&] { Feed(3, 2, lobbywire::Bytes().U32(kSelf).U16(0).U8(0).U8(0).Str()); },
         [] {}},
    };
    for (const Leave& l : leaves) {
        SCOPED_TRACE(l.what);
        ASSERT_NE(view->GetOwnCannon(), nullptr);
        CoolDown();
        session.sent.clear();
        FivePressesInOneFrame();
        ASSERT_EQ(Shots(), 1u);
        l.happen();
        l.after();
        Run(2000);
        EXPECT_EQ(Shots(), 1u);
        EXPECT_EQ(view->GetPendingShots(), 0);
    }
}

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
