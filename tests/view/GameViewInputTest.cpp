// Whose a player's input on the table is: a press is the sea's, to shoot and
// to hold fire, only where nothing of the table but the sea lies under it; a
// key is the table's only while no text field has the keyboard focus. Input
// goes in as the window hands it over: through the GUI manager, which routes
// it to the component under the pointer or with the focus.
#include "GameViewFixture.h"

#include "clan/LineEdit.h"
#include "clan/TextEdit.h"
#include "dialogs/Alms.h"
#include "dialogs/BuyVIPDlg.h"
#include "dialogs/CannonmountLayer.h"
#include "dialogs/DialogResources.h"
#include "dialogs/ExitWarnLayer.h"
#include "dialogs/LotteryExpandLayer.h"
#include "dialogs/MissionExpandLayer.h"
#include "dialogs/MissionLayer.h"
#include "dialogs/SlidingPanel.h"
#include "ui/AniFrame.h"
#include "ui/ImageButton.h"
#include "ui/TextComponent.h"
#include "view/GameChatWindow.h"
#include "view/hud/GetThingsShowTip.h"
#include "view/hud/GoldShowLayer.h"
#include "view/hud/RuneItem.h"
#include "view/hud/TimeCountDown.h"
#include "view/hud/TreasureBox.h"
#include "view/hud/UnlockCannonLayer.h"

