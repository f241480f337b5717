// The frame's own part: title text, title bar buttons and dragging, the
// frame pictures, the layout's lookups and the per-frame update.
#include "ViewFixture.h"

#include "clan/Exception.h"
#include "ui/ImageButton.h"
#include "view/hud/SysmsgLayer.h"

namespace viewtest {
namespace {

using TitleTest = ViewFixture;

TEST_F(TitleTest, TheTitleNamesTheRoomAndTheTableOfASeatedPlayer)
{
    view->AttachSession(&session);
    EXPECT_EQ(view->GetTitleText(), "") << "no room yet";
    const struct {
        uint32_t rule;
        int chair;  // -1: the own user stays free
        const char* title;
    } cases[] = {
        {0, 3, "room - 第 1 桌"},
        {0, -1, "room"},
        {0x4000, 3, "room"},
        {0x1000, 3, "room"},
        {0x2000, 3, "room - 第 1 桌"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        RecordingSession fresh;
        TestView* v = new TestView(&manager, clan::Rect(0, 0, 1280, 734));
        v->AttachSession(&fresh);
        lobbywire::RoomRecord r;
        r.selfId = kSelf;
        r.table = 0;
        r.roomId = kRoomId;
        r.name = "room";
        r.rule = c.rule;
        ClientPacket p = lobbywire::Packet(2, 1, r.Body());
        fresh.HandlePacket(p);
        if (c.chair >= 0) {
            ClientPacket u = lobbywire::Packet(3, 1, lobbywire::UserRecord(kSelf, {{100, "0"}, {101, "3"}, {103, "5"}}));
            fresh.HandlePacket(u);
        }
        EXPECT_EQ(v->GetTitleText(), c.title);
        delete v;
    }
}

// The 48x48 icon is scaled to 24x24 at (2, 2). The title starts at x 40 and is clipped to a
// 24-pixel-high band from y 6 to 30 that reaches the right edge of the 1280-wide view.
TEST_F(TitleTest, TheTitleIsDrawnBesideTheIconInTheThemesFont)
{
    images["game_icon"] = clan::Size(48, 48);
    BuildScreen();
    EnterRoom();
    // Clearing the records first means only this one render's draws are checked.
    canvas.clear_records();
    manager.render();
    const auto icon = canvas.records_of_texture("game_icon");
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].dest, clan::Rectf(2, 2, 26, 26)) << "scaled into its box";
    const auto texts = canvas.records_of_kind(clan::DrawRecord::text_run);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "room - 第 1 桌");
    EXPECT_FLOAT_EQ(texts[0].dest.left, 40);
    EXPECT_TRUE(texts[0].clipped);
    EXPECT_EQ(texts[0].clip, clan::Rect(40, 6, 1280, 30));
}

// Worked numbers for a 100x40 frame. The 8-wide top tiles step from the top-left corner's width
// (10) through 74. The next tile would cross the top-right corner at 100 - 14 = 86, so the last
// tile is set at 86 - 8 = 78 and overlaps the one before. The 7-high left tiles run 6, 13, 20, 27,
// then end at 28 above the bottom-left corner at 35.
TEST_F(TitleTest, EdgesAreTiledBetweenTheCornersAndEndWhereTheNextCornerBegins)
{
    images["frame_tl"] = clan::Size(10, 6);
    images["frame_tm"] = clan::Size(8, 6);
    images["frame_tr"] = clan::Size(14, 6);
    images["frame_l"] = clan::Size(4, 7);
    images["frame_bl"] = clan::Size(10, 5);
    // A small view keeps the tile lists short; it is deleted at the end so it stops drawing into
    // later renders.
    auto* small = new TestView(&manager, clan::Rect(0, 0, 100, 40));
    small->AttachSession(&session);
    canvas.clear_records();
    manager.render();
    std::vector<float> xs;
    for (const auto& r : canvas.records_of_texture("frame_tm"))
        xs.push_back(r.dest.left);
    EXPECT_EQ(xs, (std::vector<float>{10, 18, 26, 34, 42, 50, 58, 66, 74, 78}));
    std::vector<float> ys;
    for (const auto& r : canvas.records_of_texture("frame_l"))
        ys.push_back(r.dest.top);
    // From below the top-left corner (6) to 40 - 5 - 7 = 28.
    EXPECT_EQ(ys, (std::vector<float>{6, 13, 20, 27, 28}));
    EXPECT_EQ(canvas.records_of_texture("frame_tr").at(0).dest.left, 86);
    EXPECT_EQ(canvas.records_of_texture("frame_bl").at(0).dest.top, 35);
    // "frame_r" is never put into the image list above, so this checks that a missing picture is
    // skipped without error.
    EXPECT_TRUE(canvas.records_of_texture("frame_r").empty()) << "a picture the list lacks is not drawn";
    delete small;
}

