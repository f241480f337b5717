// Whose a player's input on the table is: a press is the sea's, to shoot and
// to hold fire, only where nothing of the table but the sea lies under it; a
// key is the table's only while no text field has the keyboard focus. Input
// goes in as the window hands it over: through the GUI manager, which routes
// it to the component under the pointer or with the focus.
#include "GameViewFixture.h"

#include "clan/LineEdit.h"
#include "clan/TextEdit.h"
#include "dialogs/DialogResources.h"
#include "dialogs/SlidingPanel.h"
#include "view/GameChatWindow.h"
#include "view/hud/GetThingsShowTip.h"
#include "view/hud/RuneItem.h"

#include <fstream>
#include <ostream>

namespace viewtest {
namespace {

// The chat window beside the table, counting what the table's keys ask of it.
struct ChatCounts {
    int sends = 0;
    int emoticons = 0;
};
class CountingChat : public GameChatWindow {
public:
    explicit CountingChat(ChatCounts& counts) : counts_(counts) {}
    void SetAnchor(int, int) override {}
    void Init() override {}
    void SetDraggable(bool) override {}
    void SetCaptionHeight(int) override {}
    int GetHeight() const override { return 160; }
    void SetGameClient(GameIpcSession*) override {}
    void SetVisible(bool visible, bool) override { visible_ = visible; }
    bool IsVisible() const override { return visible_; }
    void Center() override {}
    void Update(int) override {}
    int GetEmoticonCount() const override { return 8; }
    void SendEmoticon(int) override { ++counts_.emoticons; }
    void OnSend() override { ++counts_.sends; }

private:
    ChatCounts& counts_;
    bool visible_ = false;
};

// The size a built PNG picture states in its header; empty when unreadable.
clan::Size PngSize(const std::string& file)
{
    std::ifstream in(BuiltProgram() + "Resources/" + file, std::ios::binary);
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h))
        return clan::Size();
    auto be = [&](int at) { return int(h[at]) << 24 | int(h[at + 1]) << 16 | int(h[at + 2]) << 8 | int(h[at + 3]); };
    return clan::Size(be(16), be(20));
}

// The table with the built art's sizes, the own player at chair 0.
struct InputTest : GameViewFixture {
    // Open sea, clear of everything the table shows: 250 pixels above the own cannon.
    const clan::Point openSea{400, 412};
    ChatCounts chat;

    DialogResources programDialogs = GetDialogResources();

    InputTest()
    {
        GetGameChatWindowMaker() = [this] { return std::make_unique<CountingChat>(chat); };
        // The side panels' pictures, at their built sizes.
        DialogResources dialogs = programDialogs;
        dialogs.image = [this](const std::string& name) {
            auto it = sizes.find(name);
            return it == sizes.end() ? clan::Image()
                                     : clan::Image(clan::Texture2D(clan::PixelBuffer(it->second.width, it->second.height), name));
        };
        SetDialogResources(dialogs);
    }
    ~InputTest() override
    {
        GetGameChatWindowMaker() = GameChatWindowMaker();
        SetDialogResources(programDialogs);
    }

