// The table screen's construction: the component factory, the build from
// "view_layer.xml", the shutdown.
#include "view/GameView.h"

#include "app/HttpApiClient.h"
#include "app/ResManager2.h"
#include "base/StringHelper.h"
#include "base/AppSettings.h"
#include "clan/CrtRand.h"
#include "clan/Exception.h"
#include "clan/GUIManager.h"
#include "clan/ImageView.h"
#include "clan/StringFormat.h"
#include "dialogs/Alms.h"
#include "dialogs/CannonmountLayer.h"
#include "dialogs/ExchangeLayer.h"
#include "dialogs/ExitWarnLayer.h"
#include "dialogs/FirstRecharge.h"
#include "dialogs/LotteryExpandLayer.h"
#include "dialogs/LotteryLayer.h"
#include "dialogs/LotteryPrize.h"
#include "dialogs/Lottery_ani.h"
#include "dialogs/MissionExpandLayer.h"
#include "dialogs/MissionLayer.h"
#include "dialogs/SetupLayer.h"
#include "dialogs/YhlbDlg.h"
#include "net/GameClient.h"
#include "scene/ActionSprite.h"
#include "scene/CannonLayer.h"
#include "scene/CoinGroup.h"
#include "scene/FishLayer.h"
#include "scene/SceneResources.h"
#include "ui/AniFrame.h"
#include "ui/ImageButton.h"
#include "ui/LayoutAttributes.h"
#include "ui/NumberComponent.h"
#include "ui/SwitchButton.h"
#include "ui/TextComponent.h"
#include "view/FrameWindowLink.h"
#include "view/GameChatWindow.h"
#include "view/hud/ComponentMover.h"
#include "view/hud/GetThingsShowTip.h"
#include "view/hud/GoldShowLayer.h"
#include "view/hud/RuneItem.h"
#include "view/hud/ShowLockFishLayer.h"
#include "view/hud/TimeCountDown.h"
#include "view/hud/TreasureBox.h"
#include "view/hud/UnlockCannonLayer.h"
#include "wui/wuiWebDlg.h"

#include <ctime>

// Used as the start point of rewardStart_ and, offset by the window position, as the chat window's
// anchor.
const clan::Point GameView::kScreenCentre(640, 367);
// Appended to the resources directory in CreateLayout.
const char* const GameView::kLayoutFile = "view_layer.xml";
const char* const GameView::kVersionTooLow = "您的客户端版本过低，请更新后继续游戏";

namespace {

// Written into the version text, which CreateLayout then hides.
const char* const kVersion = "1.2.2.0";
// The base angle given to both cannons at each far-side seat, so they face the other way from the
// near-side ones.
const float kFarSideBaseAngle = 180;
// Passed as move_to's second argument when the mission count image is placed below its expand
// button.
const int kCentred = 4;
// Lifetime and fade passed with every lottery prize tip.
const int kTipLifetime = 3500;
const int kTipFade = 500;
// The picture index passed with every lottery prize tip.
const int kGoldPicture = 0;

// One rune slot: the layout id looked up for it, the item number passed to OnRuneClicked, and its
// hot key.
struct RuneSpec {
    const char* id;
    uint32_t item;
    int key;
};
// Four runes bound to the hot keys Q, W, E and R in that order. A rune whose id is missing from
// the layout is skipped.
const RuneSpec kRunes[4] = {{"rune_frozen", 40810, 'Q'},
                            {"rune_rapid", 40809, 'W'},
                            {"rune_lock", 40811, 'E'},
                            {"rune_summon", 40812, 'R'}};

// Seats 2, 3 and 5 are far side; for example seat 4 is not, so its cannons keep the default angle.
bool FarSide(int seat) { return seat == 2 || seat == 3 || seat == 5; }

// Pointer enter and exit over a dialog count as handled, so the sea below
// does not take them.
void SwallowPointer(clan::GUIComponent* c)
{
    // Optional layers may be absent, so a null component is passed over.
    if (!c)
        return;
    // Returning true marks the event as handled.
    c->func_pointer_enter().set([] { return true; });
    c->func_pointer_exit().set([] { return true; });
}

// A pop-up is a panel the player works in: a press anywhere on it is its
// own, never a shot through it.
void TakePressesOnBody(clan::GUIComponent* popup)
{
    // e.is_pointer() is true for mouse presses, so those are taken; keyboard presses return false
    // and stay free to reach the key handling.
    if (popup)
        popup->func_input_pressed().set([](const clan::InputEvent& e) { return e.is_pointer(); });
}

// Loads by file path rather than by scene resource name. Without a ResManager2 instance it yields
// an empty image.
clan::Image FileImage(const std::string& path)
{
    ResManager2* res = ResManager2::Instance();
    return res ? res->LoadImageFile(path) : clan::Image();
}

} // namespace