// Only a left press at y 30 or above starts a drag. Once dragging, each move shifts the window by
// how far the pointer has moved since the press. From (100, 50) with the cursor at (700, 80), a
// cursor at (715, 75) gives (115, 45).
TEST_F(TitleTest, TheTopThirtyPixelsDragTheWindow)
{
    BuildScreen();
    auto send = [this](clan::InputEvent::Type type, clan::Point at, int id = clan::mouse_left) {
        clan::GUIMessage msg;
        msg.type = clan::GUIMessage::input;
        msg.input_event.type = type;
        msg.input_event.device = clan::InputEvent::pointer;
        msg.input_event.id = id;
        msg.input_event.mouse_pos = at;
        view->process_message(msg);
        return msg.is_consumed();
    };
    // y 31 is one pixel below the strip: the press is consumed but starts no drag.
    EXPECT_TRUE(send(clan::InputEvent::pressed, {600, 31}));
    EXPECT_FALSE(view->IsDragging());
    // A right press inside the strip is consumed but does not drag either.
    EXPECT_TRUE(send(clan::InputEvent::pressed, {600, 10}, clan::mouse_right));
    EXPECT_FALSE(view->IsDragging());

    window.cursor = {700, 80};
    EXPECT_TRUE(send(clan::InputEvent::pressed, {600, 30}));
    EXPECT_TRUE(view->IsDragging());
    EXPECT_TRUE(view->has_mouse_capture());
    EXPECT_TRUE(send(clan::InputEvent::pointer_moved, {600, 30}));
    EXPECT_EQ(window.position, clan::Point(100, 50)) << "the cursor did not move";
    window.cursor = {715, 75};
    send(clan::InputEvent::pointer_moved, {615, 25});
    EXPECT_EQ(window.position, clan::Point(115, 45));
    window.cursor = {705, 95};
    send(clan::InputEvent::pointer_moved, {605, 45});
    EXPECT_EQ(window.position, clan::Point(105, 65));
    // Releasing ends the drag and frees the capture, so the later move leaves the window where it
    // is.
    EXPECT_TRUE(send(clan::InputEvent::released, {605, 45}));
    EXPECT_FALSE(view->IsDragging());
    EXPECT_FALSE(view->has_mouse_capture());
    window.cursor = {0, 0};
    send(clan::InputEvent::pointer_moved, {0, 0});
    EXPECT_EQ(window.position, clan::Point(105, 65));
}

// Only close, minimize, maximize and restore reach the window; help and setup record nothing
// there. The layout packs the buttons from the right edge, 20 pixels apart at y 5. Maximize and
// restore share one place, and a gap opens between minimize (1215) and setup (1095).
TEST_F(TitleTest, TitleButtonsAskTheWindowAndSitAtTheRight)
{
    BuildScreen();
    EXPECT_FALSE(Visible("btn_restore"));
    EXPECT_TRUE(Visible("btn_help"));
    EXPECT_TRUE(Visible("btn_setup"));
    EXPECT_FALSE(Visible("btn_exit_match"));
    EXPECT_FALSE(Visible("btn_next_match"));
    for (const char* id : {"btn_close", "btn_min", "btn_max", "btn_restore", "btn_help", "btn_setup"})
        ImageButton::get_named_item(view, id)->func_clicked.invoke();
    EXPECT_EQ(window.calls, (Lines{"close", "minimize", "maximize", "restore"}));

    view->LayoutTitleButtons();
    const struct {
        const char* id;
        int x;
    } places[] = {{"btn_close", 1255}, {"btn_max", 1235}, {"btn_restore", 1235},
                  {"btn_min", 1215},   {"btn_setup", 1095}, {"btn_help", 1075}};
    for (const auto& p : places)
        EXPECT_EQ(view->get_named_item(p.id)->get_geometry().get_top_left(), clan::Point(p.x, 5)) << p.id;

    // Shutdown takes only the six title buttons out of the tree.
    view->Shutdown();
    for (const char* id : {"btn_close", "btn_min", "btn_max", "btn_restore", "btn_help", "btn_setup"})
        EXPECT_EQ(view->get_named_item(id), nullptr) << id;
    EXPECT_NE(view->get_named_item("btn_exit_match"), nullptr) << "the rest stays with the tree";
}

