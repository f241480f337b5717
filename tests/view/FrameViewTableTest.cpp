// Seats of the own table and the table's notices: who sits where, kicks,
// leaving, dissolving, complaints and addresses from the server.
#include "ViewFixture.h"

#include "app/TestApp.h"
#include "support/Until.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

namespace viewtest {
namespace {

// Tests the own table's seats and the notices the frame view turns into prompts or system
// messages. SitDown seats the own user at chair 2 and three others at chairs 0, 3 and 4, with
// chair 4 only watching. It shows the own chair at view seat 1, so chair c lands on seat (c + 5) %
// 6: chair 0 on seat 5, chair 3 on seat 2. Most tests then feed room messages and compare the
// recorded prompt calls or systemMessages. The last test sends web addresses through a shell
// opener named in TC_SHELL_OPENER and through a recording app.
struct TableTest : ViewFixture {
    // Own chair 2 shown at view seat 1: chair c sits at seat (c + 5) % 6.
    void SitDown(uint32_t rule = 0, uint16_t type = 1)
    {
        BuildScreen();
        EnterRoom(type, 2, rule);
        Seat(2001, 0, "alice");
        Seat(2002, 3, "bob");
        // The watcher has a chair but takes no seat.
        Seat(2003, 4, "carol", GameUser::kLookon);
        // The own view seat is set before attach, so the rotation holds when the table is wired.
        view->SetOwnViewSeat(1);
        AttachFrame();
        // The calls made while attaching are thrown away.
        layers.Take();
    }
    std::vector<uint32_t> SeatIds() const
    {
        std::vector<uint32_t> ids;
        // An empty seat shows as 0 in the list.
        for (GameUser* u : view->GetSeatUsers())
            ids.push_back(u ? u->GetId() : 0);
        return ids;
    }
};

TEST_F(TableTest, ChairsMapToSeatsAroundTheOwnSeat)
{
    BuildScreen();
    EXPECT_EQ(view->ChairToSeat(0), FrameView::kNoSeat) << "no table yet";
    EXPECT_EQ(view->SeatToChair(0), FrameView::kNoSeat);
    SitDown();
    for (uint16_t chair = 0; chair < 6; ++chair) {
        EXPECT_EQ(view->ChairToSeat(chair), (chair + 5) % 6);
        // Mapping back gives the chair again, so the two maps are inverse for all six chairs.
        EXPECT_EQ(view->SeatToChair(view->ChairToSeat(chair)), chair);
    }
    EXPECT_EQ(SeatIds(), (std::vector<uint32_t>{0, kSelf, 2002, 0, 0, 2001})) << "the watcher has no seat";
}

TEST_F(TableTest, UsersTakeAndLeaveTheirSeats)
{
    SitDown();
    // Chair 5 lands on seat (5 + 5) % 6 = 4.
    Seat(2004, 5, "dave");
    EXPECT_EQ(SeatIds(), (std::vector<uint32_t>{0, kSelf, 2002, 0, 2004, 2001}));
    Leave(2002);
    EXPECT_EQ(SeatIds(), (std::vector<uint32_t>{0, kSelf, 0, 0, 2004, 2001}));
    EXPECT_EQ(User(2002), nullptr) << "the session let the user go after the seat was cleared";
    Leave(2003);  // a watcher leaving empties no seat
    EXPECT_EQ(SeatIds(), (std::vector<uint32_t>{0, kSelf, 0, 0, 2004, 2001}));

    // Index 6 is one past the last seat.
    view->SetSeatUser(6, User(2001));
    view->SetSeatUser(0, nullptr);
    Seat(2005, 1, "eve", GameUser::kLookon);
    view->SetSeatUser(0, User(2005));
    EXPECT_EQ(SeatIds()[0], 0u) << "no seat beyond the chairs, none for a watcher";
}

TEST_F(TableTest, TheOwnUserLeavingEmptiesEverySeatBeforeTheOthersAreFreed)
{
    SitDown();
    // When the own user leaves, the whole table goes: every seat, the own seat and the table
    // itself.
    Leave(kSelf);
    EXPECT_EQ(User(2001), nullptr) << "the session forgot the other users";
    EXPECT_EQ(SeatIds(), (std::vector<uint32_t>(6, 0)));
    EXPECT_EQ(view->GetOwnViewSeat(), FrameView::kNoSeat);
    EXPECT_EQ(view->GetOwnTable(), nullptr);
}

TEST_F(TableTest, TheTableIsWiredOnceHoweverOftenTheSessionIsReady)
{
    SitDown();
    // A second attach of the same frame and a repeated init-finished must not wire the table
    // again; if they did, the single 402 below would prompt more than once.
    view->AttachGameFrame(frame.get());
    Feed(4, 1, "");  // the lobby says "init finished" again
    view->AttachGameFrame(frame.get());
    FeedRoom(402, Bytes().U8(2).Str());
    EXPECT_EQ(layers.Take(), (Lines{"promptlayer Show(GM解散游戏,-1)"})) << "one prompt, not three";
    // Attaching null keeps the current frame.
    view->AttachGameFrame(nullptr);
    EXPECT_EQ(view->GetGameFrame(), frame.get());
}

TEST_F(TableTest, KicksAreToldToWhomTheyConcern)
{
    SitDown();
    FeedRoom(400, Bytes().U32(kSelf).U32(2001).Str());  // the own user kicks alice
    FeedRoom(400, Bytes().U32(2002).U32(2001).Str());   // bob kicks alice
    FeedRoom(401, Bytes().U32(0).U32(2002).Str());      // the GM sends bob away
    EXPECT_TRUE(layers.Take().empty()) << "other users' kicks make no prompt";
    EXPECT_EQ(view->systemMessages, (Lines{"0 0 alice 被您踢出了桌子", "0 0 alice 被 bob 请离了桌子",
                                           "0 0 bob 被GM请离了桌子"}));
    // When the own user is the target, the kicker's name or the GM goes into a prompt instead of a
    // system message.
    FeedRoom(400, Bytes().U32(2002).U32(kSelf).Str());
    FeedRoom(401, Bytes().U32(0).U32(kSelf).Str());
    EXPECT_EQ(layers.Take(), (Lines{"promptlayer Show(您被bob踢出了桌子,-1)", "promptlayer Show(您被GM请离了桌子,-1)"}));
}

TEST_F(TableTest, LeaveReasonsSpeakOfTheRoomsScore)
{
    const struct {
        uint16_t roomType;
        uint32_t rule;
        uint8_t reason;
        const char* text;  // null: no prompt
    } cases[] = {
        {2, 0, 1, "您的金蛋少于房间最小限制,自动离开桌子."},
        {0, 0, 2, "您的积分超出房间最大限制,自动离开桌子."},
        {3, 0, 1, "您的欢乐豆少于房间最小限制,自动离开桌子."},
        {5, 0, 1, "少于房间最小限制,自动离开桌子."},
        {2, 0, 3, "游戏币锁定失败,请确定是否在其他地方使用游戏币."},
        {2, 0, 4, "有用户离开,本桌解散."},
        {1, 0, 5, "您已打满规定局数,自动离开桌子."},
        {1, 0x1000, 5, nullptr},
        {1, 0, 6, "您的局数少于房间最小限制,自动离开桌子."},
        {1, 0, 7, "您的局数超过房间最大限制,自动离开桌子."},
        {2, 0, 8, "您的积分少于桌子最小限制,自动离开桌子."},
        {1, 0, 9, "您的积分超出桌子最小限制,自动离开桌子."},
        {1, 0, 12, "您失去了游戏权限,自动离开桌子."},
        {1, 0, 10, "您被系统要求离开桌子."},
        {1, 0, 0, "您被系统要求离开桌子."},
        {1, 0, 200, "您被系统要求离开桌子."},
    };
    // Each case builds its own session, view and frame, because the room type and rule come from
    // the room record that starts a session. Room type changes the wording of reasons 1 and 2,
    // rule 0x1000 silences reason 5, and reasons 10, 0 and unknown ones such as 200 share one
    // text.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.reason));
        RecordingSession fresh;
        auto* v = new TestView(&manager, clan::Rect(0, 0, 1280, 734));
        v->AttachSession(&fresh);
        v->create_components(LayoutPath());
        v->CreateLayout();
        lobbywire::RoomRecord r;
        r.selfId = kSelf;
        r.table = 0;
        r.roomType = c.roomType;
        r.rule = c.rule;
        ClientPacket room = lobbywire::Packet(2, 1, r.Body());
        fresh.HandlePacket(room);
        ClientPacket me = lobbywire::Packet(3, 1, lobbywire::UserRecord(kSelf, {{100, "0"}, {101, "0"}, {103, "5"}}));
        fresh.HandlePacket(me);
        GameFrame f(fresh);
        v->AttachGameFrame(&f);
        layers.Take();
        // The leave notice is relayed as 403, with the reason as its only byte.
        ClientPacket notice = lobbywire::Packet(1, 2, lobbywire::Relay(101, 403, Bytes().U8(c.reason).Str()));
        fresh.HandlePacket(notice);
        EXPECT_EQ(layers.Take(), c.text ? Lines{std::string("promptlayer Show(") + c.text + ",-1)"} : Lines{});
        delete v;
    }
}

TEST_F(TableTest, DissolvesAndComplaints)
{
    SitDown();
    // Reasons 1 to 3 have their own texts, while 0 and 9 give an empty prompt; the complaint
    // replies 0 and 4 give two different texts.
    for (uint8_t reason : {1, 2, 3, 0, 9})
        FeedRoom(402, Bytes().U8(reason).Str());
    FeedRoom(2001, Bytes().U32(0).Str());
    FeedRoom(2001, Bytes().U32(4).Str());
    EXPECT_EQ(layers.Take(), (Lines{"promptlayer Show(所有玩家同意,游戏解散,-1)", "promptlayer Show(GM解散游戏,-1)",
                                    "promptlayer Show(系统解散游戏,-1)", "promptlayer Show(,-1)",
                                    "promptlayer Show(,-1)", "promptlayer Show(投诉成功,-1)",
                                    "promptlayer Show(投诉失败,-1)"}));
}

TEST_F(TableTest, SystemMessagesOfTheTableKeepTheLowByteOfTheirType)
{
    SitDown();
    ClientPacket p(0, GameFrame::kTableMainId, GameFrame::kTableSystemMessage);
    ByteArchive ar(p);
    // The type 0x305 is kept only as its low byte, so the message starts with 5.
    ar.WriteU32(0x305).WriteU32(9);
    WriteCompactString("维护通知", ar);
    frame->DispatchTableMessage(p);
    EXPECT_EQ(view->systemMessages, (Lines{"5 0 维护通知"}));
}

TEST_F(TableTest, OnlyWebAddressesFromTheServerReachTheDesktop)
{
    const std::string opened = dir / "opened.txt";
    // The opener appends its first argument to opened.txt, so each desktop open leaves one line.
    const std::string opener = WriteFile("opener.sh", "#!/bin/sh\necho \"$1\" >> '" + opened + "'\n");
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    setenv("TC_SHELL_OPENER", opener.c_str(), 1);

    // The recording app overrides OpenWebWindow to store the address and size.
    struct Recorder : TestApp {
        Lines web;
        void OpenWebWindow(const std::string& url, int w, int h) override
        {
            web.push_back(clan::string_format("%1 %2x%3", url, w, h));
        }
    } app;
    SitDown();
    // In mode 2, only the http and https addresses, in any letter case, reach the opener; file,
    // javascript, ftp and an address starting with a dash are dropped.
    for (const char* url : {"https://shop.example/pay?x=1", "HTTP://news.example/", "file:///etc/passwd",
                            "javascript:alert(1)", "-hidden", "ftp://host/x"})
        FeedRoom(2002, Bytes().String(url).U32(2).Str());
    // Mode 1 opens a web window instead, at 0 by 0.
    FeedRoom(2002, Bytes().String("https://help.example/").U32(1).Str());
    unsetenv("TC_SHELL_OPENER");

    // The openers run on their own: wait (bounded) until both have written.
    std::multiset<std::string> got;
    testsupport::Until(
        [&] {
            // The whole file is re-read on each poll, so got always matches its current contents.
            got.clear();
            std::ifstream in(opened);
            for (std::string line; std::getline(in, line);)
                got.insert(line);
            return got.size() >= 2;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(20));
    // A multiset, because the two openers may finish in either order.
    EXPECT_EQ(got, (std::multiset<std::string>{"https://shop.example/pay?x=1", "HTTP://news.example/"}));
    EXPECT_EQ(app.web, (Lines{"https://help.example/ 0x0"})) << "other modes open a web window";
}

} // namespace
} // namespace viewtest