// A function-local static, so there is one maker for the whole program, and it starts empty.
// CreateLayout's test of it therefore fails until the program installs a maker.
GameChatWindowMaker& GetGameChatWindowMaker()
{
    static GameChatWindowMaker maker;
    return maker;
}

// rewardStart_ starts at the screen centre.
GameView::GameView(clan::GUIManager* manager, const clan::Rect& rect)
    : FrameView(manager, rect), rewardStart_(kScreenCentre)
{
    set_class_name("GameView");
    set_type_name("GameView");
    // The generator of the scene's formulas (effects, fallback paths).
    clan::CrtSrand(uint32_t(std::time(nullptr)));
    // The view redraws every frame, not only when something is invalidated.
    set_constant_repaint(true);
    // One filter sees every message: the keys always, the pointer once the
    // view is attached to the session.
    if (manager) {
        // Key input and PassPress see every message; pointer filtering waits for pointerFilterOn_.
        // The lambda returns false in every case.
        manager->func_filter_message().set([this](clan::GUIMessage& msg) {
            OnKeyInput(msg);
            PassPress(msg);
            if (pointerFilterOn_)
                FilterPointerMessage(msg);
            return false;
        });
    }
    // The idle timer's expiry goes to OnIdleTimer.
    idleTimer_.func_expired().set([this] { OnIdleTimer(); });
}

GameView::~GameView()
{
    // The filter lambda captures this, so it is removed before the view goes away. Otherwise the
    // manager would keep calling into a destroyed object.
    if (clan::GUIManager* manager = get_gui_manager())
        manager->func_filter_message().clear();
    // Both connection lists are cleared first, before the members those connections reach are torn
    // down.
    clientConnections_.clear();
    apiConnections_.clear();
}

// Returns null instead of throwing when the id is missing; every caller tests the result.
clan::GUIComponent* GameView::Optional(const std::string& id) { return get_named_item(id); }

// Moves piece under panel only when both currently share a parent. The piece's geometry is made
// relative to the panel, for example a panel at (100,50) and a piece at (120,60) give the piece
// (20,10) inside the panel.
void GameView::AdoptInto(clan::GUIComponent* panel, clan::GUIComponent* piece)
{
    // A pop-up's button belongs to it, where it stands: the open pop-up is
    // then a panel the player works in.
    if (!panel || !piece || piece->get_parent_component() != panel->get_parent_component())
        return;
    piece->set_geometry(piece->get_geometry().translated(-panel->get_geometry().get_top_left()));
    piece->set_parent_component(panel);
    TakePressesOnBody(panel);
}

void GameView::BindFactory(clan::GUIComponent* layer)
{
    // Assigns the view's own factory callback to the layer, so components the layer creates
    // through that callback come from CreateCustomComponent.
    if (layer)
        layer->func_create_custom_component() = func_create_custom_component();
}

// --- Factory --------------------------------------------------------------------