// Each case deletes the one layout line holding the given text, then expects CreateLayout to throw
// a clan::Exception naming both the expected type and the id. A leading quote pins the match to
// the start of a name, so "promptlayer" cannot hit the matchpromptlayer line.
TEST_F(TitleTest, AMissingPartOfTheLayoutNamesWhatWasLookedFor)
{
    const struct {
        const char* line;  // taken out of the layout
        const char* error;
    } cases[] = {
        {"btn_close", "Cannot find ImageButton named item: btn_close"},
        {"btn_next_match", "Cannot find ImageButton named item: btn_next_match"},
        {"\"banklayer", "Cannot find BankLayer named item: banklayer"},
        {"bankpswlayer", "Cannot find BankPswLayer named item: bankpswlayer"},
        {"matchinfolayer", "Cannot find MatchInfoLayer named item: matchinfolayer"},
        {"matchrewardlayer", "Cannot find MatchRewardLayer named item: matchrewardlayer"},
        {"challengelayer", "Cannot find ChallengeLayer named item: challengelayer"},
        {"\"promptlayer", "Cannot find PromptLayer named item: promptlayer"},
        {"matchpromptlayer", "Cannot find PromptLayer named item: matchpromptlayer"},
        {"sysmsglayer", "Cannot find SysmsgLayer named item: sysmsglayer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string layout = FrameLayout();
        const size_t at = layout.find(c.line);
        ASSERT_NE(at, std::string::npos);
        // The erase runs from the newline before the match up to the newline after it, removing
        // the whole line once.
        const size_t start = layout.rfind('\n', at), end = layout.find('\n', at);
        layout.erase(start, end - start);
        auto* v = new TestView(&manager, clan::Rect(0, 0, 1280, 734));
        v->create_components(WriteFile("partial.xml", layout));
        try {
            v->CreateLayout();
            ADD_FAILURE() << "built";
        } catch (const clan::Exception& e) {
            EXPECT_EQ(e.get_message(), c.error);
        }
        delete v;
    }
}

// Once a session is attached, a second AttachSession call changes nothing. Packets handled by the
// other session, even a room record and a relay, never reach the layers, while the same relay fed
// through the first session does.
TEST_F(TitleTest, ASecondSessionIsIgnored)
{
    BuildScreen();
    EnterRoom();
    AttachFrame();
    RecordingSession other;
    view->AttachSession(&other);
    EXPECT_EQ(view->GetSession(), &session);
    lobbywire::RoomRecord r;
    r.selfId = kSelf;
    r.roomId = 99;
    ClientPacket room = lobbywire::Packet(2, 1, r.Body());
    other.HandlePacket(room);
    ClientPacket p = lobbywire::Packet(1, 2, lobbywire::Relay(101, 702, Bytes().U32(0).U32(0).Str()));
    other.HandlePacket(p);
    EXPECT_TRUE(layers.Take().empty()) << "nothing of the other session reaches the view";
    FeedRoom(702, Bytes().U32(0).U32(0).Str());
    EXPECT_EQ(layers.Take(), (Lines{"promptlayer Show(取款成功,-1)"}));
}

// The cron pattern fires at second zero of each minute. Setting the clock to 10:16:00 and updating
// by 1100 runs it once; the following 16-millisecond update stays in that second and does not fire
// again.
TEST_F(TitleTest, EachFrameRunsTheSystemMessagesTheCronTimersAndTheActions)
{
    WriteScript("Room12", "fired = 0\nRegisterCronTimerFunc('0 * * * * ?', function() fired = fired + 1 end)");
    BuildScreen();
    EnterRoom();
    AttachFrame();
    // The script has already run by the time AttachFrame returns, but the timer has not fired yet.
    ASSERT_EQ(Lua("fired"), "0") << "the room's package ran when the table was attached";

    auto* sysmsg = SysmsgLayer::get_named_item(view, "sysmsglayer");
    sysmsg->AddMessage("公告");
    const float y = sysmsg->GetMessages().front().y;
    now = Local(2015, 3, 10, 10, 16, 0);
    view->Update(1100);
    EXPECT_EQ(Lua("fired"), "1");
    // A smaller y means the system message scrolled upward during the update.
    EXPECT_LT(sysmsg->GetMessages().front().y, y) << "the message moved on";
    view->Update(16);
    EXPECT_EQ(Lua("fired"), "1");

    // A hidden strip is left alone by the frame view.
    sysmsg->set_visible(false);
    const float held = sysmsg->GetMessages().front().y;
    view->Update(500);
    EXPECT_EQ(sysmsg->GetMessages().front().y, held);
}

} // namespace
} // namespace viewtest