#include <cctype>
#include <cxxabi.h>
#include <fstream>
#include <ostream>
#include <set>
#include <tuple>
#include <typeindex>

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

    // art: the pictures at their built sizes, for where things lie on the table;
    // beforeAttach: as Play's.
    void Start(bool art = true, const std::function<void()>& beforeAttach = {})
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
        Play(0, 1, 1, beforeAttach);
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
    // The payloads of the requests of one kind, in order.
    std::vector<std::string> Bodies(uint16_t request) const
    {
        std::vector<std::string> out;
        for (const Request& r : Requests())
            if (r.id == request)
                out.push_back(r.body);
        return out;
    }
    // A click as the window hands it over; a double click's second press
    // comes with its double-click event.
    void ClickAt(const clan::Point& at, bool second = false)
    {
        Pointer(clan::InputEvent::pointer_moved, at);
        Pointer(clan::InputEvent::pressed, at);
        if (second)
            Pointer(clan::InputEvent::doubleclick, at);
        Pointer(clan::InputEvent::released, at);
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

// A group of the table's over the open sea, holding a button at its top left
// corner and nothing that acts elsewhere.
void ShowGroup(InputTest& t)
{
    auto* group = new clan::GUIComponent(t.view);
    group->set_id("group");
    group->set_geometry(clan::Rect(t.openSea - clan::Point(20, 20), clan::Size(300, 200)));
    auto* button = new ImageButton(group);
    button->set_id("group_button");
    button->set_geometry(clan::Rect(0, 0, 16, 16));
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
    {"TheIdleWarning", [](InputTest& t) { t.view->OnIdleTimer(); }, CentreOf("exitwarnlayer"), OpenSea, true},
    {"TheAutomaticFireTip", Nothing, CentreOf("auto_fire_tip_0"), OpenSea, true},
    {"TheTitleStripWhileItDragsTheWindow", Nothing, [](InputTest&) { return clan::Point(600, 12); },
     [](InputTest&) { return clan::Point(700, 14); }, false},
    {"ABetButton", Nothing, CentreOf("btn_descreasecannon0"), OpenSea, false},
    {"TheTopFrame", Nothing, CentreOf("topframe"), OpenSea, true},
    {"TheOwnGold", Nothing, CentreOf("fishgold0"), OpenSea, true},
    {"TheOwnNameplate", Nothing, CentreOf("nicknameback0"), OpenSea, true},
    {"TheOwnScorePanel", Nothing, InsideOf("scoreback0", {5, 5}), OpenSea, true},
    {"AnEmptySeatsMarker", Nothing, CentreOf("wait_for_player_3"), OpenSea, true},
    {"ACardOfTheOpenFishBook", OpenFishBook, InsideOf("fish_book", {90, 200}), OpenSea, false},
    {"TheBossCardOfTheOpenFishBook", OpenFishBook,
     [](InputTest& t) {
         clan::GUIComponent* card = t.Item("fish_book")->get_last_child();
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
    {"AGroupAwayFromTheButtonItHolds", ShowGroup, OpenSea, [](InputTest&) { return clan::Point(800, 300); }, true},
    {"TheButtonOfAGroup", ShowGroup, CentreOf("group_button"), OpenSea, false},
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

// --- Everything over the sea -----------------------------------------------------------

// Every kind of component the table draws over the sea, and whether it takes a
// press by what it is: controls and the table's working panels do; pictures,
// labels, counters, tips, banners and the idle warning only tell. A component
// also takes a press anywhere on it when it holds one that does (a pop-up with
// its button). A kind missing here fails the walk below: a new one is sorted
// when it first shows.
const std::map<std::type_index, bool>& PressKinds()
{
    static const std::map<std::type_index, bool> kinds = {
        {typeid(ImageButton), true},
        {typeid(RuneItem), true},
        {typeid(TreasureBox), true},
        {typeid(Alms), true},
        {typeid(UnlockCannonLayer), true},
        {typeid(LotteryExpandLayer), true},
        {typeid(MissionExpandLayer), true},
        {typeid(BuyVIPDlg), true},
        {typeid(clan::ImageView), false},
        {typeid(TextComponent), false},
        {typeid(NumberComponent), false},
        {typeid(AniFrame), false},
        {typeid(ExitWarnLayer), false},
        {typeid(GoldShowLayer), false},
        {typeid(CannonLayer), false},
        {typeid(CannonmountLayer), false},
        {typeid(TimeCountDown), false},
        {typeid(GetThingsShowTip::Thing), false},
        {typeid(MissionLayer), false},
    };
    return kinds;
}

std::string KindName(const clan::GUIComponent& c)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(c).name();
    std::free(name);
    return out + " \"" + c.get_id() + "\"";
}

// Whether the table's kinds say c takes a press: known kinds only.
bool KindTakes(const clan::GUIComponent& c)
{
    const auto it = PressKinds().find(typeid(c));
    return it != PressKinds().end() && it->second;
}
bool Takes(const clan::GUIComponent& c)
{
    if (!c.is_visible() || !c.get_accept_input_msg())
        return false;
    if (KindTakes(c))
        return true;
    for (clan::GUIComponent* k = c.get_first_child(); k; k = k->get_next_sibling())
        if (Takes(*k))
            return true;
    return false;
}
// Where c lies for presses: a side panel on the move still holds the place it left.
clan::Rect PlaceOf(const clan::GUIComponent& c)
{
    clan::Rect r = c.get_geometry();
    const auto* panel = dynamic_cast<const SlidingPanel*>(&c);
    if (panel && ActionManager::action_count(&c) > 0) {
        const clan::Point left = panel->IsExpanded() ? panel->GetCollapsedPosition() : panel->GetExpandedPosition();
        const clan::Rect out(left, c.get_size());
        r = clan::Rect(std::min(r.left, out.left), std::min(r.top, out.top), std::max(r.right, out.right),
                       std::max(r.bottom, out.bottom));
    }
    return r;
}

struct SurfaceState {
    const char* name;
    std::function<void(InputTest&)> show;
};
void PrintTo(const SurfaceState& state, std::ostream* os) { *os << state.name; }

struct OverTheSeaTest : InputTest, ::testing::WithParamInterface<SurfaceState> {
    // What the table draws over the sea, topmost last: the view's children after it.
    std::vector<clan::GUIComponent*> OverTheSea()
    {
        std::vector<clan::GUIComponent*> out;
        bool over = false;
        for (clan::GUIComponent* c : view->get_child_components()) {
            if (over && c->is_visible())
                out.push_back(c);
            over = over || c == view->GetFishLayer();
        }
        return out;
    }
    // A press there is the sea's by the kinds: the sea's place, no title strip, nothing over it that takes one.
    bool SeaByKinds(const clan::Point& at)
    {
        if (!view->GetFishLayer()->get_geometry().contains(at) || view->InTitleStrip(at))
            return false;
        for (clan::GUIComponent* c : OverTheSea())
            if (PlaceOf(*c).contains(at) && Takes(*c))
                return false;
        return true;
    }
};

TEST_P(OverTheSeaTest, EveryComponentTakesAPressByItsKind)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(GetParam().show(*this));
    const clan::Rect sea = view->GetFishLayer()->get_geometry();
    std::vector<std::pair<clan::Point, std::string>> probes;
    // One press per kind: the sea keeps the bullets, and there may be twenty at most.
    std::vector<std::pair<clan::Point, std::string>> presses;
    std::set<std::type_index> pressed;
    size_t walked = 0;
    for (clan::GUIComponent* top : OverTheSea()) {
        // Every piece of it, shown, has a known kind.
        std::vector<clan::GUIComponent*> pieces{top};
        while (!pieces.empty()) {
            clan::GUIComponent* c = pieces.back();
            pieces.pop_back();
            ++walked;
            EXPECT_TRUE(PressKinds().count(typeid(*c))) << KindName(*c) << " is of no kind the table sorts";
            for (clan::GUIComponent* k : c->get_child_components())
                if (k->is_visible())
                    pieces.push_back(k);
        }
        const clan::Rect over = top->get_geometry().intersected(sea);
        if (over.is_empty())
            continue;
        probes.push_back({over.get_center(), KindName(*top)});
        if (SeaByKinds(over.get_center()) && pressed.insert(typeid(*top)).second)
            presses.push_back(probes.back());
    }
    ASSERT_GT(walked, 40u) << "the table's components";
    // The aim shows, at the middle of each, whether a press there shoots ...
    for (const auto& [at, what] : probes) {
        cursors.clear();
        Pointer(clan::InputEvent::pointer_moved, at);
        ASSERT_FALSE(cursors.empty());
        EXPECT_EQ(cursors.back(), SeaByKinds(at) ? 1 : 0) << what << " at " << at.x << "," << at.y;
    }
    // ... and a press on what only tells is a shot.
    ASSERT_FALSE(presses.empty());
    for (const auto& [at, what] : presses) {
        CoolDown();
        session.sent.clear();
        Pointer(clan::InputEvent::pressed, at);
        Pointer(clan::InputEvent::released, at);
        EXPECT_EQ(Sent(GameClient::kReqFire), 1u) << what << " at " << at.x << "," << at.y;
    }
}

// A control by the table's kinds at the place in c, the place in c's parent's
// coordinates: a press there is no sea's.
bool KindControlAt(const clan::GUIComponent& c, const clan::Point& at)
{
    if (!c.is_visible() || !c.get_accept_input_msg() || !PlaceOf(c).contains(at))
        return false;
    if (KindTakes(c))
        return true;
    const clan::Point inside = at - c.get_geometry().get_top_left();
    for (clan::GUIComponent* k : c.get_child_components())
        if (KindControlAt(*k, inside))
            return true;
    return false;
}

// Whether the component handles its own presses.
bool Handles(clan::GUIComponent& c)
{
    return !c.func_process_message().is_null() || !c.func_input().is_null() || !c.func_input_pressed().is_null();
}

// Presses every 8 pixels over the whole table, each handed over as the window
// hands it and looked at where the table sends it, before anyone acts on it:
// it reaches a control (something that handles its own presses, or holds
// the press on its way up), or the sea where no control lies under it, or
// the title strip's drag. A press that reaches only what tells is lost.
TEST_P(OverTheSeaTest, EveryPressGoesToAControlOrToTheSea)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(GetParam().show(*this));
    clan::GUIComponent* target = nullptr;
    const auto tableFilter = manager.func_filter_message();
    ASSERT_FALSE(tableFilter.is_null());
    manager.func_filter_message().set([&](clan::GUIMessage& m) {
        tableFilter.invoke(m);
        target = m.target;
        return true;  // looked at, not acted on
    });
    clan::GUIComponent* sea = view->GetFishLayer();
    std::map<std::string, std::pair<int, clan::Point>> lost, skipped;
    int pressed = 0, seas = 0;
    for (int y = 4; y < view->get_height(); y += 8)
        for (int x = 4; x < view->get_width(); x += 8) {
            const clan::Point at(x, y);
            target = nullptr;
            Pointer(clan::InputEvent::pressed, at);
            ++pressed;
            ASSERT_NE(target, nullptr) << at.x << "," << at.y;
            // The topmost of the table's own at the place, to name what lost it.
            std::string what = "the table";
            for (clan::GUIComponent* c : OverTheSea())
                if (c->get_accept_input_msg() && PlaceOf(*c).contains(at))
                    what = KindName(*c);
            if (target == sea && !view->InTitleStrip(at)) {
                ++seas;
                bool control = false;
                for (clan::GUIComponent* c : OverTheSea())
                    control = control || KindControlAt(*c, at);
                if (control)
                    skipped.emplace(what, std::make_pair(0, at)).first->second.first++;
                continue;
            }
            bool handled = false;
            for (clan::GUIComponent* c = target; c && c != view && !handled; c = c->get_parent_component())
                handled = Handles(*c) && c != sea;
            if (!handled && !view->InTitleStrip(at))
                lost.emplace(what + " over " + KindName(*target), std::make_pair(0, at)).first->second.first++;
        }
    manager.func_filter_message() = tableFilter;
    EXPECT_GT(seas, pressed / 2) << "the open sea";
    for (const auto& [what, seen] : lost)
        ADD_FAILURE() << seen.first << " presses lost on " << what << ", as at " << seen.second.x << ","
                      << seen.second.y;
    for (const auto& [what, seen] : skipped)
        ADD_FAILURE() << seen.first << " presses given to the sea past a control under " << what << ", as at "
                      << seen.second.x << "," << seen.second.y;
}

void LotteryCount(InputTest& t)
{
    t.Feed(t.server->LotteryPoints(500, 2));
    t.Run(100);
}

const std::vector<SurfaceState> kSurfaceStates = {
    {"AtPlay", Nothing},
    {"TheIdleWarning", [](InputTest& t) { t.view->OnIdleTimer(); }},
    {"TheUnlockHint", [](InputTest& t) { t.Item("clickunlock")->set_visible(true); }},
    {"TheBuyVipTipAndDialog", [](InputTest& t) { t.Stroke('A'); }},
    {"TheAutomaticFireCountDown", [](InputTest& t) { t.Item("auto_fire_timer_0")->set_visible(true); }},
    {"FlagsAndBanners",
     [](InputTest& t) {
         t.view->ShowHereFlag();
         t.view->PlayBossWarning();
         t.view->PlayMissionAnimation(1);
         t.Run(100);
     }},
    {"ATip",
     [](InputTest& t) {
         static const std::vector<GetThingsShowTip::Step> stay{{GetThingsShowTip::Step::kWait, 5000}};
         t.view->GetTips()->ShowThing({new GetThingsShowTip::Thing(t.view, 0, 0, 500), t.openSea, &stay, 4});
     }},
    {"TheLotteryPanelSlidingOut", LotteryCount},
    {"TheLotteryPanelSlidingAway",
     [](InputTest& t) {
         LotteryCount(t);
         t.Run(3100);
     }},
    {"TheMissionPanelSlidingOut",
     [](InputTest& t) {
         t.Pointer(clan::InputEvent::pressed, t.Centre("mission_ex_btn_expand"));
         t.Pointer(clan::InputEvent::released, t.Centre("mission_ex_btn_expand"));
         t.Run(200);
     }},
    {"TheOpenFishBook", OpenFishBook},
    {"TheMallResult", [](InputTest& t) { t.view->OnMallResult(1); }},
};

INSTANTIATE_TEST_SUITE_P(States, OverTheSeaTest, ::testing::ValuesIn(kSurfaceStates),
                         [](const ::testing::TestParamInfo<SurfaceState>& info) { return std::string(info.param.name); });

// A lottery count slides the panel out; three seconds later it slides away on
// its own. A click meant for it as it begins to go is still the panel's and
// no paid shot; once it is gone, the sea there takes a click again.
TEST_F(InputTest, APanelOnItsWayOutOwnsItsPlaceUntilItIsGone)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    auto* panel = dynamic_cast<SlidingPanel*>(Item("lottery_expand_layer"));
    ASSERT_NE(panel, nullptr);
    Feed(server->LotteryPoints(500, 2));
    Run(600);
    ASSERT_TRUE(panel->IsExpanded());
    // Its right end, which the panel leaves first.
    const clan::Point at = panel->get_geometry().get_top_left() + clan::Point(panel->get_width() - 10, 40);
    ASSERT_TRUE(view->GetFishLayer()->get_geometry().contains(at));
    int ms = 0;
    while (panel->IsExpanded() && ms < 4000)
        Run(20), ms += 20;
    ASSERT_FALSE(panel->IsExpanded()) << "folds away on its own";
    Run(100);
    ASSERT_FALSE(panel->get_geometry().contains(at)) << "already past the place";
    CoolDown();
    session.sent.clear();
    Pointer(clan::InputEvent::pressed, at);
    Pointer(clan::InputEvent::released, at);
    EXPECT_EQ(Sent(GameClient::kReqFire), 0u) << "on its way out";
    Run(500);
    ASSERT_EQ(ActionManager::action_count(panel), 0u) << "gone";
    CoolDown();
    Pointer(clan::InputEvent::pressed, at);
    Pointer(clan::InputEvent::released, at);
    EXPECT_EQ(Sent(GameClient::kReqFire), 1u) << "gone";
}