clan::GUIComponent* GameView::CreateCustomComponent(clan::GUIComponent* parent, const std::string& tag,
                                                    const tinyxml2::XMLElement& e)
{
    // The frame's tags are tried first; only a null result falls through to the game's tags.
    if (clan::GUIComponent* made = FrameView::CreateCustomComponent(parent, tag, e))
        return made;
    // Fetched once and reused by every branch that reads images or sprites.
    const SceneResources& res = GetSceneResources();
    if (tag == "cannonlayer")
        return new CannonLayer(this);
    if (tag == "fishlayer")
        return new FishLayer(this);
    if (tag == "exchangelayer")
        return new ExchangeLayer(this);
    if (tag == "setuplayer")
        return new SetupLayer(this);
    if (tag == "exitwarnlayer")
        return new ExitWarnLayer(this);
    if (tag == "goldshowlayer")
        return new GoldShowLayer(this);
    if (tag == "showlockfishlayer")
        return new ShowLockFishLayer(this);
    if (tag == "cannonmountlayer")
        return new CannonmountLayer(this);
    if (tag == "unlockcannonlayer")
        return new UnlockCannonLayer(this);
    if (tag == "lotteryexpandlayer")
        return new LotteryExpandLayer(this);
    if (tag == "buyvipdlg")
        return new BuyVIPDlg(this);
    if (tag == "firstrechargedlg")
        return new FirstRecharge(this);
    if (tag == "yhlbdlg")
        return new YhlbDlg(this);
    if (tag == "lotteryani")
        return new Lottery_ani(this);
    if (tag == "MissionExpandLayer")
        return new MissionExpandLayer(this);
    if (tag == "TimeCountDown")
        return new TimeCountDown(this);
    // Takes the first strip attribute present, in the order 3s, 4s, 5s, then the file forms. The
    // first three are scene resource names and the last three are file paths, and i % 3 picks the
    // strip. For example, an element with image_4s and image_file_5s matches at i=1, so it gets a
    // resource image on the 4s strip and the file attribute is ignored.
    if (tag == "runeitem") {
        auto* item = new RuneItem(this);
        static const char* const kStrips[] = {"image_3s", "image_4s", "image_5s",
                                              "image_file_3s", "image_file_4s", "image_file_5s"};
        for (int i = 0; i < 6; ++i) {
            if (!HasLayoutAttribute(e, kStrips[i]))
                continue;
            const std::string value = LayoutAttributeText(e, kStrips[i]);
            const clan::Image image = i < 3 ? res.GetImage(value) : FileImage(value);
            switch (i % 3) {
            case 0: item->set_image_3s(image); break;
            case 1: item->set_image_4s(image); break;
            default: item->set_image_5s(image); break;
            }
            break;
        }
        if (HasLayoutAttribute(e, "text"))
            item->set_text(LayoutAttributeText(e, "text"));
        // A sprite is set only when the resource exists, and only then does the item join the
        // update list so that it animates every frame.
        if (HasLayoutAttribute(e, "sprite")) {
            const clan::Sprite sprite = res.GetSprite(LayoutAttributeText(e, "sprite"));
            if (!sprite.is_null()) {
                item->set_sprite(sprite);
                AddToUpdateList(item);
            }
        }
        if (HasLayoutAttribute(e, "tips"))
            item->SetTipImage(res.GetImage(LayoutAttributeText(e, "tips")));
        if (HasLayoutAttribute(e, "tips_pos")) {
            // tips_pos is read as a point string and converted to the tip's position.
            const ParsedPoint p = ParsePoint(LayoutAttributeText(e, "tips_pos"));
            item->SetTipPosition(clan::Point(p.x, p.y));
        }
        return item;
    }
    if (tag == "alms") {
        auto* alms = new Alms(this);
        if (HasLayoutAttribute(e, "image"))
            alms->SetIcon(res.GetImage(LayoutAttributeText(e, "image")));
        return alms;
    }
    if (tag == "lottery")
        return new LotteryLayer(this);
    if (tag == "missionlayer") {
        auto* mission = new MissionLayer(this);
        if (HasLayoutAttribute(e, "image"))
            mission->SetBackground(res.GetImage(LayoutAttributeText(e, "image")));
        return mission;
    }
    if (tag == "treasurebox")
        return new TreasureBox(this);
    // Unlike the layers above, switch buttons and prizes are built with the layout's parent, not
    // with the view.
    if (tag == "switchbutton") {
        auto* button = new SwitchButton(parent);
        if (HasLayoutAttribute(e, "image_2s"))
            button->set_image(res.GetImage(LayoutAttributeText(e, "image_2s")));
        return button;
    }
    if (tag == "prize") {
        auto* prize = new LotteryPrize(parent);
        // Init runs before the type and amount are applied.
        prize->Init();
        if (HasLayoutAttribute(e, "prize_id"))
            prize->SetType(LayoutAttributeInt(e, "prize_id", 0));
        if (HasLayoutAttribute(e, "amount"))
            prize->SetAmount(LayoutAttributeInt(e, "amount", 0));
        return prize;
    }
    // Any tag not listed yields null.
    return nullptr;
}

// --- Build ----------------------------------------------------------------------

