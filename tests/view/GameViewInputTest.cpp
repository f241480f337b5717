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

#include <cctype>
#include <fstream>
#include <tuple>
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

    // art: the pictures at their built sizes, for where things lie on the table.
    void Start(bool art = true)
    {
        if (art) {
            static const std::map<std::string, clan::Size> built = [] {
                std::map<std::string, clan::Size> out;
                // The table's components; the sea's own sprites only cost time at their size.
                for (const auto& [name, size] : BuiltArtSizes())
                    if (name.rfind("fish_normal", 0) != 0 && name.rfind("fish_shade", 0) != 0 &&
                        name.rfind("fish_outline", 0) != 0 && name.rfind("bullet", 0) != 0 &&
                        name.rfind("fishnet", 0) != 0)
                        out[name] = size;
                // The book's list names only its file.
                out["fish_book"] = PngSize("gameview/fish_book.png");
                return out;
            }();
            sizes = built;
            ASSERT_TRUE(sizes.count("btn_fish_book_open") && sizes["fish_book"].width > 0) << "no built art";
        }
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
    {"TheOwnScorePanel", Nothing, InsideOf("scoreback0", {5, 5}), OpenSea, false},
    {"AnEmptySeatsMarker", Nothing, CentreOf("wait_for_player_3"), OpenSea, false},
    {"ACardOfTheOpenFishBook", OpenFishBook, InsideOf("fish_book", {90, 200}), OpenSea, false},
    {"TheBossCardOfTheOpenFishBook", OpenFishBook,
     [](InputTest& t) {
         clan::GUIComponent* card = t.Item("fish_book")->get_first_child();
         EXPECT_TRUE(card && card->is_visible() && card->get_width() > 100) << "the table's boss";
         return card ? card->component_to_window_coords(clan::Point(card->get_width() / 2, card->get_height() / 2))
                     : clan::Point();
     },
     OpenSea, false},
    {"TheTitleOfTheOpenFishBook", OpenFishBook, InsideOf("fish_book", {320, 30}), OpenSea, false},
    {"TheEmptyHalfOfTheOpenFishBook", OpenFishBook, InsideOf("fish_book", {560, 80}), OpenSea, false},
    {"TheTreasureBoxCountingDown", Nothing, CentreOf("treasurebox"), OpenSea, false},
    {"ASkillItem", Nothing, CentreOf("rune_frozen"), OpenSea, false},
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

// --- Keys ------------------------------------------------------------------------------

// What the table's keys did.
struct Effects {
    size_t shots = 0;
    size_t items = 0;  // skill-item requests
    int sends = 0;     // chat lines sent
    int emoticons = 0;
    bool autoFire = false;
    bool operator==(const Effects& o) const
    {
        return shots == o.shots && items == o.items && sends == o.sends && emoticons == o.emoticons &&
               autoFire == o.autoFire;
    }
};
void PrintTo(const Effects& e, std::ostream* os)
{
    *os << "shots " << e.shots << ", items " << e.items << ", sends " << e.sends << ", emoticons " << e.emoticons
        << ", automatic fire " << (e.autoFire ? "on" : "off");
}

// Where the keyboard focus is when the keys come.
enum class Focus { kNowhere, kButton, kExchangeField, kTextEdit };
const char* const kFocusNames[] = {"Nowhere", "OnAButton", "InTheExchangeField", "InAMultiLineField"};
bool IsTextField(Focus f) { return f == Focus::kExchangeField || f == Focus::kTextEdit; }

struct KeyRow {
    const char* name;
    std::function<void(InputTest&)> keys;
    Effects table;  // with no text field focused
    Effects field;  // with one focused
};
void PrintTo(const KeyRow& row, std::ostream* os) { *os << row.name; }

struct HotKeyTest : InputTest, ::testing::WithParamInterface<std::tuple<KeyRow, Focus>> {
    Focus focus = Focus::kNowhere;

    void TakeFocus()
    {
        switch (focus) {
        case Focus::kNowhere: manager.set_focus_component(nullptr); break;
        case Focus::kButton: Item("btn_descreasecannon0")->set_focus(); break;
        case Focus::kExchangeField:
            Item("exchangelayer")->set_visible(true);
            clan::LineEdit::get_named_item(view, "exchange_edit_exchangegold")->set_focus();
            break;
        case Focus::kTextEdit: {
            // A field of many lines on the bank password layer's place.
            clan::GUIComponent* layer = Item("bankpswlayer");
            auto* edit = new clan::TextEdit(layer);
            edit->set_geometry(clan::Rect(20, 20, 200, 80));
            layer->set_visible(true);
            edit->set_focus();
            break;
        }
        }
        ASSERT_EQ(focus == Focus::kNowhere, manager.get_focus_component() == nullptr);
    }
    Effects Seen()
    {
        return {Sent(GameClient::kReqFire), Sent(GameClient::kReqUseItem), chat.sends, chat.emoticons,
                view->IsAutoFireOn()};
    }
};

// Typed as the window hands keys over: each character a press and a release.
void TypeText(InputTest& t, const std::string& text)
{
    for (char c : text)
        t.Stroke(c == ' ' ? clan::keycode_space : std::toupper(static_cast<unsigned char>(c)));
}

const std::vector<KeyRow> kKeyRows = {
    {"Space", [](InputTest& t) { t.Stroke(clan::keycode_space); }, {1, 0, 0, 0, false}, {}},
    {"A", [](InputTest& t) { t.Stroke('A'); }, {1, 0, 0, 0, true}, {}},
    {"Q", [](InputTest& t) { t.Stroke('Q'); }, {0, 1, 0, 0, false}, {}},
    {"W", [](InputTest& t) { t.Stroke('W'); }, {0, 1, 0, 0, false}, {}},
    {"E", [](InputTest& t) { t.Stroke('E'); }, {0, 1, 0, 0, false}, {}},
    {"R", [](InputTest& t) { t.Stroke('R'); }, {0, 1, 0, 0, false}, {}},
    {"Enter", [](InputTest& t) { t.Stroke(clan::keycode_enter); }, {0, 0, 1, 0, false}, {}},
    {"AltAndADigit", [](InputTest& t) { t.Stroke('3', true); }, {0, 0, 0, 1, false}, {}},
    // In one frame: the first A fires, the Spaces come within its cool-down,
    // the second A ends automatic fire, and each skill item is used once.
    {"APassword", [](InputTest& t) { TypeText(t, "a pass qwer"); }, {1, 4, 0, 0, false}, {}},
    // Held 600 ms: three cool-downs of held fire.
    {"SpaceHeld",
     [](InputTest& t) {
         t.Keyboard(clan::keycode_space, clan::InputEvent::pressed, false);
         t.Run(600);
         t.Keyboard(clan::keycode_space, clan::InputEvent::released, false);
     },
     {4, 0, 0, 0, false}, {}},
};

TEST_P(HotKeyTest, ActOnTheTableOnlyWhileNoTextFieldHasTheFocus)
{
    const KeyRow& row = std::get<0>(GetParam());
    focus = std::get<1>(GetParam());
    ASSERT_NO_FATAL_FAILURE(Start(false));
    // A member may fire automatically; each skill item has charges; the chat window is open.
    Self()->SetUserType(1);
    for (const char* id : {"rune_frozen", "rune_rapid", "rune_lock", "rune_summon"})
        static_cast<RuneItem*>(Item(id))->SetCount(3);
    view->GetChatWindow()->SetVisible(true, false);
    ASSERT_NO_FATAL_FAILURE(TakeFocus());
    session.sent.clear();
    row.keys(*this);
    EXPECT_EQ(Seen(), IsTextField(focus) ? row.field : row.table);
}

INSTANTIATE_TEST_SUITE_P(Keys, HotKeyTest,
                         ::testing::Combine(::testing::ValuesIn(kKeyRows),
                                            ::testing::Values(Focus::kNowhere, Focus::kButton, Focus::kExchangeField,
                                                              Focus::kTextEdit)),
                         [](const ::testing::TestParamInfo<std::tuple<KeyRow, Focus>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_FocusIs" +
                                    kFocusNames[int(std::get<1>(info.param))];
                         });

// Space held down, then a text field takes the focus (a dialog opens under
// the player's hand): the Space held is the field's from then on.
TEST_F(InputTest, HeldSpaceStopsFiringWhenATextFieldTakesTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(Start(false));
    Keyboard(clan::keycode_space, clan::InputEvent::pressed, false);
    Run(200);
    const size_t before = Sent(GameClient::kReqFire);
    EXPECT_EQ(before, 2u) << "the press and one cool-down of held fire";
    Item("exchangelayer")->set_visible(true);
    clan::LineEdit::get_named_item(view, "exchange_edit_exchangegold")->set_focus();
    Run(600);
    EXPECT_EQ(Sent(GameClient::kReqFire), before);
    Keyboard(clan::keycode_space, clan::InputEvent::released, false);
}

} // namespace
} // namespace viewtest