// --- Pictures over controls ------------------------------------------------------------

// The "you are here" glow lies over the own seat's bet buttons; a click there,
// press and release, is the button's all the same.
TEST_F(InputTest, AClickOnABetButtonUnderTheHereGlowStepsTheBet)
{
    const struct {
        const char* button;
        clan::Point at;
        uint16_t level;  // asked for: one step from the table's start bet of 10
    } rows[] = {
        {"btn_descreasecannon0", {327, 672}, 0},
        {"btn_increasecannon0", {470, 680}, 2},
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    clan::GUIComponent* glow = Item("imhere_spr");
    glow->set_visible(true);
    for (const auto& row : rows) {
        ASSERT_TRUE(Item(row.button)->get_geometry().contains(row.at)) << row.button;
        ASSERT_EQ(view->get_msg_component_at(row.at), glow) << row.button << ": the glow is over it";
        session.sent.clear();
        ClickAt(row.at);
        const std::string level{char(row.level), 0};
        EXPECT_EQ(Bodies(GameClient::kReqCannonMultiple), std::vector<std::string>{level}) << row.button;
        EXPECT_EQ(Sent(GameClient::kReqFire), 0u) << row.button;
        ASSERT_TRUE(glow->is_visible());
        // Back to the start bet for the next row.
        session.sent.clear();
        ClickAt(Centre(row.level ? "btn_descreasecannon0" : "btn_increasecannon0"));
        ASSERT_EQ(Sent(GameClient::kReqCannonMultiple), 1u);
    }
}

// --- The unlock panel ------------------------------------------------------------------

// A quick double click on the unlock panel asks the server once; a click on
// the panel opened again asks nothing more. Once the server tells the
// unlock, the panel offers the next level and a click asks for that; a new
// session may ask again what the last one's server never told.
TEST_F(InputTest, TheUnlockPanelAsksForALevelOnceUntilTheServerTellsIt)
{
    // The player's best so far is 10 (level 1) and holds the ten patches the next level costs.
    options.startPatches = 10;
    ASSERT_NO_FATAL_FAILURE(Start(true, [this] { FeedUser(kSelf, {{128, "10"}}); }));
    auto* panel = dynamic_cast<UnlockCannonLayer*>(Item("unlockcannon_layer"));
    ASSERT_NE(panel, nullptr);
    const std::string level2{2, 0}, level3{3, 0};
    // Until the panel has slid in and its click area asks.
    auto open = [&](int32_t level) {
        ASSERT_EQ(panel->GetLevel(), level);
        ASSERT_TRUE(panel->IsFull());
        if (!panel->IsExpanded())
            ClickAt(Centre("btn_expand"));
        Run(600);
        ASSERT_TRUE(panel->IsExpanded());
    };
    const clan::Point area = Inside("unlockcannon_layer", {180, 40});
    ASSERT_NO_FATAL_FAILURE(open(2));
    ClickAt(area);
    ClickAt(area, true);
    EXPECT_EQ(Bodies(GameClient::kReqUnlockCannon), std::vector<std::string>{level2});
    Run(600);
    ASSERT_NO_FATAL_FAILURE(open(2));
    EXPECT_FALSE(Item("clickunlock")->is_visible()) << "no hint to click";
    ClickAt(area);
    EXPECT_EQ(Bodies(GameClient::kReqUnlockCannon), std::vector<std::string>{level2}) << "opened again";
    EXPECT_EQ(Sent(GameClient::kReqFire), 0u);

    // The player holds the twenty patches the next level costs; then the
    // server's answer: the lobby's new best, then the unlock.
    Game(GameClient::kMsgSeatPatches, lobbywire::Bytes().U16(0).U32(20));
    for (const ClientPacket& p : std::vector<ClientPacket>(session.sent))
        for (const ClientPacket& answer : server->OnFrame(p))
            Feed(answer);
    session.sent.clear();
    ASSERT_NO_FATAL_FAILURE(open(3));
    ClickAt(area);
    ClickAt(area, true);
    EXPECT_EQ(Bodies(GameClient::kReqUnlockCannon), std::vector<std::string>{level3});

    // Unanswered, and the game session starts anew.
    session.sent.clear();
    view->AttachGameFrame(client.get());
    options.startPatches = 20;
    server = std::make_unique<GameServer>(options);
    Feed(server->SceneRecord());
    ASSERT_NO_FATAL_FAILURE(open(3));
    ClickAt(area);
    EXPECT_EQ(Bodies(GameClient::kReqUnlockCannon), std::vector<std::string>{level3}) << "asked of the new session";
}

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

Effects SeenBy(InputTest& t)
{
    return {t.Sent(GameClient::kReqFire), t.Sent(GameClient::kReqUseItem), t.chat.sends, t.chat.emoticons,
            t.view->IsAutoFireOn()};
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
    Effects Seen() { return SeenBy(*this); }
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

// --- A key belongs to where it went down -----------------------------------------------

// What comes between a key's press and its release.
enum class Between {
    kFieldCloses,       // it went down in a focused field, and the field's dialog closes
    kFieldTakesFocus,   // it went down on the table, and a dialog's field takes the focus
    kPlayerSitsOut,     // the own player leaves play; the key comes up; the player plays again
};

struct KeyStoryRow {
    const char* name;
    int key;
    bool alt;
    Between between;
    int repeats;  // the key's repeats after the change, a cool-down apart
    Effects seen;
};
void PrintTo(const KeyStoryRow& row, std::ostream* os) { *os << row.name; }

struct KeyStoryTest : InputTest, ::testing::WithParamInterface<KeyStoryRow> {
    void FocusField(bool on)
    {
        Item("exchangelayer")->set_visible(on);
        if (on)
            clan::LineEdit::get_named_item(view, "exchange_edit_exchangegold")->set_focus();
        else
            manager.set_focus_component(nullptr);
        ASSERT_EQ(on, manager.get_focus_component() != nullptr);
    }
    void SetStatus(uint32_t status)
    {
        // The whole record, as the lobby sends it: only the status changes.
        FeedUser(kSelf, {{4, "me"}, {14, "5000"}, {104, "5000"}, {128, "9999"}, {100, "0"}, {101, "0"},
                         {103, std::to_string(lobbywire::StatusCode(status))}});
        ASSERT_EQ(Self()->InPlay(), status == GameUser::kPlay);
    }
    void Repeat(int key, bool alt)
    {
        clan::InputEvent e;
        e.device = clan::InputEvent::keyboard;
        e.type = clan::InputEvent::pressed;
        e.id = key;
        e.alt = alt;
        e.repeat_count = 1;
        manager.deliver_input(e);
    }
};

const Effects kNothing{};
const std::vector<KeyStoryRow> kKeyStories = {
    // Typed into the field: the field's, whatever has the focus when it repeats or comes up.
    {"SpaceTypedThenRepeating", clan::keycode_space, false, Between::kFieldCloses, 3, kNothing},
    {"ATyped", 'A', false, Between::kFieldCloses, 0, kNothing},
    {"QTyped", 'Q', false, Between::kFieldCloses, 0, kNothing},
    {"WTyped", 'W', false, Between::kFieldCloses, 0, kNothing},
    {"ETyped", 'E', false, Between::kFieldCloses, 0, kNothing},
    {"RTyped", 'R', false, Between::kFieldCloses, 0, kNothing},
    {"EnterTyped", clan::keycode_enter, false, Between::kFieldCloses, 0, kNothing},
    {"AltAndADigitTyped", '3', true, Between::kFieldCloses, 0, kNothing},
    // Down on the table: the table's to the end, field or not. Space held
    // 600 ms fires at the press and at three cool-downs.
    {"SpaceHeldOnTheTable", clan::keycode_space, false, Between::kFieldTakesFocus, 3, {4, 0, 0, 0, false}},
    {"AOnTheTable", 'A', false, Between::kFieldTakesFocus, 0, {1, 0, 0, 0, true}},
    {"QOnTheTable", 'Q', false, Between::kFieldTakesFocus, 0, {0, 1, 0, 0, false}},
    {"ROnTheTable", 'R', false, Between::kFieldTakesFocus, 0, {0, 1, 0, 0, false}},
    {"EnterOnTheTable", clan::keycode_enter, false, Between::kFieldTakesFocus, 0, {0, 0, 1, 0, false}},
    {"AltAndADigitOnTheTable", '3', true, Between::kFieldTakesFocus, 0, {0, 0, 0, 1, false}},
    // Its release out of play still ends held fire: the press and the click are the shots.
    {"SpaceUpWhileSittingOut", clan::keycode_space, false, Between::kPlayerSitsOut, 0, {2, 0, 0, 0, false}},
    // A hot key acts only in play: the click is the one shot.
    {"AUpWhileSittingOut", 'A', false, Between::kPlayerSitsOut, 0, {1, 0, 0, 0, false}},
};

TEST_P(KeyStoryTest, RepeatsAndReleaseGoWhereTheKeyWentDown)
{
    const KeyStoryRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(false));
    Self()->SetUserType(1);
    for (const char* id : {"rune_frozen", "rune_rapid", "rune_lock", "rune_summon"})
        static_cast<RuneItem*>(Item(id))->SetCount(3);
    view->GetChatWindow()->SetVisible(true, false);
    if (row.between == Between::kFieldCloses)
        ASSERT_NO_FATAL_FAILURE(FocusField(true));
    session.sent.clear();
    Keyboard(row.key, clan::InputEvent::pressed, row.alt);
    switch (row.between) {
    case Between::kFieldCloses: ASSERT_NO_FATAL_FAILURE(FocusField(false)); break;
    case Between::kFieldTakesFocus: ASSERT_NO_FATAL_FAILURE(FocusField(true)); break;
    case Between::kPlayerSitsOut: ASSERT_NO_FATAL_FAILURE(SetStatus(GameUser::kSit)); break;
    }
    for (int i = 0; i < row.repeats; ++i) {
        Run(200);
        Repeat(row.key, row.alt);
    }
    Keyboard(row.key, clan::InputEvent::released, row.alt);
    if (row.between == Between::kPlayerSitsOut) {
        // Back in play, one click on the sea: held fire would follow it.
        ASSERT_NO_FATAL_FAILURE(SetStatus(GameUser::kPlay));
        Run(300);
        Pointer(clan::InputEvent::pressed, openSea);
        Pointer(clan::InputEvent::released, openSea);
    }
    // Held fire, were Space or the click still held, would go on here.
    if (row.key == clan::keycode_space || row.between == Between::kPlayerSitsOut)
        Run(600);
    EXPECT_EQ(SeenBy(*this), row.seen);
}

INSTANTIATE_TEST_SUITE_P(Stories, KeyStoryTest, ::testing::ValuesIn(kKeyStories),
                         [](const ::testing::TestParamInfo<KeyStoryRow>& info) { return std::string(info.param.name); });

// --- Alt with a digit ---------------------------------------------------------------

// Alt and a digit in the order the player moves them: the emoticon is sent as
// the digit comes up, by whether Alt was held as it went down.
struct KeyMove {
    int key;
    clan::InputEvent::Type type;
    bool alt;  // Alt held at that moment
};
struct AltDigitRow {
    const char* name;
    std::vector<KeyMove> moves;
    int emoticons;
};
void PrintTo(const AltDigitRow& row, std::ostream* os) { *os << row.name; }

struct AltDigitTest : InputTest, ::testing::WithParamInterface<AltDigitRow> {};

const auto kDown = clan::InputEvent::pressed;
const auto kUp = clan::InputEvent::released;
const std::vector<AltDigitRow> kAltDigitRows = {
    {"AltHeldThroughout", {{clan::keycode_alt, kDown, true}, {'3', kDown, true}, {'3', kUp, true}, {clan::keycode_alt, kUp, false}}, 1},
    {"AltLetGoBeforeTheDigit", {{clan::keycode_alt, kDown, true}, {'3', kDown, true}, {clan::keycode_alt, kUp, false}, {'3', kUp, false}}, 1},
    {"AltDownAfterTheDigit", {{'3', kDown, false}, {clan::keycode_alt, kDown, true}, {'3', kUp, true}, {clan::keycode_alt, kUp, false}}, 0},
    {"NoAlt", {{'3', kDown, false}, {'3', kUp, false}}, 0},
    {"AltAndADigitPastTheEmoticons", {{clan::keycode_alt, kDown, true}, {'9', kDown, true}, {clan::keycode_alt, kUp, false}, {'9', kUp, false}}, 0},
};

TEST_P(AltDigitTest, SendsAnEmoticonByTheAltTheDigitWentDownWith)
{
    ASSERT_NO_FATAL_FAILURE(Start(false));
    for (const KeyMove& m : GetParam().moves)
        Keyboard(m.key, m.type, m.alt);
    EXPECT_EQ(chat.emoticons, GetParam().emoticons);
}

INSTANTIATE_TEST_SUITE_P(Orders, AltDigitTest, ::testing::ValuesIn(kAltDigitRows),
                         [](const ::testing::TestParamInfo<AltDigitRow>& info) { return std::string(info.param.name); });

// --- The table's keys type nothing ---------------------------------------------------

// Space goes down on the table and is held while a text field takes the
// focus; each of its repeats comes with the space it types, as the window
// hands them over. The repeats go on firing; the field gets no space. A key
// typed in the field afterwards is the field's, with its text.
enum class FieldKind { kLine, kText };
struct TypedFieldTest : InputTest, ::testing::WithParamInterface<FieldKind> {
    std::function<std::string()> text;

    void Typed(int key, const std::string& str, int repeat)
    {
        clan::InputEvent e;
        e.device = clan::InputEvent::keyboard;
        e.type = clan::InputEvent::pressed;
        e.id = key;
        e.repeat_count = repeat;
        manager.deliver_input(e);
        e.id = clan::keycode_unknown;
        e.repeat_count = 0;
        e.str = str;
        manager.deliver_input(e);
    }
};

TEST_P(TypedFieldTest, AKeyThatWentDownOnTheTableTypesNothingIntoAFieldThatTookTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(Start(false));
    // A field of the bank password layer's kind, on its place.
    clan::GUIComponent* layer = Item("bankpswlayer");
    clan::GUIComponent* field = nullptr;
    if (GetParam() == FieldKind::kLine) {
        auto* edit = new clan::LineEdit(layer);
        text = [edit] { return edit->get_text(); };
        field = edit;
    } else {
        auto* edit = new clan::TextEdit(layer);
        text = [edit] { return edit->get_text(); };
        field = edit;
    }
    field->set_geometry(clan::Rect(20, 20, 200, 80));
    session.sent.clear();
    Typed(clan::keycode_space, " ", 0);
    layer->set_visible(true);
    field->set_focus();
    ASSERT_EQ(manager.get_focus_component(), field);
    for (int i = 1; i <= 3; ++i) {
        Run(200);
        Typed(clan::keycode_space, " ", i);
    }
    Keyboard(clan::keycode_space, clan::InputEvent::released, false);
    Run(600);
    EXPECT_EQ(text(), "") << "the held Space typed";
    EXPECT_EQ(Sent(GameClient::kReqFire), kHeldShots) << "its press and three repeats fire";
    Typed('A', "a", 0);
    Keyboard('A', clan::InputEvent::released, false);
    EXPECT_EQ(text(), "a") << "a key typed in the field";
}

INSTANTIATE_TEST_SUITE_P(Fields, TypedFieldTest, ::testing::Values(FieldKind::kLine, FieldKind::kText),
                         [](const ::testing::TestParamInfo<FieldKind>& info) {
                             return std::string(info.param == FieldKind::kLine ? "OneLine" : "ManyLines");
                         });

} // namespace
} // namespace viewtest