void GameView::CreateLayout()
{
    // The game's layout is built first, so its components exist when the frame's CreateLayout
    // runs.
    create_components(GetGlobalSettings().GetResourcesDir() + kLayoutFile);
    FrameView::CreateLayout();

    fishLayer_ = FindFishLayer(this, "fishlayer");
    // The sea is given the same Now() clock as the cannons, so both are timed alike.
    fishLayer_->SetClock([this] { return Now(); });
    input_.SetSea(fishLayer_);
    toolbar_ = clan::ImageView::get_named_item(this, "toolbar");
    topFrame_ = clan::ImageView::get_named_item(this, "topframe");
    caption_ = clan::ImageView::get_named_item(this, "caption");
    // The caption starts hidden; its layout centre is saved before any mover changes its position.
    caption_->set_visible(false);
    captionCentre_ = caption_->get_geometry().get_center();
    captionMover_.reset(new ComponentMover(caption_));
    // OnCaptionMoved runs each time the caption mover reaches its target.
    captionMover_->arrived.connect([this] { OnCaptionMoved(); });

    ownNickname_ = TextComponent::get_named_item(this, "our_nickname");
    ownWealth_ = TextComponent::get_named_item(this, "our_wealth");
    versionText_ = TextComponent::get_named_item(this, "game_version");
    versionText_->set_text(kVersion);
    versionText_->set_visible(false);

    exchangeLayer_ = ExchangeLayer::get_named_item(this, "exchangelayer");
    BindFactory(exchangeLayer_);
    // The callbacks are set before Init, and the layer is hidden only afterwards.
    exchangeLayer_->FuncExchange().set([this](uint32_t amount) { OnExchangeResult(amount); });
    exchangeLayer_->FuncOpenBank().set([this] { OnExchangeOpenBank(); });
    exchangeLayer_->FuncRecharge().set([this] { OpenRecharge(); });
    exchangeLayer_->Init();
    exchangeLayer_->set_visible(false);
    SwallowPointer(exchangeLayer_);
    // The bank layers belong to the frame's layout; SwallowPointer accepts a null result if they
    // are absent.
    SwallowPointer(get_named_item("banklayer"));
    SwallowPointer(get_named_item("bankpswlayer"));

    setupLayer_ = SetupLayer::get_named_item(this, "setuplayer");
    BindFactory(setupLayer_);
    setupLayer_->FuncSettingsChanged().set(
        [this](int music, int effects, bool effectsOff, bool soundOff) {
            OnSettingsChanged(music, effects, effectsOff, soundOff);
        });
    setupLayer_->Init();
    setupLayer_->set_visible(false);
    SwallowPointer(setupLayer_);

    exitWarnLayer_ = ExitWarnLayer::get_named_item(this, "exitwarnlayer");
    exitWarnLayer_->Init();
    // Letting the exit warning time out counts as confirming the exit.
    exitWarnLayer_->FuncTimeout().set([this] { OnExitConfirmed(); });
    exitWarnLayer_->set_visible(false);

    btnExchange_ = ImageButton::get_named_item(this, "btn_exchange");
    btnExchange_->func_clicked.set([] {});
    btnSettlement_ = ImageButton::get_named_item(this, "btn_settlement");
    btnSettlement_->func_clicked.set([] {});
    btnPackage_ = ImageButton::get_named_item(this, "btn_package");
    btnPackage_->func_clicked.set([this] { OnFeatureNotOpen(); });
    btnTask_ = ImageButton::get_named_item(this, "btn_task");
    btnTask_->set_visible(false);
    btnTask_->func_clicked.set([this] { OnTaskClicked(); });
    btnRecharge_ = ImageButton::get_named_item(this, "btn_recharge");
    btnRecharge_->func_clicked.set([this] { OpenRecharge(); });
    btnEnableSnd_ = ImageButton::get_named_item(this, "btn_enable_snd");
    btnEnableSnd_->func_clicked.set([this] { OnSoundToggle(false); });
    btnDisableSnd_ = ImageButton::get_named_item(this, "btn_disable_snd");
    btnDisableSnd_->func_clicked.set([this] { OnSoundToggle(true); });

    // Per-seat ids are built by replacing %1 with the seat index, so seat 2 uses "nickname2",
    // "cannon2" and so on.
    for (int s = 0; s < kSeats; ++s) {
        const size_t i = size_t(s);
        auto name = [s](const char* base) { return clan::string_format(base, s); };
        goldPiles_[i] = GoldShowLayer::get_named_item(this, name("goldshowlayer%1"));
        goldPiles_[i]->Init();
        goldPiles_[i]->SetSeat(s);
        nicknames_[i] = TextComponent::get_named_item(this, name("nickname%1"));
        nicknameBacks_[i] = clan::ImageView::get_named_item(this, name("nicknameback%1"));
        goldFlags_[i] = clan::ImageView::get_named_item(this, name("goldflag%1"));
        bulletFlags_[i] = clan::ImageView::get_named_item(this, name("bulletflag%1"));
        patchFlags_[i] = clan::ImageView::get_named_item(this, name("patchflag%1"));
        scoreBacks_[i] = clan::ImageView::get_named_item(this, name("scoreback%1"));
        for (clan::ImageView* v : {nicknameBacks_[i], goldFlags_[i], bulletFlags_[i], patchFlags_[i], scoreBacks_[i]})
            v->set_visible(false);
        fishGold_[i] = NumberComponent::get_named_item(this, name("fishgold%1"));
        bulletsLeft_[i] = NumberComponent::get_named_item(this, name("bulletleft%1"));
        cannonPatches_[i] = NumberComponent::get_named_item(this, name("cannonpatch%1"));
        // The counters will show 0 rather than nothing, but all of them start hidden.
        for (NumberComponent* n : {fishGold_[i], bulletsLeft_[i], cannonPatches_[i]}) {
            n->set_show_zero(true);
            n->set_visible(false);
        }

        mounts_[i] = CannonmountLayer::get_named_item(this, name("cannonmount%1"));
        mounts_[i]->SetCannonLevel(0);
        mounts_[i]->Init();
        mounts_[i]->set_visible(false);
        // The twin mount is made in code rather than from the layout and is owned by the view. It
        // copies the mount's geometry and starts at level 0, hidden.
        twinMounts_[i].reset(new CannonmountLayer(this));
        twinMounts_[i]->SetCannonLevel(0);
        twinMounts_[i]->Init();
        twinMounts_[i]->set_geometry(mounts_[i]->get_geometry());
        twinMounts_[i]->set_visible(false);

        cannons_[i] = FindCannonLayer(this, name("cannon%1"));
        twinCannons_[i].reset(new CannonLayer(this));
        twinCannons_[i]->set_geometry(cannons_[i]->get_geometry());
        // Both cannons of a seat get the same setup, including the far-side base angle.
        for (CannonLayer* cannon : {twinCannons_[i].get(), cannons_[i]}) {
            cannon->LoadNumberImage();
            cannon->SetLevel(1);
            cannon->SetCannonType(0);
            cannon->set_visible(false);
            if (FarSide(s))
                cannon->SetBaseAngle(kFarSideBaseAngle);
        }
        const uint16_t seat = uint16_t(s);
        // Shots are judged on the program's clock, as presses are taken.
        cannons_[i]->SetClock([this] { return Now(); });
        // seat is captured by value, so each cannon reports its own seat.
        cannons_[i]->funcReady.set([this, seat] { OnCannonReady(seat); });
        // The layout centres are saved before any mover displaces the components.
        mountCentres_[i] = mounts_[i]->get_geometry().get_center();
        cannonCentres_[i] = cannons_[i]->get_geometry().get_center();
        // The movers drive the twin components, not the layout's own cannon and mount.
        cannonMovers_[i].reset(new ComponentMover(twinCannons_[i].get()));
        cannonMovers_[i]->arrived.connect([this, seat] { OnCannonMoved(seat); });
        mountMovers_[i].reset(new ComponentMover(twinMounts_[i].get()));
        mountMovers_[i]->arrived.connect([this, seat] { OnMountMoved(seat); });
        lockMarks_[i].reset();
    }

    unlockPanel_ = OptionalAs<UnlockCannonLayer>("unlockcannon_layer");
    if (unlockPanel_) {
        BindFactory(unlockPanel_);
        unlockPanel_->Init();
        unlockPanel_->SetExpandButton(OptionalAs<ImageButton>("btn_expand"));
        unlockPanel_->SetBackButton(Optional("unlockcannon_btn_back"));
        unlockPanel_->SetBackHighlight(OptionalAs<clan::ImageView>("unlockcannon_btn_back_high_light"));
        unlockPanel_->set_visible(true);
        unlockPanel_->SetButtonsVisible(true);
        unlockPanel_->SetLevel(-1);
        unlockPanel_->func_unlock.set([this](uint16_t level) { OnUnlockCannon(level); });
    }
    clickUnlock_ = clan::ImageView::get_named_item(this, "clickunlock");
    // The click hint is handed over only when the unlock panel exists.
    if (unlockPanel_)
        unlockPanel_->SetClickHint(clickUnlock_);

    lotteryPanel_ = OptionalAs<LotteryExpandLayer>("lottery_expand_layer");
    if (lotteryPanel_) {
        BindFactory(lotteryPanel_);
        lotteryPanel_->Init();
        lotteryPanel_->SetExpandButton(OptionalAs<ImageButton>("btn_lottery_expand"));
        lotteryPanel_->SetBackButton(Optional("lottery_expand_btn_back"));
        lotteryPanel_->SetBackHighLight(OptionalAs<clan::ImageView>("lottery_expand_btn_back_high_light"));
        // The lottery panel starts at grade 1 with a need of 5 fish.
        lotteryPanel_->SetGrade(1);
        lotteryPanel_->SetNeedFishCount(5);
        lotteryPanel_->func_open_lottery.set([this](int grade) { OnLotteryExpandClicked(grade); });
    }

    missionPanel_ = OptionalAs<MissionExpandLayer>("mission_expand_layer");
    if (missionPanel_) {
        BindFactory(missionPanel_);
        missionPanel_->Init();
        missionPanel_->SetBackButton(Optional("mission_ex_btn_back"));
        missionPanel_->SetBackHighLight(OptionalAs<clan::ImageView>("mission_ex_btn_back_high_light"));
        missionPanel_->func_collect_reward.set([this](int value) { OnMissionCollect(value); });
        missionPanel_->func_reward_point.set([this](const clan::Point& p) { OnMissionRewardPoint(p); });
        if (auto* expand = OptionalAs<ImageButton>("mission_ex_btn_expand")) {
            missionPanel_->SetExpandButton(expand);
            if (auto* number = OptionalAs<clan::ImageView>("mission_ex_btn_num")) {
                const clan::Rect g = expand->get_geometry();
                // The count is placed a third of the button's height below the button's centre,
                // for example 20 pixels for a 60-pixel button.
                number->move_to(g.get_center() + clan::Point(0, g.get_height() / 3), kCentred);
                missionPanel_->SetNumberButton(number);
            }
        }
    }

    // An empty maker means no chat window. A maker may also return null, which is checked next.
    if (GameChatWindowMaker& maker = GetGameChatWindowMaker()) {
        chatWindow_ = maker();
        if (chatWindow_) {
            // Window position plus screen centre, for example a window at (200,100) gives the
            // anchor (840,467). Without a window link the screen centre alone is used.
            const clan::Point anchor =
                windowLink_ ? windowLink_->GetWindowPosition() + kScreenCentre : kScreenCentre;
            chatWindow_->SetAnchor(anchor.x, anchor.y);
            chatWindow_->Init();
            chatWindow_->SetDraggable(true);
            // The caption height is set to the whole window height.
            chatWindow_->SetCaptionHeight(chatWindow_->GetHeight());
            // Receives whatever session is attached at this point.
            chatWindow_->SetGameClient(GetSession());
            // The chat window starts hidden and is not activated.
            chatWindow_->SetVisible(false, false);
        }
    }

    // Two raise buttons and two lower buttons, numbered 0 and 1. Both buttons of a pair share one
    // handler, and all four start hidden.
    for (int s = 0; s < 2; ++s) {
        raiseButtons_[size_t(s)] = ImageButton::get_named_item(this, clan::string_format("btn_increasecannon%1", s));
        raiseButtons_[size_t(s)]->func_clicked.set([this] { RaiseMultiple(); });
        raiseButtons_[size_t(s)]->set_visible(false);
        lowerButtons_[size_t(s)] = ImageButton::get_named_item(this, clan::string_format("btn_descreasecannon%1", s));
        lowerButtons_[size_t(s)]->func_clicked.set([this] { LowerMultiple(); });
        lowerButtons_[size_t(s)]->set_visible(false);
    }

    hereFlag_ = clan::ImageView::get_named_item(this, "imhere_flag");
    hereFlag_->set_visible(false);
    hereSprite_ = clan::ImageView::get_named_item(this, "imhere_spr");
    // The animation-finished hook is connected only when the layout gave the image view a sprite.
    if (!hereSprite_->get_sprite().is_null())
        hereSpriteConnection_ = hereSprite_->get_sprite().sig_animation_finished().connect([this] { OnHereSpriteDone(); });
    hereSprite_->set_visible(false);
    helpLayer_ = clan::ImageView::get_named_item(this, "helplayer");
    helpLayer_->set_visible(false);
    enterGame_ = ImageButton::get_named_item(this, "entergame");
    enterGame_->set_visible(false);
    enterGame_->func_clicked.set([this] { OnEnterGameClicked(); });

    for (const char* id : {"promptlayer", "matchpromptlayer", "matchrewardlayer"})
        SwallowPointer(get_named_item(id));

    for (clan::GUIComponent* c : {static_cast<clan::GUIComponent*>(btnExchange_), static_cast<clan::GUIComponent*>(btnPackage_),
                                  static_cast<clan::GUIComponent*>(btnSettlement_), static_cast<clan::GUIComponent*>(toolbar_),
                                  static_cast<clan::GUIComponent*>(ownNickname_), static_cast<clan::GUIComponent*>(ownWealth_)})
        c->set_visible(false);
    // Seats from 4 up to kSeats start with every per-seat component hidden, twins included.
    for (size_t s = 4; s < size_t(kSeats); ++s) {
        for (clan::GUIComponent* c :
             {static_cast<clan::GUIComponent*>(nicknames_[s]), static_cast<clan::GUIComponent*>(nicknameBacks_[s]),
              static_cast<clan::GUIComponent*>(goldFlags_[s]), static_cast<clan::GUIComponent*>(bulletFlags_[s]),
              static_cast<clan::GUIComponent*>(patchFlags_[s]), static_cast<clan::GUIComponent*>(scoreBacks_[s]),
              static_cast<clan::GUIComponent*>(fishGold_[s]), static_cast<clan::GUIComponent*>(bulletsLeft_[s]),
              static_cast<clan::GUIComponent*>(cannonPatches_[s]), static_cast<clan::GUIComponent*>(goldPiles_[s]),
              static_cast<clan::GUIComponent*>(mounts_[s]), static_cast<clan::GUIComponent*>(twinMounts_[s].get()),
              static_cast<clan::GUIComponent*>(cannons_[s]), static_cast<clan::GUIComponent*>(twinCannons_[s].get())})
            c->set_visible(false);
    }

    for (size_t i = 0; i < 4; ++i) {
        runes_[i] = OptionalAs<RuneItem>(kRunes[i].id);
        if (!runes_[i])
            continue;
        runes_[i]->SetHotKey(kRunes[i].key);
        const uint32_t item = kRunes[i].item;
        runes_[i]->func_clicked.set([this, item] { OnRuneClicked(item); });
    }

    // The award request goes out only while gameClient_ is set.
    treasureBox_ = OptionalAs<TreasureBox>("treasurebox");
    if (treasureBox_) {
        treasureBox_->Init();
        treasureBox_->StopAnimations();
        treasureBox_->func_clicked.set([this] {
            if (gameClient_)
                HttpApiClient::Instance().RequestTreasureBoxAward();
        });
    }

    lotteryAni_ = OptionalAs<Lottery_ani>("ani_lottery");
    if (lotteryAni_) {
        BindFactory(lotteryAni_);
        lotteryAni_->Init();
        lotteryAni_->func_draw_request.set([this](int grade) {
            if (gameClient_)
                gameClient_->SendLotteryDraw(uint8_t(grade));
        });
        lotteryAni_->func_prize_type0.set([this](uint16_t, uint32_t amount) {
            if (!ownCannon_ || !fishLayer_)
                return;
            const clan::Point c = ownCannon_->get_geometry().get_center();
            // The coins start 60 pixels right of and 125 pixels above the cannon centre and end at
            // that centre. The fish layer keeps the group under the own view seat.
            auto coins = std::make_shared<CoinGroup>(fishLayer_);
            coins->SetCoinsPerRow(4);
            coins->SetStartDelay(100);
            coins->Start(c + clan::Point(60, -125), c, amount, 0, 8, 1000, 150);
            fishLayer_->AddCoinGroup(coins, GetOwnViewSeat());
            // The amount is credited to the score only when the own seat is a valid one.
            if (SeatOk(GetOwnViewSeat()))
                seatScores_[GetOwnViewSeat()] += amount;
        });
        // Tips appear 130 pixels above the own cannon; without a cannon there is no tip.
        auto tip = [this](int kind, uint32_t amount) {
            if (!ownCannon_)
                return;
            // The gold picture completes the row: a tip without one has no size and shows nothing.
            ShowCentreTip(kind, kGoldPicture, amount, kTipLifetime, kTipFade,
                          ownCannon_->get_geometry().get_center() + clan::Point(0, -130));
        };
        // Prize type 1 shows tip kind 1 and credits patches, type 2 shows kind 3 and credits
        // crystal, and type 3 shows kind 2 only.
        lotteryAni_->func_prize_type1.set([this, tip](uint16_t, uint32_t amount) {
            tip(1, amount);
            OnPatchesArrived(GetOwnViewSeat(), amount);
        });
        lotteryAni_->func_prize_type2.set([this, tip](uint16_t, uint32_t amount) {
            tip(3, amount);
            OnCrystalArrived(GetOwnViewSeat(), amount);
        });
        lotteryAni_->func_prize_type3.set([tip](uint16_t, uint32_t amount) { tip(2, amount); });
    }

    lotteryLayer_ = OptionalAs<LotteryLayer>("lotterylayer");
    if (lotteryLayer_) {
        BindFactory(lotteryLayer_);
        // The animation opens and lotteryBusy_ is set only when lotteryAni_ exists. The lottery
        // layer is hidden in either case.
        lotteryLayer_->func_luck_draw.set([this](int grade) {
            if (lotteryAni_) {
                lotteryAni_->Open(grade);
                lotteryBusy_ = true;
            }
            lotteryLayer_->set_visible(false);
        });
        lotteryLayer_->Init();
        lotteryLayer_->set_visible(false);
    }

    missionLayer_ = OptionalAs<MissionLayer>("missionlayer");
    if (missionLayer_) {
        missionLayer_->Init();
        missionLayer_->set_visible(false);
    }
    bossBanner_ = OptionalAs<AniFrame>("boss_comed");
    if (bossBanner_) {
        bossBanner_->set_visible(false);
        // The end of the boss banner goes to OnBossWarningDone.
        bossBanner_->func_finished.set([this](AniFrame*) { OnBossWarningDone(); });
    }
    missionPromptBack_ = OptionalAs<clan::ImageView>("mission_prompt_bg");
    if (missionPromptBack_)
        missionPromptBack_->set_visible(false);
    missionPrompt_ = OptionalAs<AniFrame>("mission_prompt");
    if (missionPrompt_) {
        missionPrompt_->set_visible(false);
        missionPrompt_->func_finished.set([this](AniFrame*) { OnMissionPromptDone(); });
    }

    buyVipDlg_ = OptionalAs<BuyVIPDlg>("buy_vip_dlg");
    if (buyVipDlg_) {
        BindFactory(buyVipDlg_);
        buyVipDlg_->Init();
        // Receives whatever session is attached at this point.
        buyVipDlg_->SetSession(GetSession());
        buyVipDlg_->SetView(this);
    }
    firstRechargeDlg_ = OptionalAs<FirstRecharge>("firstrecharge_dlg");
    // dynamic_cast yields null when the component is not a FirstRecharge, and the dialog is then
    // left uninitialised.
    if (auto* dlg = dynamic_cast<FirstRecharge*>(firstRechargeDlg_)) {
        BindFactory(dlg);
        dlg->Init();
    }
    giftPackDlg_ = OptionalAs<YhlbDlg>("Yhlb_dlg");
    if (auto* dlg = dynamic_cast<YhlbDlg*>(giftPackDlg_)) {
        BindFactory(dlg);
        dlg->Init();
    }
    // Dialogs that draw their own body around their buttons.
    for (clan::GUIComponent* popup : {static_cast<clan::GUIComponent*>(lotteryLayer_),
                                      static_cast<clan::GUIComponent*>(buyVipDlg_), firstRechargeDlg_, giftPackDlg_})
        TakePressesOnBody(popup);

    // Alms is required; a missing or mistyped item throws with the same message form as the other
    // lookups.
    alms_ = dynamic_cast<Alms*>(get_named_item("alms"));
    if (!alms_)
        throw clan::Exception("Cannot find Alms named item: alms");
    alms_->Init();
    alms_->Reset();
    alms_->func_get_relief.set([this] {
        if (gameClient_)
            HttpApiClient::Instance().RequestReliefAward();
    });

    // For each table seat: the rank image and item, a required broke marker, and a waiting marker.
    // The waiting sprite is fetched once per seat. When it has more than 13 frames, frame 13 is
    // held for 5000; for example a 20-frame sprite is changed, a 13-frame sprite is not.
    for (size_t s = 0; s < size_t(kTableSeats); ++s) {
        const std::string rank = clan::string_format("mission_rank_%1", int(s));
        missionRankImages_[s] = GetSceneResources().GetImage(rank);
        missionRanks_[s] = get_named_item(rank);
        brokeMarkers_[s] = get_named_item(clan::string_format("broke%1", int(s)));
        if (!brokeMarkers_[s])
            throw clan::Exception(clan::string_format("Cannot find broke named item: broke%1", int(s)));
        waitMarkers_[s] = clan::ImageView::get_named_item(this, clan::string_format("wait_for_player_%1", int(s)));
        clan::Sprite wait = GetSceneResources().GetSprite("spr_wait_for_player");
        if (!wait.is_null() && wait.get_frame_count() > 13)
            wait.set_frame_delay(13, 5000);
        waitMarkers_[s]->set_sprite(wait);
    }

    fishBook_ = OptionalAs<clan::ImageView>("fish_book");
    fishBookOpen_ = OptionalAs<ImageButton>("btn_fish_book_open");
    if (fishBookOpen_)
        fishBookOpen_->func_clicked.set([this] { OnHelpClicked(); });
    fishBookClose_ = OptionalAs<ImageButton>("btn_fish_book_close");
    if (fishBookClose_)
        fishBookClose_->func_clicked.set([this] { OnFishBookClose(); });
    // Does nothing if either part is missing or the two have different parents.
    AdoptInto(fishBook_, fishBookClose_);
    tips_.reset(new GetThingsShowTip);

    bossBackground_ = OptionalAs<clan::ImageView>("boss_comed_bg");
    if (bossBackground_ && !bossBackground_->get_image().is_null()) {
        clan::Image image = bossBackground_->get_image();
        // The boss background starts fully transparent.
        image.set_alpha(0);
        bossBackground_->set_image(image);
    }

    // Both countdowns load the same layout and report to OnAutoFireTimer; a missing one is
    // skipped.
    for (const char* id : {"auto_fire_timer_1", "auto_fire_timer_0"}) {
        auto* timer = OptionalAs<TimeCountDown>(id);
        if (!timer)
            continue;
        BindFactory(timer);
        timer->Load(TimeCountDown::kMinutesSeconds, "auto_fire_timer.xml");
        timer->func_finished.set([this] { OnAutoFireTimer(); });
    }
}

void GameView::Shutdown()
{
    // The frame's shutdown runs first, then the game's own parts are released.
    FrameView::Shutdown();
    for (size_t s = 0; s < size_t(kSeats); ++s) {
        twinMounts_[s].reset();
        twinCannons_[s].reset();
        cannonMovers_[s].reset();
        mountMovers_[s].reset();
        lockMarks_[s].reset();
    }
    for (auto& text : chatTexts_)
        text.reset();
    // Deleted here and set to null, so the lottery layer's callback, which tests lotteryAni_, no
    // longer reaches it.
    if (lotteryAni_) {
        delete lotteryAni_;
        lotteryAni_ = nullptr;
    }
    tips_.reset();
    fishBookBoss_.reset();
    captionMover_.reset();
    webWindows_.clear();
    chatWindow_.reset();
    // Cleared so that the lottery prize callbacks, which test ownCannon_, return early.
    ownCannon_ = nullptr;
}