    void Start()
    {
        sizes = BuiltArtSizes();
        // The book's list names only its file.
        sizes["fish_book"] = PngSize("gameview/fish_book.png");
        ASSERT_TRUE(sizes.count("btn_fish_book_open") && sizes["fish_book"].width > 0) << "no built art";
        Play();
        CoolDown();
        session.sent.clear();
    }
    clan::GUIComponent* Item(const std::string& id)
    {
        clan::GUIComponent* c = view->get_named_item(id);
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    // A place inside a component, from its top left; the view's coordinates.
    clan::Point Inside(const std::string& id, const clan::Point& offset)
    {
        clan::GUIComponent* c = Item(id);
        return c ? c->component_to_window_coords(offset) : clan::Point();
    }
    clan::Point Centre(const std::string& id)
    {
        clan::GUIComponent* c = Item(id);
        return c ? c->component_to_window_coords(clan::Point(c->get_width() / 2, c->get_height() / 2)) : clan::Point();
    }

    void Pointer(clan::InputEvent::Type type, const clan::Point& at)
    {
        // The window's own place moves with a drag; the pointer's on the screen is the view's.
        window.cursor = at;
        clan::InputEvent e;
        e.device = clan::InputEvent::pointer;
        e.type = type;
        e.id = type == clan::InputEvent::pointer_moved ? clan::keycode_unknown : clan::mouse_left;
        e.mouse_pos = at;
        manager.deliver_input(e);
    }
    void Keyboard(int id, clan::InputEvent::Type type, bool alt)
    {
        clan::InputEvent e;
        e.device = clan::InputEvent::keyboard;
        e.type = type;
        e.id = id;
        e.alt = alt;
        manager.deliver_input(e);
    }
    void Stroke(int id, bool alt = false)
    {
        Keyboard(id, clan::InputEvent::pressed, alt);
        Keyboard(id, clan::InputEvent::released, alt);
    }
    // Frames of 20 ms, with the actions that slide panels as the main loop runs them.
    void Run(int ms)
    {
        for (int t = 0; t < ms; t += 20) {
            ActionManager::update(20);
            view->Update(20);
        }
    }
    size_t Sent(uint16_t request) const
    {
        size_t n = 0;
        for (const Request& r : Requests())
            n += r.id == request;
        return n;
    }
};

// --- Presses ---------------------------------------------------------------------------

struct PressRow {
    const char* name;
    std::function<void(InputTest&)> show;               // puts it on the table
    std::function<clan::Point(InputTest&)> at;          // where the press begins
    std::function<clan::Point(InputTest&)> to;          // where the pointer goes while held
    bool sea;                                           // the sea's press: a shot, then held fire
};
void PrintTo(const PressRow& row, std::ostream* os) { *os << row.name; }

struct SeaPressTest : InputTest, ::testing::WithParamInterface<PressRow> {};

std::function<clan::Point(InputTest&)> CentreOf(const char* id)
{
    return [id](InputTest& t) { return t.Centre(id); };
}
std::function<clan::Point(InputTest&)> InsideOf(const char* id, clan::Point offset)
{
    return [id, offset](InputTest& t) { return t.Inside(id, offset); };
}
clan::Point OpenSea(InputTest& t) { return t.openSea; }
void Nothing(InputTest&) {}
void OpenFishBook(InputTest& t)
{
    // Its button, as a player opens it.
    t.Pointer(clan::InputEvent::pressed, t.Centre("btn_fish_book_open"));
    t.Pointer(clan::InputEvent::released, t.Centre("btn_fish_book_open"));
    ASSERT_TRUE(t.Item("fish_book")->is_visible());
}

// A side panel slid out by its tab (a count that came in may have done it already).
std::function<void(InputTest&)> Expand(const char* panel, const char* tab)
{
    return [panel, tab](InputTest& t) {
        auto* sliding = dynamic_cast<SlidingPanel*>(t.Item(panel));
        ASSERT_NE(sliding, nullptr);
        if (!sliding->IsExpanded()) {
            t.Pointer(clan::InputEvent::pressed, t.Centre(tab));
            t.Pointer(clan::InputEvent::released, t.Centre(tab));
        }
        t.Run(600);
        ASSERT_TRUE(sliding->IsExpanded());
    };
}

// The held press lasts 600 ms, three cool-downs: a press of the sea's fires
// then and at each of them.
const size_t kHeldShots = 4;

// Where the press begins decides, not where the pointer is while it is held.
const std::vector<PressRow> kPressRows = {
    {"TheOpenSea", Nothing, OpenSea, [](InputTest&) { return clan::Point(800, 300); }, true},
    {"TheSeaWhileThePointerGoesOverTheOpenFishBook", OpenFishBook, [](InputTest&) { return clan::Point(1100, 450); },
     CentreOf("fish_book"), true},
    {"TheOwnCannonWhichTakesNoPress", Nothing, CentreOf("cannon0"), OpenSea, true},
    {"AGoldPileWhichTakesNoPress", Nothing, InsideOf("goldshowlayer0", {20, 20}), OpenSea, true},
    {"ATipOverTheSea",
     [](InputTest& t) {
         static const std::vector<GetThingsShowTip::Step> stay{{GetThingsShowTip::Step::kWait, 5000}};
         auto* tip = new GetThingsShowTip::Thing(t.view, 0, 0, 500);
         tip->set_id("tip");
         t.view->GetTips()->ShowThing({tip, t.openSea, &stay, 4});
     },
     CentreOf("tip"), OpenSea, true},
    {"TheHereFlagOverTheSea", [](InputTest& t) { t.view->ShowHereFlag(); }, CentreOf("imhere_flag"), OpenSea, true},
    {"TheTitleStripWhileItDragsTheWindow", Nothing, [](InputTest&) { return clan::Point(600, 12); },
     [](InputTest&) { return clan::Point(700, 14); }, false},
    {"ABetButton", Nothing, CentreOf("btn_descreasecannon0"), OpenSea, false},
    {"TheTopFrame", Nothing, CentreOf("topframe"), OpenSea, false},
    {"TheOwnGold", Nothing, CentreOf("fishgold0"), OpenSea, false},
    {"TheOwnNameplate", Nothing, CentreOf("nicknameback0"), OpenSea, false},
    {"TheOwnScorePanel", Nothing, InsideOf("scoreback0", {190, 60}), OpenSea, false},
    {"AnEmptySeatsMarker", Nothing, CentreOf("wait_for_player_3"), OpenSea, false},
    {"ACardOfTheOpenFishBook", OpenFishBook, InsideOf("fish_book", {90, 200}), OpenSea, false},
    {"TheBossCardOfTheOpenFishBook", OpenFishBook, InsideOf("fish_book", {160, 110}), OpenSea, false},
    {"TheTitleOfTheOpenFishBook", OpenFishBook, InsideOf("fish_book", {320, 30}), OpenSea, false},
    {"TheEmptyHalfOfTheOpenFishBook", OpenFishBook, InsideOf("fish_book", {560, 80}), OpenSea, false},
    {"TheTreasureBoxCountingDown", Nothing, CentreOf("treasurebox"), OpenSea, false},
    {"ASkillItemWithoutCharges", Nothing, CentreOf("rune_frozen"), OpenSea, false},
    {"TheMissionTabsNumber", Nothing, CentreOf("mission_ex_btn_num"), OpenSea, false},
    {"TheOpenLotteryPanel", Expand("lottery_expand_layer", "btn_lottery_expand"), CentreOf("lottery_expand_layer"), OpenSea, false},
    {"TheOpenMissionPanel", Expand("mission_expand_layer", "mission_ex_btn_expand"), CentreOf("mission_expand_layer"), OpenSea, false},
};

TEST_P(SeaPressTest, FiresAndHoldsFireOnlyWhereNothingButTheSeaIsUnderIt)
{
    const PressRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start());
    row.show(*this);
    session.sent.clear();
    const clan::Point at = row.at(*this), to = row.to(*this);
    const clan::Point windowAt = window.position;
    cursors.clear();
    Pointer(clan::InputEvent::pointer_moved, at);
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(cursors.back(), row.sea ? 1 : 0) << "the aim shows where a press shoots";
    Pointer(clan::InputEvent::pressed, at);
    Run(20);
    Pointer(clan::InputEvent::pointer_moved, to);
    Run(580);
    Pointer(clan::InputEvent::released, to);
    Run(600);
    EXPECT_EQ(Sent(GameClient::kReqFire), row.sea ? kHeldShots : 0u) << Requests().size();
    if (std::string(row.name) == "TheTitleStripWhileItDragsTheWindow")
        EXPECT_EQ(window.position - windowAt, to - at) << "the strip's press drags the window";
}

INSTANTIATE_TEST_SUITE_P(Surfaces, SeaPressTest, ::testing::ValuesIn(kPressRows),
                         [](const ::testing::TestParamInfo<PressRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace viewtest
