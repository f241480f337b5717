// The table screen: its build, the seat mapping, shooting and bets, and the
// handlers of the fish-game client's signals.
#include "GameViewFixture.h"

#include "clan/ImageView.h"
#include "clan/StringFormat.h"
#include "clan/Utf8.h"
#include "dialogs/Lottery_ani.h"
#include "model/GameRoom.h"
#include "model/GameUser.h"
#include "model/UserChatMsg.h"
#include "support/BuiltLayouts.h"
#include "support/TempDir.h"
#include "ui/ImageButton.h"
#include "ui/TextComponent.h"
#include "view/hud/GetThingsShowTip.h"
#include "view/hud/RuneItem.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

namespace viewtest {
namespace {

using Ids = std::vector<uint16_t>;

// Builds the body of a kMsgOwnBalance message: a leading 32-bit zero, then the bullet count as
// U32, then the gold as U64. For example, OwnBalance(30, 100) gives the 30 bullets and 100 gold
// that AShotIsSentAndChargedByThePayMode starts every case from.
lobbywire::Bytes OwnBalance(uint32_t bullets, int64_t gold)
{
    // The int64 to uint64 cast is modular, so a negative gold keeps its two's-complement bit
    // pattern in the eight bytes rather than being clamped.
    return lobbywire::Bytes().U32(0).U32(bullets).U64(uint64_t(gold));
}

// Wraps a raw body in a ClientPacket and passes it through GameServer::RoomRelay under the given
// sub-id. The out-of-bullets test uses sub 801 for a match definition and 802 for an instance
// record.
ClientPacket RoomMessage(uint16_t sub, const std::string& body)
{
    ClientPacket p;
    p.SetPayload(body);
    return GameServer::RoomRelay(sub, p);
}

// For each of the four skill items, works out where its key cap and its count display land on the
// table. It then checks that every other direct child of the view that could show over them stays
// clear of both rectangles.
TEST_F(GameViewFixture, NothingOnTheTableCoversASkillItemsKeyCapOrCount)
{
    // Real art sizes are needed because the item geometry follows the pictures; without the built
    // art the test stops here instead of comparing empty rectangles.
    sizes = BuiltArtSizes();
    ASSERT_TRUE(sizes.count("rune_item_hot_key_q") && sizes.count("btn_fish_book_open")) << "no built art";
    // Own chair 0 with one other player at chair 1, so the table is in play and every seat's
    // controls have their in-game positions.
    Play(0, 1);
    // What shows over the table: every child of the view but the pop-ups, which
    // cover the table while open, and the layers as wide as the table (the sea,
    // the message strip, the lottery's animation), which draw nothing of their own there.
    const std::vector<std::string> popups = {"fish_book", "btn_fish_book_close", "helplayer", "entergame",
                                             "mall_result_back", "mall_result", "mall_result_yes", "lotterylayer",
                                             "exchangelayer", "setuplayer", "exitwarnlayer", "buy_vip_dlg",
                                             "firstrecharge_dlg", "Yhlb_dlg", "matchrewardlayer", "challengelayer",
                                             "banklayer", "bankpswlayer", "promptlayer", "matchpromptlayer"};
    // Only direct children are scanned, so a skill item nested inside another component would not
    // be counted.
    std::vector<RuneItem*> items;
    for (clan::GUIComponent* k : view->get_child_components())
        if (auto* item = dynamic_cast<RuneItem*>(k))
            items.push_back(item);
    // Exactly four skill items are expected; the loop below relies on each one having a key cap
    // image.
    ASSERT_EQ(items.size(), 4u);
    for (RuneItem* item : items) {
        // A null key cap would make the cap rectangle empty, and then the overlap checks below
        // would prove nothing.
        ASSERT_FALSE(item->GetKeyCap().is_null()) << item->get_id();
        const clan::Point at = item->get_geometry().get_top_left();
        // The cap sits kKeyCapTop below the item's top, with its left edge at the item's
        // horizontal centre minus kKeyCapLeft, all in view coordinates. For example, an item 60
        // wide at x 100 with kKeyCapLeft 10 puts the cap's left at 120.
        const clan::Rect cap(at + clan::Point(item->get_width() / 2 - RuneItem::kKeyCapLeft, RuneItem::kKeyCapTop),
                             item->GetKeyCap().get_size());
        // The count display's geometry is relative to its item, so it is moved by the item's
        // top-left into the view's coordinates before comparing with siblings.
        const clan::Rect count = item->GetCountDisplay()->get_geometry().translated(at);
        for (const auto& whole : {std::make_pair("key cap", cap), std::make_pair("count", count)}) {
            const clan::Rect r = whole.second;
            // Both rectangles must lie inside the 1280 x 734 table area.
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 1280 && r.bottom <= 734) << item->get_id();
            for (clan::GUIComponent* k : view->get_child_components()) {
                const clan::Rect g = k->get_geometry();
                // Three kinds of component are skipped: the item itself, anything 1280 or more
                // wide, and the listed pop-ups. Every other child counts, visible or not.
                if (k == item || g.get_width() >= 1280 ||
                    std::find(popups.begin(), popups.end(), k->get_id()) != popups.end())
                    continue;
                // Hidden ones too: the task button and the unlock hand show during play.
                EXPECT_FALSE(g.is_overlapped(r)) << k->get_id() << " covers the " << whole.first << " of "
                                                 << item->get_id();
            }
        }
    }
}

// The built program's layouts copied to a folder of their own, with the
// lines of some ids left out of the table screen's layout; the program runs
// from there while this lives.
struct TrimmedLayout {
    // The folder the trimmed copy lives in, and which the program runs from, for as long as this
    // object exists.
    TempDir dir;
    // Copies the layouts, drops from view_layer.xml every line that carries one of the given ids,
    // and then points the global settings at a program path inside the copy.
    explicit TrimmedLayout(const std::vector<std::string>& ids)
    {
        // Copies from the built program's Resources folder into bin/Resources under the temporary
        // folder, so the original layouts are never edited.
        CopyBuiltLayouts(BuiltProgram() + "Resources", std::filesystem::path(dir / "bin/Resources"));
        const std::string layout = dir / "bin/Resources/view_layer.xml";
        std::ifstream in(layout);
        std::stringstream kept;
        // Matching includes both quotes, so dropping "cannon3" leaves a line with id="cannon30"
        // alone. Only the line holding the id attribute goes, so each listed element has to fit on
        // one line of the layout.
        for (std::string line; std::getline(in, line);) {
            bool drop = false;
            for (const std::string& id : ids)
                drop = drop || line.find("id=\"" + id + "\"") != std::string::npos;
            if (!drop)
                kept << line << '\n';
        }
        // The input stream is closed before the same file is reopened for writing; the ofstream
        // truncates it and writes back only the kept lines.
        in.close();
        std::ofstream(layout) << kept.str();
        // An empty file named tableclient gives the command line a program path inside the copy,
        // so the settings take bin/ under the temporary folder as the program's folder.
        dir.Write("bin/tableclient", "");
        GetGlobalSettings().ParseCommandLine({dir / "bin/tableclient"}, dir / "bin/tableclient");
    }
    // Puts the built program's path back, so later tests in the same run read the untrimmed
    // layouts again.
    ~TrimmedLayout()
    {
        GetGlobalSettings().ParseCommandLine({BuiltProgram() + "tableclient"}, BuiltProgram() + "tableclient");
    }
};

// --- Build ---------------------------------------------------------------------------

TEST_F(GameViewFixture, TheScreenIsBuiltWithEverySeatWaiting)
{
    // Attaching the session builds the screen from the layout; nothing is played, so every seat
    // should still be waiting.
    view->AttachSession(&session);
    EXPECT_NE(view->GetFishLayer(), nullptr);
    TextComponent* version = TextComponent::get_named_item(view, "game_version");
    EXPECT_EQ(version->get_text(), "1.2.2.0");
    EXPECT_FALSE(version->is_visible());
    // Covers all kSeats seats, including those that are never shown at the table, and checks that
    // none of their cannons or numbers show before anyone sits.
    for (int seat = 0; seat < GameView::kSeats; ++seat) {
        EXPECT_FALSE(view->GetCannon(seat)->is_visible()) << seat;
        EXPECT_FALSE(view->GetTwinCannon(seat)->is_visible()) << seat;
        EXPECT_FALSE(view->GetGoldNumber(seat)->is_visible()) << seat;
        EXPECT_FALSE(view->GetPatchNumber(seat)->is_visible()) << seat;
    }
    // These panels, the caption, the toolbar and the task button all start hidden.
    for (const char* id : {"exchangelayer", "setuplayer", "exitwarnlayer", "caption", "toolbar", "btn_task"})
        EXPECT_FALSE(view->get_named_item(id)->is_visible()) << id;
    // The far seats' cannons point down: their barrels carry half a turn.
    EXPECT_FLOAT_EQ(view->GetCannon(2)->GetAngle(), 180);
    // The near seats keep the unturned barrel.
    EXPECT_FLOAT_EQ(view->GetCannon(0)->GetAngle(), 0);
}

// Checks that a layout without cannon3 stops the build with a clan::Exception whose message names
// the class and the item.
TEST_F(GameViewFixture, AMissingCannonStopsTheBuildWithItsClassName)
{
    // The trimmed layout must be alive while AttachSession runs, because the build reads the
    // layout from the copied folder.
    TrimmedLayout layout({"cannon3"});
    try {
        view->AttachSession(&session);
        // Reached only when the build did not throw.
        FAIL() << "built without cannon3";
    } catch (const clan::Exception& e) {
        EXPECT_EQ(e.get_message(), "Cannot find CannonLayer named item: cannon3");
    }
}

// With the unlock, lottery and mission panels gone from the layout, the messages that normally
// drive those panels must neither fail nor pay rewards through them.
TEST_F(GameViewFixture, WithoutTheOptionalPanelsTheirHandlersDoNothing)
{
    const std::vector<std::string> panels = {"unlockcannon_layer", "lottery_expand_layer", "mission_expand_layer",
                                             "lotterylayer",       "missionlayer",         "ani_lottery"};
    TrimmedLayout layout(panels);
    // The scene's unlock and mission panel steps find no panels.
    Play(0, 1);
    // get_named_item gives nullptr for each dropped id, which is the case the handlers below have
    // to tolerate.
    for (const std::string& id : panels)
        EXPECT_EQ(view->get_named_item(id), nullptr) << id;

    // mission_prompt is not among the dropped ids, so the start notice still appears even though
    // the mission panel is missing.
    Feed(server->MissionStart());
    EXPECT_TRUE(view->get_named_item("mission_prompt")->is_visible()) << "the notice still plays";
    Feed(server->MissionProgress());
    Feed(server->MissionExpand());
    Feed(server->MissionEnd());
    // Level 4 pays automatic fire through the mission panel: none, no reward.
    Game(GameClient::kMsgMissionReward, lobbywire::Bytes().U16(4));
    // Neither automatic fire time nor pending gold for seat 0 is granted when the panel that would
    // pay them is absent.
    EXPECT_EQ(view->GetAutoFireTime(), 0);
    EXPECT_EQ(view->GetPendingGold(0), 0);

    Feed(server->LotteryPoints());
    Game(GameClient::kMsgLotteryPoints, lobbywire::Bytes().U32(0).U32(0));
    // Clicking the expand tab with no lottery panel must do nothing harmful.
    view->OnLotteryExpandClicked(1);
    // Result 3 names a prize, so with the animation in place it would open (see
    // OnlyLotteryResultsThatNameAPrizeAreShown). Here there is no animation, so the lottery is
    // never marked busy.
    Game(GameClient::kMsgLotteryResult, lobbywire::Bytes().U8(3));
    EXPECT_FALSE(view->IsLotteryBusy());

    // An own unlock without its panel still takes the level and pays the reward.
    Game(GameClient::kMsgCannonUnlocked, lobbywire::Bytes().U16(0).U16(2));
    // The cannon level comes from the message itself, and the 2000 reward lands in seat 0's
    // pending gold, with no panel involved.
    EXPECT_EQ(view->GetOwnCannon()->GetLevel(), 2);
    EXPECT_EQ(view->GetPendingGold(0), 2000);
    // This call carries no expectation; the test only requires that it returns normally when the
    // panel is missing.
    view->OnPatchesArrived(0, 3);
}

// --- Seats ------------------------------------------------------------------------------

TEST_F(GameViewFixture, AFarChairSeesTheTableTurned)
{
    // Own chair 3 with another player at chair 1. The own chair must come out at view seat 1, on
    // the near side.
    Play(3, 1);
    EXPECT_EQ(view->GetOwnViewSeat(), 1);
    // Pairs of chair and expected view seat. Chairs 0 to 3 turn by half the table, so chair c
    // shows at (c + 2) % 4; for example own chair 3 shows at seat 1. Chairs 4 and 5 swap places,
    // and chair 7 has no seat (0xFFFF).
    const std::vector<std::pair<uint16_t, uint16_t>> cases = {{0, 2}, {1, 3}, {2, 0}, {3, 1}, {4, 5}, {5, 4}, {7, 0xFFFF}};
    for (const auto& c : cases) {
        EXPECT_EQ(view->ChairToSeat(c.first), c.second) << c.first;
        // The reverse mapping is checked only for chairs that have a seat.
        if (c.second != 0xFFFF) {
            EXPECT_EQ(view->SeatToChair(c.second), c.first) << c.first;
        }
    }
    // For these chairs MapTransform gives the same results as ChairToSeat.
    EXPECT_EQ(view->MapTransform(3), 1);
    EXPECT_EQ(view->MapTransform(0), 2);
    // Points are turned half a turn about the origin: both coordinates change sign.
    EXPECT_EQ(view->MapPoint(clan::Point(10, -5)), clan::Point(-10, 5));
    // The other player at chair 1 shows at seat 3, the own cannon at seat 1.
    EXPECT_TRUE(view->GetCannon(3)->is_visible());
    // The own cannon is the one at the own view seat, not the one at the own chair's number.
    EXPECT_EQ(view->GetOwnCannon(), view->GetCannon(1));
    EXPECT_TRUE(view->get_named_item("btn_auto_fire_1")->is_visible());
    EXPECT_TRUE(view->get_named_item("chatlayer_btn_show_1")->is_visible());
}

TEST_F(GameViewFixture, ANearChairSeesTheTableAsItIs)
{
    // Own chair 4 with no other player. Chairs are not turned, so each chair keeps its number as
    // its seat.
    Play(4, -1);
    for (uint16_t v : {0, 2, 4, 5, 7})
        EXPECT_EQ(view->ChairToSeat(v), v);
    EXPECT_EQ(view->GetOwnViewSeat(), 4);
    // Seat 4 has no cannon on screen, so GetOwnCannon gives nullptr; callers must expect it.
    EXPECT_EQ(view->GetOwnCannon(), nullptr) << "seat 4 is never shown, so it cannot shoot";
}

TEST_F(GameViewFixture, CannonsAimAtThePointer)
{
    // Angles are measured from each cannon's centre. Straight up (negative y) is 0 and straight
    // right is 90, which makes angles grow clockwise on screen.
    Play(0, -1);
    const clan::Point c = view->GetCannon(0)->get_geometry().get_center();
    EXPECT_NEAR(view->CannonAngleToward(0, c + clan::Point(0, -100)), 0, 1e-3);
    EXPECT_NEAR(view->CannonAngleToward(0, c + clan::Point(100, 0)), 90, 1e-3);
    const clan::Point top = view->GetCannon(2)->get_geometry().get_center();
    // Seat 2's barrel already carries half a turn, so pointing straight down reads as 0. Adding
    // 360 and applying fmod folds a result of -0 or 360 into [0, 360) before comparing.
    EXPECT_NEAR(std::fmod(view->CannonAngleToward(2, top + clan::Point(0, 100)) + 360, 360), 0, 1e-3);
    // Seat 7 is beyond the seats, and the answer is 0 instead of an angle.
    EXPECT_EQ(view->CannonAngleToward(7, c), 0);
}

// --- Shooting and bets -----------------------------------------------------------------

struct PayCase {
    // The pay mode put into the scene record for this case.
    uint16_t payMode;
    // Seat 0's bullet number expected after one shot from 30 bullets.
    int bulletsAfter;
    // Seat 0's gold number expected after one shot from 100 gold.
    int goldAfter;
};

// Checks that one click sends exactly one kReqFire carrying the own chair, and that the shot is
// charged according to the table's pay mode.
TEST_F(GameViewFixture, AShotIsSentAndChargedByThePayMode)
{
    // With a bet of 50, pay mode 2 leaves the 30 bullets and takes 50 of the 100 gold. Pay mode 0
    // leaves 0 bullets and 80 gold.
    options.defaultMultiple = 50;
    Play(2, -1);
    // Own chair 2 is turned to seat 0; its bullets carry the chair in the top byte.
    const clan::Point inside(640, 300);
    // Each case resets the balance to 30 bullets and 100 gold, so the charges of the two cases do
    // not add up.
    for (const PayCase& c : {PayCase{2, 30, 50}, PayCase{0, 0, 80}}) {
        options.payMode = c.payMode;
        // A new scene record built from the changed options is how the view learns the pay mode of
        // this case.
        Feed(GameServer(options).SceneRecord());
        Game(GameClient::kMsgOwnBalance, OwnBalance(30, 100));
        CoolDown();
        // Cleared after the cool-down, so that only what the click sends is counted.
        session.sent.clear();
        Click(inside);
        const std::vector<Request> sent = Requests();
        ASSERT_EQ(sent.size(), 1u) << c.payMode;
        EXPECT_EQ(sent[0].id, GameClient::kReqFire);
        // The top byte of the first 32-bit field is the chair (2), even though the own cannon
        // shows at view seat 0.
        EXPECT_EQ(U32At(sent[0].body, 0) >> 24, 2u);
        EXPECT_EQ(view->GetBulletNumber(0)->get_number(), c.bulletsAfter) << c.payMode;
        EXPECT_EQ(view->GetGoldNumber(0)->get_number(), c.goldAfter) << c.payMode;
    }
}

TEST_F(GameViewFixture, AShotThePlayerCannotPayLowersTheBetFirst)
{
    // The table allows bets up to 1000 and starts at 1000, while the player is given only 250 gold
    // and no bullets.
    options.highestMultiple = 1000;
    options.defaultMultiple = 1000;
    Play(0, -1);
    Game(GameClient::kMsgOwnBalance, OwnBalance(0, 250));
    CoolDown();
    // Fire is called directly; the view has to lower the bet before the shot.
    view->Fire();
    // 1000, 800, 500 and 300 cost too much; 200 (level 11) is asked for, and
    // the shot follows it at once: the server applies the two in order.
    ASSERT_EQ(RequestIds(), (Ids{GameClient::kReqCannonMultiple, GameClient::kReqFire}));
    // Level 11 is the one asked for the bet of 200, the highest the 250 gold can pay. The
    // cannon-multiple request comes first, so the server applies it before the shot.
    EXPECT_EQ(U16At(Requests()[0].body, 0), 11);
    // app.fetched records the script paths the view asked the application for; exactly one path is
    // expected.
    EXPECT_EQ(app.fetched, std::vector<std::string>{"tarq4/LackBullet"}) << "the game's script is asked through the application";
    // 250 minus the 200 bet leaves 50 shown at once, before the server answers.
    EXPECT_EQ(view->GetGoldNumber(0)->get_number(), 50);
    session.sent.clear();
    // The server confirming level 11 must not trigger a second shot.
    Game(GameClient::kMsgCannonChanged, lobbywire::Bytes().U16(0).U16(11));
    EXPECT_TRUE(RequestIds().empty()) << "the answer fires nothing";
}

// Checks that each wheel notch sends one cannon-multiple request for the next level within the
// table's limits. Each answer is then confirmed with kMsgCannonChanged, so the next notch starts
// from the level the server set.
TEST_F(GameViewFixture, TheWheelStepsTheBetWithinTheTableLimits)
{
    options.highestMultiple = 500;
    options.defaultMultiple = 200;
    Play(0, -1);
    // Clears the sent list before each notch, so the returned requests belong to that notch alone.
    auto wheel = [this](int id) {
        session.sent.clear();
        Key(id, clan::InputEvent::pressed);
        return Requests();
    };
    // Pairs of wheel direction and expected level. -1 marks a notch that must send nothing,
    // because the bet is already at the highest multiple of 500.
    const std::vector<std::pair<int, int>> steps = {{clan::mouse_wheel_up, 21}, {clan::mouse_wheel_up, 12},
                                                    {clan::mouse_wheel_up, -1}, {clan::mouse_wheel_down, 21}};
    for (const auto& step : steps) {
        const std::vector<Request> sent = wheel(step.first);
        if (step.second < 0) {
            EXPECT_TRUE(sent.empty()) << "no step above the table's highest multiple";
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(U16At(sent[0].body, 0), step.second);
        // Without this confirmation the own cannon would keep its old level, and the next notch
        // would be measured from it.
        Game(GameClient::kMsgCannonChanged, lobbywire::Bytes().U16(0).U16(uint16_t(step.second)));
        EXPECT_EQ(view->GetOwnCannon()->GetLevel(), step.second);
    }
}

TEST_F(GameViewFixture, BulletIdsCarryTheChairAndCountOn)
{
    Play(2, -1);
    // Own chair 2 goes in the top byte of the id, and consecutive ids differ by one. So the second
    // id is the first plus one, and the top byte stays 2.
    const uint32_t first = view->NextBulletId();
    EXPECT_EQ(first >> 24, 2u);
    EXPECT_EQ(view->NextBulletId(), first + 1);
}

// --- Handlers ------------------------------------------------------------------------------

TEST_F(GameViewFixture, ASecondSessionReadyDoesNotRunHandlersTwice)
{
    // Play attaches the game frame once already; attaching it a second time must not register the
    // handlers again.
    Play(0, 1);
    view->AttachGameFrame(client.get());
    const int before = view->GetGoldNumber(1)->get_number();
    // Adds 100 to chair 1's score. Handlers registered twice would show before + 200.
    Game(GameClient::kMsgSeatScoreAdd, lobbywire::Bytes().U16(1).U64(0).U32(100));
    EXPECT_EQ(view->GetGoldNumber(1)->get_number(), before + 100);
}

TEST_F(GameViewFixture, AnOutdatedClientStopsLockFireOnceInsteadOfAskingEveryFrame)
{
    Play(0, -1);
    // Gives the own seat gold, so lock fire has something to shoot with.
    Game(GameClient::kMsgOwnBalance, OwnBalance(0, 1000));
    // Using skill 40811 turns on lock mode, which the assertion confirms before the version check.
    Game(GameClient::kMsgRuneUsed, lobbywire::Bytes().U16(0).U32(40811));
    ASSERT_TRUE(view->GetFishLayer()->GetLockMode());
    // A version check carrying 1 shows one message box; app.boxes counts the boxes the application
    // was asked to show.
    Game(GameClient::kMsgVersionCheck, lobbywire::Bytes().U8(1));
    EXPECT_EQ(app.boxes, 1);
    // 30 frames of 20 ms. If lock fire were still on, each frame would try to fire and could show
    // another box.
    for (int i = 0; i < 30; ++i)
        view->Update(20);
    EXPECT_EQ(app.boxes, 1) << "lock fire stopped instead of a box per frame";
    EXPECT_FALSE(view->GetFishLayer()->GetLockMode());
    // A manual press still explains itself with a second box, while nothing is fired.
    view->FirePress(nullptr);
    EXPECT_EQ(app.boxes, 2) << "a press still says why nothing fires";
    for (uint16_t id : RequestIds())
        EXPECT_NE(id, GameClient::kReqFire);
}

TEST_F(GameViewFixture, CatchesFlyCoinsThatLandInTheGold)
{
    Play(0, 1);
    const int gold = view->GetGoldNumber(1)->get_number();
    lobbywire::Bytes catchBody;
    // Chair 1 catches a fish worth 300; the other fields are left at fixed values that the test
    // does not check.
    catchBody.U16(1).U32(0).U32(300).U32(3).U16(0);
    Game(GameClient::kMsgCatchFish, catchBody);
    // The catch goes into pending gold first; the shown gold changes only when coins land.
    EXPECT_EQ(view->GetPendingGold(1), 300);
    EXPECT_EQ(view->GetGoldNumber(1)->get_number(), gold) << "the coins are still flying";
    // Landing coins move their amount from pending to shown: 200 of the 300.
    view->OnCoinsArrived(1, 200, 0, false);
    EXPECT_EQ(view->GetGoldNumber(1)->get_number(), gold + 200);
    // 500 lands, but only 100 is still pending, so the shown gold rises by 100, to gold + 300, and
    // nothing stays pending.
    view->OnCoinsArrived(1, 500, 0, false);
    EXPECT_EQ(view->GetGoldNumber(1)->get_number(), gold + 300) << "never more than was pending";
    EXPECT_EQ(view->GetPendingGold(1), 0);
}

// Checks that handlers given chairs or seats outside the four shown ones neither show anything at
// the four seats nor add tips.
TEST_F(GameViewFixture, SeatsOutsideTheTableAreIgnored)
{
    // The other player sits at chair 4, which the table screen never shows.
    Play(0, 4);
    // 2002 is the user id the fixture gives the other player.
    GameUser* other = session.GetRoom()->FindUser(2002);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(view->GetCannon(4)->is_visible());
    UserChatMsg line;
    line.sender = other;
    // Both a plain line and an emoticon name are tried; neither may show a bubble at any of the
    // table's seats.
    for (const char* text : {"hi", "emoticon_1"}) {
        line.text = text;
        view->OnChatMessage(&line);
    }
    for (int seat = 0; seat < GameView::kTableSeats; ++seat)
        EXPECT_FALSE(view->GetChatView(seat)->is_visible()) << seat;
    // Only chairs 4 and 5 carry a rank, and neither has a rank marker at the table.
    const uint16_t ranks[6] = {0, 0, 0, 0, 1, 2};
    view->OnMissionRanks(ranks);
    for (int seat = 0; seat < GameView::kTableSeats; ++seat)
        EXPECT_FALSE(view->get_named_item(clan::string_format("mission_rank_%1", seat))->is_visible()) << seat;

    // Seats 4 and 5 keep their numbers but get no seat tips; beyond 5 nothing at all.
    const size_t tips = view->GetTips()->GetCount();
    view->OnCoinsArrived(4, 100, 0, false);
    view->OnPatchesArrived(5, 5);
    view->OnCrystalArrived(4, 5);
    view->OnCoinsArrived(6, 100, 0, true);
    view->OnPatchesArrived(9, 5);
    view->OnCrystalArrived(0xFFFF, 5);
    view->OnRuneCountAdd(7, 40810, 1);
    EXPECT_EQ(view->GetTips()->GetCount(), tips);
    // Messages naming chairs 9, 6 and 7 carry no expectation; the test only requires that they are
    // handled without failing.
    Game(GameClient::kMsgCannonChanged, lobbywire::Bytes().U16(9).U16(3));
    Game(GameClient::kMsgLockTarget, lobbywire::Bytes().U16(6).U32(1));
    Game(GameClient::kMsgUserFire, lobbywire::Bytes().U16(7).U32(1).U16(0).U64(10).U32(0));

    // Leaving chair 4 touches no seat marker of the four.
    Feed(3, 2, lobbywire::Bytes().U32(2002).U16(0).U8(0).U8(0).Str());
    // The wait markers of seats 1 to 3 stay as they were.
    for (int seat = 1; seat < GameView::kTableSeats; ++seat)
        EXPECT_TRUE(view->get_named_item(clan::string_format("wait_for_player_%1", seat))->is_visible()) << seat;
}

TEST_F(GameViewFixture, OnlyLotteryResultsThatNameAPrizeAreShown)
{
    Play(0, 1);
    auto* animation = dynamic_cast<Lottery_ani*>(view->get_named_item("ani_lottery"));
    ASSERT_NE(animation, nullptr);
    // 250 names no prize: the lottery is not busy and the animation does not start.
    view->OnLotteryResult(250);
    EXPECT_FALSE(view->IsLotteryBusy());
    EXPECT_FALSE(animation->IsOpening()) << "no prize: nothing to open";
    // 3 names a prize, so the animation opens.
    view->OnLotteryResult(3);
    EXPECT_TRUE(animation->IsOpening());
}

// Checks that OnSeatOutOfBullets is given chairs: only the own chair (2) sends the match notice,
// and only once per arming.
TEST_F(GameViewFixture, TheOutOfBulletsNoticeComparesChairsNotSeats)
{
    // Own chair 2 shows at view seat 0, in a challenge match's running instance.
    Play(2, 1, GameRoom::kTypeMatch, [this] {
        // Match 7 with its numbers as the helper takes them, then a running instance, then field
        // 125 on the own user. All of this goes in while Play is still running, before the screen
        // slides in.
        Feed(RoomMessage(801, MatchDefinition(7, 4, 2, 4)));
        Feed(RoomMessage(802, InstanceRecord(0, 3, 1, 0, 0)));
        FeedUser(kSelf, {{125, "3"}});
    });
    ASSERT_NE(view->GetMatch(), nullptr);
    ASSERT_NE(Self()->GetMatchInstance(), nullptr);
    // The frames of the slide-in already told the server once; a balance with
    // bullets arms the notice again, and the seat's score leaves none.
    EXPECT_FALSE(view->IsOutOfBulletsNoticeArmed());
    // A balance with 5 bullets arms the notice again after the slide-in used it.
    Game(GameClient::kMsgOwnBalance, OwnBalance(5, 100));
    EXPECT_TRUE(view->IsOutOfBulletsNoticeArmed());
    // Setting chair 2's score leaves the own side with no bullets, which the assertion confirms
    // before the notice is tried.
    Game(GameClient::kMsgSeatScoreSet, lobbywire::Bytes().U16(2).U64(100));
    ASSERT_EQ(view->GetOwnBullets(), 0);
    session.sent.clear();

    // The fish layer names chairs: 0 is another player's chair here.
    view->OnSeatOutOfBullets(0);
    EXPECT_TRUE(RequestIds().empty());
    // The own chair sends two requests, in this order: the match notice, then the match value.
    view->OnSeatOutOfBullets(2);
    EXPECT_EQ(RequestIds(), (Ids{GameClient::kReqMatchNotify, GameClient::kReqMatchValue}));
    session.sent.clear();
    // The notice was disarmed by the first send, so a repeat sends nothing until a balance with
    // bullets arms it again.
    view->OnSeatOutOfBullets(2);
    EXPECT_TRUE(RequestIds().empty()) << "once, until bullets arm it again";
}

// --- Chat -------------------------------------------------------------------------------------

TEST_F(GameViewFixture, ChatLinesShowAsBubblesOrEmoticonsAtTheSendersSeat)
{
    // The other player sits at chair 3, which for own chair 0 is also view seat 3, on the far
    // side.
    Play(0, 3);
    GameUser* other = session.GetRoom()->FindUser(2002);
    UserChatMsg line;
    line.sender = other;
    line.text = "你好";
    view->OnChatMessage(&line);
    clan::ImageView* bubble = view->GetChatView(3);
    ASSERT_TRUE(bubble->is_visible());
    const clan::Point anchor = view->GetCannon(3)->get_geometry().get_center();
    // On a far seat the bubble's top edge is 100 pixels below the cannon's centre.
    EXPECT_EQ(bubble->get_geometry().top, anchor.y + 100) << "a far seat's bubble hangs below it";
    EXPECT_TRUE(view->GetChatText(3)->is_visible());
    EXPECT_EQ(view->GetChatText(3)->get_text(), "你好");

    // No emoticons are loaded: any index names none.
    line.text = "emoticon_5";
    // With no emoticons loaded, emoticon_5 gives the bubble no sprite, and the text is hidden
    // instead of showing the name.
    view->OnChatMessage(&line);
    EXPECT_TRUE(bubble->get_sprite().is_null());
    EXPECT_FALSE(view->GetChatText(3)->is_visible());
    // A negative index is also handled as naming no emoticon.
    line.text = "emoticon_-3";
    view->OnChatMessage(&line);
    EXPECT_TRUE(bubble->get_sprite().is_null());

    // A private line shows nothing; a bubble goes after five seconds.
    bubble->set_visible(false);
    line.receiver = Self();
    view->OnChatMessage(&line);
    EXPECT_FALSE(bubble->is_visible());
    line.receiver = nullptr;
    line.text = "hi";
    view->OnChatMessage(&line);
    // 250 frames of 20 ms make 5000 ms, and the bubble is still up. One more frame reaches 5020 ms
    // and hides it.
    for (int i = 0; i < 250; ++i)
        view->Update(20);
    EXPECT_TRUE(bubble->is_visible());
    view->Update(20);
    EXPECT_FALSE(bubble->is_visible());
}

TEST_F(GameViewFixture, ChatTextBreaksBetweenCharactersNeverIntoEmptyLines)
{
    // A font of size 22; each Chinese character below is three bytes in UTF-8.
    clan::Font font(canvas, "黑体", 22);
    const std::string text = "一二三四五六七八九十";
    // The width of one character, used as the unit for the widths tried.
    const int one = font.get_text_size(canvas, "一").width;
    // The widths tried: 1 (narrower than any character), exactly one character, three and a half
    // characters, and a hundred characters.
    for (int width : {1, one, 3 * one + one / 2, 100 * one}) {
        const std::string wrapped = GameView::WrapChatText(text, font, canvas, width);
        std::string joined;
        std::istringstream lines(wrapped);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_FALSE(line.empty()) << width;
            // A line may be wider than the width only if it is one character (three bytes): a
            // character that fits nowhere still gets its own line.
            EXPECT_TRUE(font.get_text_size(canvas, line).width <= width || line.size() == 3) << width << ": " << line;
            joined += line;
        }
        // Joining the lines without separators must give back the text, so no character is
        // dropped, duplicated or split between its bytes.
        EXPECT_EQ(joined, text) << "every character kept, whole";
    }
    // Three and a half characters' width holds three per line, so ten characters wrap as 3, 3, 3
    // and 1.
    EXPECT_EQ(GameView::WrapChatText(text, font, canvas, 3 * one + one / 2), "一二三\n四五六\n七八九\n十");
}

TEST_F(GameViewFixture, ChatTextWrapsLatinWordsAtSpacesAndCutsWhatTheBubbleCannotHold)
{
    clan::Font font(canvas, "黑体", 22);
    auto width = [&](const std::string& s) { return font.get_text_size(canvas, s).width; };
    auto lines = [](const std::string& wrapped) {
        std::vector<std::string> out;
        std::istringstream in(wrapped);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    };
    const std::string said = "we caught a golden shark and two turtles near the reef tonight, come and join us";
    // Widths from a two-word phrase up to one pixel less than the whole line, so every case needs
    // at least two lines.
    for (int w : {width("golden shark"), width("we caught a golden"), width(said) / 3, width(said) - 1}) {
        const std::vector<std::string> got = lines(GameView::WrapChatText(said, font, canvas, w));
        EXPECT_GE(got.size(), 2u) << w;
        std::string words;
        for (const std::string& line : got) {
            EXPECT_LE(width(line), w) << line;
            // Breaks fall at spaces, and the space is eaten: no line starts or ends with one.
            EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ') << "[" << line << "]";
            // Joining the lines with one space each must give back the text, which means every
            // break replaced exactly one space.
            words += (words.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(words, said) << "every word whole, one space between, at " << w;
    }
    // A word longer than the line is broken where the line is full.
    const std::string longWord = "go " + std::string(40, 'x') + " now";
    // Forty x's cannot fit a line as wide as "go" plus eight x's, so the word has to be broken.
    const std::vector<std::string> got = lines(GameView::WrapChatText(longWord, font, canvas, width("go xxxxxxxx")));
    ASSERT_GE(got.size(), 3u);
    // The long word is not pushed down to a fresh line; it starts on the first line, right after
    // "go ".
    EXPECT_EQ(got[0].substr(0, 4), "go x") << "the long word starts on the line it began";
    // Chinese between the words breaks anywhere; the words stay whole.
    const std::vector<std::string> mixed =
        lines(GameView::WrapChatText("今天我们去reef钓鱼fishing好不好", font, canvas, width("今天我们去re")));
    // Any line that holds "ree" must hold the whole of "reef": the Latin word was not split even
    // though the Chinese around it may break anywhere.
    for (const std::string& line : mixed)
        EXPECT_TRUE(line.find("ree") == std::string::npos || line.find("reef") != std::string::npos) << line;

    // Three lines at most: the third one ends with "…" and still fits.
    const int w = width("we caught a golden");
    // The same text and width, limited to three lines.
    const std::vector<std::string> cut = lines(GameView::WrapChatText(said, font, canvas, w, 3));
    ASSERT_EQ(cut.size(), 3u);
    // The first two lines are the same as without the limit; only the third is cut.
    EXPECT_EQ(cut[0] + " " + cut[1], lines(GameView::WrapChatText(said, font, canvas, w))[0] + " " +
                                          lines(GameView::WrapChatText(said, font, canvas, w))[1]);
    // "…" is three bytes in UTF-8, hence the last three bytes are compared.
    EXPECT_EQ(cut[2].substr(cut[2].size() - 3), "…");
    EXPECT_LE(width(cut[2]), w);
    EXPECT_EQ(GameView::WrapChatText("short", font, canvas, w, 3), "short") << "what fits is not cut";
    // "\r" counts as a typed line break; the fourth line does not fit, so the third ends with "…".
    EXPECT_EQ(GameView::WrapChatText("a\rb\rc\rd", font, canvas, w, 3), "a\nb\nc…") << "typed breaks count too";

    // The line is as wide as `measure` in the font; maxLines 0 cuts nothing.
    const std::string wide = "a line far wider than any of these";
    // Each row gives a reason, the text, a string whose width sets the line width, a line limit (0
    // for none) and the expected output.
    const struct {
        const char* why;
        std::string said;
        std::string measure;
        int maxLines;
        std::string shown;
    } cases[] = {
        {"a C1 control inside a word", "fi\xC2\x85sh", wide, 0, "fish"},
        {"C1 controls at a word's ends", "\xC2\x80go\xC2\x9F fish", wide, 0, "go fish"},
        {"a C1 control between Chinese", "你\xC2\x90好", wide, 0, "你好"},
        {"a word with a C1 control wraps whole", "go fi\xC2\x9Fshing", "fishing", 0, "go\nfishing"},
        {"a word with a C0 control is one word", "mm ii\x01ii", "mm ii", 0, "mm\niiii"},
        {"a word with DEL is one word", "mm ii\x7Fii", "mm ii", 0, "mm\niiii"},
        {"leading spaces give way to a word that fits", "   fishing", "fishing", 0, "fishing"},
        {"so do spaces after a typed break", "go\r   fishing", "fishing", 0, "go\nfishing"},
        {"spaces that fit stay", "  go", wide, 0, "  go"},
        {"spaces wider than the line leave no blank line", "        一", "一", 0, "一"},
        {"a typed break at the end cuts nothing", "a\rb\rc\r", wide, 3, "a\nb\nc"},
        {"nor do blank lines at the end", "a\rb\rc\r\n  \r", wide, 3, "a\nb\nc"},
        {"a blank line before more text is cut", "a\rb\rc\r\rd", wide, 3, "a\nb\nc…"},
        {"a space that falls at a wrap cuts nothing", "aaa bbb ", "aaa bbb", 1, "aaa bbb"},
        {"nor makes an empty line", "aaa bbb ", "aaa bbb", 0, "aaa bbb"},
        {"spaces before a typed break are dropped like those at a wrap", "ab  \rcd", wide, 0, "ab\ncd"},
    };
    // What the rows rely on in any font.
    ASSERT_LT(width("go "), width("fishing"));
    // The rows below rely on these width relations, which the font used has to satisfy for the
    // expected outputs to hold.
    ASSERT_LT(width("iiii"), width("mm ii"));
    ASSERT_GT(width("        "), width("一"));
    for (const auto& c : cases)
        EXPECT_EQ(GameView::WrapChatText(c.said, font, canvas, width(c.measure), c.maxLines), c.shown) << c.why;
}

TEST_F(GameViewFixture, ALongChatLineWrapsInsideItsBubbleAndDrawsNoBreakAsAGlyph)
{
    // The other player at chair 3 chats, so the bubble is at view seat 3.
    Play(0, 3);
    UserChatMsg line;
    line.sender = session.GetRoom()->FindUser(2002);
    // Wider than the bubble (260 pixels) in one line, with the chat edit's "\r" breaks and stray controls.
    const std::string said[] = {"你好abc今天的鱼很多hello我们一起打大鲨鱼吧123",
                                "第一行first\r第二行second很长很长很长很长\r\n\t第三行\x7f",
                                "我们去fi\xC2\x85shing钓鱼\xC2\x9F好不好tonight很长很长很长很长"};
    for (const std::string& text : said) {
        line.text = text;
        view->OnChatMessage(&line);
        const clan::Rect bubble = view->GetChatView(3)->get_geometry();
        const clan::Rect shown = view->GetChatText(3)->get_geometry();
        // The text area must lie within the bubble horizontally.
        EXPECT_GE(shown.left, bubble.left) << text;
        EXPECT_LE(shown.right, bubble.right) << text;

        // Drawing is recorded from a cleared list, so only this render's text runs are looked at.
        canvas.clear_records();
        manager.render();
        std::string drawn;
        int runs = 0;
        for (const clan::DrawRecord& r : canvas.records_of_kind(clan::DrawRecord::text_run)) {
            // Runs clipped to exactly the chat text's rectangle are taken as the bubble's.
            if (!r.clipped || r.clip != shown)
                continue;  // not the bubble's
            ++runs;
            // No C0 control or DEL byte may reach a drawn run.
            for (unsigned char c : r.text)
                EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "a control character drawn as a glyph in: " << r.text;
            // A 0xC2 byte followed by a byte below 0xA0 is the UTF-8 form of a C1 control (U+0080
            // to U+009F), and none may be drawn.
            for (size_t k = 0; k + 1 < r.text.size(); ++k)
                EXPECT_FALSE(r.text[k] == '\xC2' && static_cast<unsigned char>(r.text[k + 1]) < 0xA0)
                    << "a C1 control drawn as a glyph in: " << r.text;
            drawn += r.text;
        }
        // Each text is too wide for the bubble, so it must come out as at least three drawn lines.
        EXPECT_GE(runs, 3) << "longer than the bubble: wrapped into lines";
        for (const clan::DrawRecord& r : canvas.records_of_kind(clan::DrawRecord::text_run))
            if (r.clipped && r.clip == shown) {
                EXPECT_LE(r.dest.right, float(bubble.right)) << r.text;
            }
        std::string kept;
        // Builds the text that should be drawn: each C1 pair is skipped as a whole, and C0 bytes
        // and DEL are dropped, which removes the tab and the line breaks too.
        for (size_t k = 0; k < text.size(); ++k) {
            const unsigned char c = static_cast<unsigned char>(text[k]);
            if (c == 0xC2 && k + 1 < text.size() && static_cast<unsigned char>(text[k + 1]) < 0xA0)
                ++k;
            else if (c >= 0x20 && c != 0x7F)
                kept += text[k];
        }
        // The drawn runs joined must equal that filtered text, so wrapping dropped nothing besides
        // controls and breaks.
        EXPECT_EQ(drawn, kept) << "every character drawn once, in order";
    }
}

// Words of a Latin line, as the bubble may show them.
std::vector<std::string> Words(const std::string& text)
{
    // Splits on any whitespace, so repeated spaces give no empty words.
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

TEST_F(GameViewFixture, LongChatLinesFromOtherSeatsDrawOnlyInsideTheirBubbles)
{
    // Real art sizes are needed because the bubble's size comes from its pictures.
    sizes = BuiltArtSizes();
    ASSERT_TRUE(sizes.count("chatlayer_showtext_back_0")) << "no built art";
    Play(0, 1);
    // A third user, 3003, sits at chair 3 on the far side.
    Seat(3003, 3, "far");
    std::string latin;
    // Cycles fish, swimming and tonight until the text is at least 120 bytes. It is then cut to
    // exactly 120, which may end in the middle of a word.
    for (int i = 0; latin.size() < 120; ++i)
        latin += std::string(latin.empty() ? "" : " ") + (i % 3 == 0 ? "fish" : i % 3 == 1 ? "swimming" : "tonight");
    latin.resize(120);
    std::string chinese;
    for (int i = 0; i < 60; ++i)
        chinese += i % 2 ? "鱼" : "海";
    // Sixty characters, 180 bytes.
    ASSERT_EQ(clan::utf8_length(chinese), 60);
    // Chair 1 sits on the near side (bubble above it), chair 3 on the far side (below it).
    const struct {
        uint32_t sender;
        int seat;
        std::string text;
    } cases[] = {{2002, 1, latin}, {3003, 3, latin}, {2002, 1, chinese}, {3003, 3, chinese}};
    for (const auto& c : cases) {
        UserChatMsg line;
        line.sender = session.GetRoom()->FindUser(c.sender);
        line.text = c.text;
        view->OnChatMessage(&line);
        ASSERT_TRUE(view->GetChatView(c.seat)->is_visible());
        const clan::Rect bubble = view->GetChatView(c.seat)->get_geometry();
        const clan::Rect shown = view->GetChatText(c.seat)->get_geometry();

        canvas.clear_records();
        manager.render();
        std::vector<std::string> drawn;
        for (const clan::DrawRecord& r : canvas.records_of_kind(clan::DrawRecord::text_run)) {
            if (!r.clipped || r.clip != shown)
                continue;  // not the bubble's
            drawn.push_back(r.text);
            // Every run must lie fully inside the bubble's rectangle, on all four sides.
            EXPECT_TRUE(r.dest.left >= float(bubble.left) && r.dest.top >= float(bubble.top) &&
                        r.dest.right <= float(bubble.right) && r.dest.bottom <= float(bubble.bottom))
                << c.seat << ": \"" << r.text << "\" at " << r.dest.left << "," << r.dest.top << " - " << r.dest.right
                << "," << r.dest.bottom << " outside the bubble " << bubble.left << "," << bubble.top << " - "
                << bubble.right << "," << bubble.bottom;
        }
        // The text is too long for one line, so at least two runs are expected.
        ASSERT_GE(drawn.size(), 2u) << c.seat;
        const std::string& last = drawn.back();
        // The bubble holds less than the text, so its last line ends in the three-byte "…".
        EXPECT_TRUE(last.size() >= 3 && last.compare(last.size() - 3, 3, "…") == 0)
            << "the cut line says so: " << last;
        // The whole-word check applies only to the Latin text; Chinese may break anywhere.
        if (c.text != latin)
            continue;
        // Whole words on every line; only the cut end of the last may be part of one.
        const std::vector<std::string> said = Words(c.text);
        for (size_t k = 0; k < drawn.size(); ++k) {
            // The ellipsis is removed from the last line before it is split into words.
            std::vector<std::string> words = Words(k + 1 == drawn.size() ? last.substr(0, last.size() - 3) : drawn[k]);
            for (size_t j = 0; j < words.size(); ++j) {
                // Only the last word of the last line may be a piece of a word, since that is
                // where the text was cut.
                const bool cutEnd = k + 1 == drawn.size() && j + 1 == words.size();
                const bool whole = std::find(said.begin(), said.end(), words[j]) != said.end();
                EXPECT_TRUE(whole || cutEnd) << "a word broken in the middle: " << words[j] << " in " << drawn[k];
            }
        }
    }
}

TEST(GameViewText, MarkupIsStrippedFromSystemMessages)
{
    // Pairs of input and expected output. A tag is removed with its brackets, a lone "<" or ">"
    // stays, and text that is only a tag or empty gives an empty string.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"the <b>big</b> fish", "the big fish"},
        {"a > b", "a > b"},
        {"open < end", "open < end"},
        {"<x>", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameView::StripMarkup(c.first), c.second) << c.first;
}

TEST_F(GameViewFixture, EveryShownTitleButtonIsWholeAndApart)
{
    // The title-bar pictures: four 26 x 22 states side by side.
    for (const char* name : {"frame_btn_close", "frame_btn_min", "frame_btn_max", "frame_btn_restore",
                             "frame_btn_help", "frame_btn_setup", "btn_enable_snd", "btn_disable_snd"})
        sizes[name] = clan::Size(104, 22);
    view->AttachSession(&session);
    // The title bar's own buttons are the view's children (dialogs have "btn_close"s of their own).
    std::vector<std::pair<std::string, clan::Rect>> shown;
    for (const char* id :
         {"btn_close", "btn_min", "btn_max", "btn_restore", "btn_help", "btn_setup", "btn_enable_snd"}) {
        clan::GUIComponent* c = nullptr;
        // Only direct children are searched, so dialogs' own btn_close items are not picked up.
        // When two children share an id, the last one wins.
        for (clan::GUIComponent* k : view->get_child_components())
            if (k->get_id() == id)
                c = k;
        ASSERT_NE(c, nullptr) << id;
        if (c->is_visible())
            shown.emplace_back(id, c->get_geometry());
    }
    std::vector<std::string> ids;
    for (const auto& s : shown)
        ids.push_back(s.first);
    // Only close, minimize and sound-on show, and in this order, which the placement checks below
    // rely on.
    EXPECT_EQ(ids, (std::vector<std::string>{"btn_close", "btn_min", "btn_enable_snd"}));
    for (size_t i = 0; i < shown.size(); ++i) {
        const clan::Rect& r = shown[i].second;
        // One state wide: a button showing the whole 104-pixel picture would fail here.
        EXPECT_EQ(r.get_width(), 26) << shown[i].first;
        // Each button must be inside the table's width and the 30-pixel title strip.
        EXPECT_TRUE(r.left >= 0 && r.right <= 1280 && r.top >= 0 && r.bottom <= 30) << shown[i].first;
        for (size_t k = i + 1; k < shown.size(); ++k)
            EXPECT_FALSE(r.is_overlapped(shown[k].second)) << shown[i].first << " " << shown[k].first;
    }
    // Close is the right-most, minimize right next to it.
    EXPECT_GE(shown[0].second.right, 1270);
    EXPECT_LE(shown[0].second.left - shown[1].second.right, 4);
}

TEST_F(GameViewFixture, TheFishBookShowsTheCardOfTheBossTheTablesSceneNamesFirst)
{
    sizes = BuiltArtSizes();
    ASSERT_TRUE(sizes.count("fish_book_boss_0")) << "no built art";
    // The stand-in's scene, as the run plays it.
    Play();
    // The book's open button must be showing at the table for the click below to make sense.
    auto* open = ImageButton::get_named_item(view, "btn_fish_book_open");
    ASSERT_TRUE(open->is_visible());
    // Invoking the click callback directly opens the book without needing pointer input.
    open->func_clicked.invoke();
    clan::GUIComponent* book = view->get_named_item("fish_book");
    ASSERT_TRUE(book->is_visible());
    canvas.clear_records();
    manager.render();
    // Only drawings of the fish_book_boss_0 texture are collected.
    const std::vector<clan::DrawRecord> cards = canvas.records_of_texture("fish_book_boss_0");
    ASSERT_EQ(cards.size(), 1u) << "the boss card in the book";
    // The card is drawn at its art size, 42 pixels right and 62 down from the book's top-left.
    const clan::Point at = book->get_geometry().get_top_left() + clan::Point(42, 62);
    EXPECT_EQ(cards[0].dest, clan::Rectf(clan::Rect(at, sizes["fish_book_boss_0"])));
    // The other boss cards must not be drawn at all.
    for (const char* other : {"fish_book_boss_1", "fish_book_boss_2"})
        EXPECT_TRUE(canvas.records_of_texture(other).empty()) << other;
}

// The own side's automatic-fire tip, allowance count-down and buy-VIP tip
// share one place: nothing else drawn over it, and clear of their button.
void ExpectAutomaticFireTipsWhole(GameViewFixture& f, int chair)
{
    // Real art sizes are needed because the tips' geometry follows their pictures.
    f.sizes = BuiltArtSizes();
    ASSERT_TRUE(f.sizes.count("auto_fire_tip") && f.sizes.count("chatlayer_btn_show_0")) << "no built art";
    f.Play(chair, -1);
    // The own side's suffix is _0 when the own view seat is 0 and _1 for any other seat.
    const std::string side = f.view->GetOwnViewSeat() == 0 ? "_0" : "_1";
    const std::vector<std::string> place = {"auto_fire_tip" + side, "auto_fire_timer" + side, "buy_vip_tip" + side};
    const std::vector<std::string> button = {"btn_auto_fire" + side, "effect_auto_fire" + side};
    auto in = [](const std::vector<std::string>& ids, const std::string& id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    std::vector<clan::GUIComponent*> children;
    for (clan::GUIComponent* k : f.view->get_child_components())
        children.push_back(k);
    for (const std::string& id : place) {
        // children.size() marks "not found", which the assertion below turns into a failure.
        size_t at = children.size();
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i]->get_id() == id)
                at = i;
        ASSERT_LT(at, children.size()) << id;
        const clan::Rect r = children[at]->get_geometry();
        // Each place must lie inside the 1280 x 734 table area.
        EXPECT_TRUE(r.left >= 0 && r.right <= 1280 && r.top >= 0 && r.bottom <= 734) << id;
        for (size_t i = 0; i < children.size(); ++i) {
            const std::string kid = children[i]->get_id();
            if (i == at || in(place, kid))
                continue;
            // A later child is drawn over this one, but only if it is visible. The other members
            // of the shared place are skipped because they take turns there.
            const bool drawnOver = i > at && children[i]->is_visible();
            // The button and its effect are checked whatever their visibility or order, so the
            // tips never lie over the button.
            if ((drawnOver || in(button, kid)) && r.is_overlapped(children[i]->get_geometry()))
                ADD_FAILURE() << id << " lies under " << kid;
        }
    }
    // After Play the own side's automatic-fire tip is the one shown.
    EXPECT_TRUE(f.view->get_named_item("auto_fire_tip" + side)->is_visible());
}

TEST_F(GameViewFixture, TheAutomaticFireTipsOfSeatZeroLieWholeBesideTheirButton)
{
    // Chair 0 with no other player: the own side is view seat 0.
    ExpectAutomaticFireTipsWhole(*this, 0);
    EXPECT_EQ(view->GetOwnViewSeat(), 0);
}

TEST_F(GameViewFixture, TheAutomaticFireTipsOfSeatOneLieWholeBesideTheirButton)
{
    // Chair 3 turns to view seat 1, so the _1 set of tips is checked.
    ExpectAutomaticFireTipsWhole(*this, 3);
    EXPECT_EQ(view->GetOwnViewSeat(), 1);
}

TEST_F(GameViewFixture, TheSlidOutUnlockPanelLeavesTheTableToTheShots)
{
    sizes = BuiltArtSizes();
    ASSERT_TRUE(sizes.count("unlockcannon_back")) << "no built art";
    // A player who has unlocked the bet of 10 so far: the panel is theirs.
    Play(0, -1, 1, [this] { FeedUser(kSelf, {{128, "10"}}); });
    // Long enough for any slide-in to end, collapse and slide out again.
    for (int i = 0; i < 250; ++i)
        view->Update(20);
    clan::GUIComponent* panel = view->get_named_item("unlockcannon_layer");
    clan::GUIComponent* tab = view->get_named_item("btn_expand");
    ASSERT_TRUE(panel && tab);
    ASSERT_TRUE(panel->is_visible() && tab->is_visible());
    // The panel answers clicks in this area of its own while an unlock is ready;
    // slid out, whatever of it is still on the table lies under the tab.
    const clan::Rect area = clan::Rect(80, 0, 282, 84).translated(panel->get_geometry().get_top_left());
    // Clipped to the 1280 x 734 table, so only the part still on screen is compared with the tab.
    const clan::Rect onTable = clan::Rect(std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, 1280),
                                          std::min(area.bottom, 734));
    // Nothing is checked when none of the area is left on the table.
    if (onTable.left < onTable.right && onTable.top < onTable.bottom) {
        const clan::Rect t = tab->get_geometry();
        EXPECT_TRUE(onTable.left >= t.left && onTable.right <= t.right && onTable.top >= t.top &&
                    onTable.bottom <= t.bottom)
            << "click area on the table " << onTable.left << "," << onTable.top << " - " << onTable.right << ","
            << onTable.bottom;
    }
}

} // namespace
} // namespace viewtest
