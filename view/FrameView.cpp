/*
 * Draws a window frame from nine images and the title, moves the window through the window link
 * while the title strip is dragged, and acts as the layout's custom-component factory. Widget tags
 * become components built from scene resources; dialog layer tags go through the frame layer
 * makers, and each face is kept in layers_ with its component's lifetime token, so Live() returns
 * only faces whose component still exists. CreateLayout binds buttons and layers once the layout
 * is loaded. AttachSession wires lobby signals once; each AttachGameFrame retakes the own user,
 * table, seats and match, and handlers turn bank, match and table results into layer updates and
 * prompts.
 */
#include "view/FrameView.h"

#include "app/FrameApp.h"
#include "base/AppSettings.h"
#include "base/DebugLog.h"
#include "base/IntClamp.h"
#include "clan/Canvas.h"
#include "clan/Exception.h"
#include "clan/ImageView.h"
#include "clan/StringFormat.h"
#include "model/GameGlobalData.h"
#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "model/MatchInstance.h"
#include "model/MatchObject.h"
#include "net/GameFrame.h"
#include "net/GameIpcSession.h"
#include "platform/Shell.h"
#include "scene/SceneResources.h"
#include "script/ScriptHost.h"
#include "ui/ActionManager.h"
#include "ui/AniFrame.h"
#include "ui/ImageButton.h"
#include "ui/ImageFlag.h"
#include "ui/LayoutAttributes.h"
#include "ui/NumberComponent.h"
#include "ui/TextComponent.h"
#include "view/FrameLayers.h"
#include "view/FrameWindowLink.h"
#include "view/hud/SysmsgLayer.h"

#include <algorithm>

#include <luabind/object.hpp>

namespace {

// AttachSession loads images_[i] from the i-th name, so the image index constants used in Render
// must follow this order: the icon first, then the top, side and bottom pieces from left to right.
const char* const kFrameImageNames[] = {"game_icon", "frame_tl", "frame_tm", "frame_tr", "frame_l",
                                        "frame_r",   "frame_bl", "frame_bm", "frame_br"};
// The icon is drawn into this 24 by 24 box at (2, 2).
const clan::Rect kIconRect(2, 2, 26, 26);
// The title area runs from x 40 to the view's right edge and from y 6 to y 30.
const int kTitleLeft = 40;
const int kTitleTop = 6;
const int kTitleBottom = 30;
// Title buttons are laid from right to left, starting 5 px inside the right edge and 5 px from the
// top. The gap separates the window buttons from setup and help.
const int kButtonMargin = 5;
const int kButtonGroupGap = 100;

// %1 takes the room or match id to form a script package key: room 12 gives "Room12".
const char* const kRoomScripts = "Room%1";
const char* const kMatchScripts = "Match%1";
const char* const kMatchGroup = "Match";
const char* const kStageChanged = "MatchingStageChanged";
const char* const kSignSuccess = "SignSuccess";
// %1 takes the stage index: stage 2 gives "MatchingStageTitle_2", which is looked up in the script
// host's config.
const char* const kStageTitleKey = "MatchingStageTitle_%1";

const uint32_t kMatchRoomType = GameRoom::kTypeMatch;
// Matches of this type take the challenge paths. Rank and score come from the own match record
// rather than the user, and the challenge window is shown.
const uint32_t kChallengeMatchType = 4;
const uint32_t kChallengeStageKind = 4;
const int32_t kMatchPromptSeconds = 3;
// Room rule bits tested with HasRoomRule. A room with either bit shows no table number in the
// title.
const uint32_t kRuleNoTableNumber = 0x4000;
const uint32_t kRuleTablesByRule = 0x1000;

// Changed bits of the user record the match handlers follow.
const uint32_t kChangedScore = 20;
const uint32_t kChangedMatchFlags = 32;
const uint32_t kChangedMatchRank = 33;
const uint32_t kChangedMatchInstance = 34;
// Match flags of the own user.
const uint32_t kMatchFlagJoined = 1;
const uint32_t kMatchFlagPlaying = 2;
const uint32_t kMatchFlagFinished = 4;
const uint32_t kMatchFlagChallenged = 16;
// Value 3 of a score record: it carries three round scores.
const int32_t kRoundScoresFlag = 4;
// With this fee type, the fee value is an item id. It is looked up in the catalogue for its name
// and among the own user's items for the held count.
const int32_t kFeeTypeItem = 2;
// In a challenge match, this fee type makes RestoreMatch greet the player with a continue prompt.
const int32_t kFeeTypeContinue = 4;
// Round result kinds. Any other kind shows no prompt but can still fill the reward layer.
const uint32_t kMatchRoundLost = 1;
const uint32_t kMatchRoundPromoted = 2;
// Only this mode hands a server's text to the desktop shell; every other mode opens it in the
// app's web window.
const uint32_t kShellOpenMode = 2;
// A user whose last game status is this is ignored when standing up.
const uint8_t kWatching = 3;
// ScorePrefix has no case for this value, so a missing room gives an empty prefix.
const uint32_t kUnknownScoreType = 255;

// The match prompt layer's font, built in CreateLayout.
const char* const kMatchPromptFace = "黑体";
const int kMatchPromptHeight = 30;
const int kMatchPromptWeight = 800;

// Codes without a case give an empty text, which OnBankPasswordResult still shows as a prompt.
std::string BankPasswordText(int result)
{
    switch (result) {
    case 2: return "银行密码未初始化! \n请到大厅保险箱中初始化银行密码.";
    case 3: return "密码错误! 请重新输入.";
    case 4: return "验证码错误.";
    case 5: return "验证码已过期.";
    default: return std::string();
    }
}

// Unlisted codes show the generic failure text, with the code filled in through %1.
std::string WithdrawText(int result)
{
    switch (result) {
    case 0: return "取款成功";
    case 7: return "取款失败,密码错误";
    case 8: return "取款失败,余额不足";
    case 9: return "取款失败,验证码不匹配";
    case 10: return "取款失败,验证码已过期";
    case 11: return "取款失败,访问令牌错误";
    case 12: return "取款失败,访问令牌已过期";
    case 15: return "取款失败,密码未初始化";
    default: return clan::string_format("取款失败,错误码:%1", result);
    }
}

// Unlisted sign-up codes, such as 7, show the code through %1.
std::string SignUpText(int result)
{
    switch (result) {
    case 1: return "报名失败, 还未开始报名, 请稍候!";
    case 2: return "报名失败, 比赛已经开始!";
    case 3: return "报名失败, 您不能报名该场比赛!";
    case 4: return "报名失败, 金蛋被锁定!";
    case 5: return "报名失败, 金蛋不足!";
    case 6: return "报名失败, 报名条件不足!";
    case 8: return "报名失败, 比赛已经结束!";
    case 9: return "报名失败, 无此比赛!";
    default: return clan::string_format("报名失败!错误码:%1", result);
    }
}

// Types 0, 2 and 3 give the prefix that LeaveTableText puts before reasons 1 and 2; any other type
// gives none.
std::string ScorePrefix(uint32_t scoreType)
{
    switch (scoreType) {
    case 2: return "您的金蛋";
    case 0: return "您的积分";
    case 3: return "您的欢乐豆";
    default: return std::string();
    }
}

// Only reasons 1 and 2 use the prefix. Reasons without a case, such as 10, give the default text.
std::string LeaveTableText(uint8_t reason, const std::string& prefix)
{
    switch (reason) {
    case 1: return prefix + "少于房间最小限制,自动离开桌子.";
    case 2: return prefix + "超出房间最大限制,自动离开桌子.";
    case 3: return "游戏币锁定失败,请确定是否在其他地方使用游戏币.";
    case 4: return "有用户离开,本桌解散.";
    case 5: return "您已打满规定局数,自动离开桌子.";
    case 6: return "您的局数少于房间最小限制,自动离开桌子.";
    case 7: return "您的局数超过房间最大限制,自动离开桌子.";
    case 8: return "您的积分少于桌子最小限制,自动离开桌子.";
    case 9: return "您的积分超出桌子最小限制,自动离开桌子.";
    case 12: return "您失去了游戏权限,自动离开桌子.";
    default: return "您被系统要求离开桌子.";
    }
}

// Unknown reasons give an empty text, which OnTableDissolved still shows.
std::string DissolveText(uint8_t reason)
{
    switch (reason) {
    case 1: return "所有玩家同意,游戏解散";
    case 2: return "GM解散游戏";
    case 3: return "系统解散游戏";
    default: return std::string();
    }
}

bool IsAbsolutePath(const std::string& path)
{
    // A path is absolute when it starts with a slash or backslash, or has a colon as its second
    // character, as in "C:...". "ui/frame.xml" is relative.
    return !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
}

} // namespace

FrameLayerMakers& GetFrameLayerMakers()
{
    // Built once, on first use, from the dialog makers. Callers get a reference, so entries
    // replaced before a layout is created are what every later CreateCustomComponent uses.
    static FrameLayerMakers makers = DialogLayerMakers();
    return makers;
}

FrameView::FrameView(clan::GUIManager* manager, const clan::Rect& rect)
    : clan::GUIComponent(manager, rect, "FrameView")
{
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { OnRender(canvas, clip); });
    func_process_message().set([this](clan::GUIMessage& msg) { OnProcessMessage(msg); });
    func_input_pressed().set([this](const clan::InputEvent& e) { return OnInputPressed(e); });
    func_input_released().set([this](const clan::InputEvent& e) { return OnInputReleased(e); });
    func_input_pointer_moved().set([this](const clan::InputEvent& e) { return OnPointerMoved(e); });
    func_create_custom_component().set(
        [this](clan::GUIComponent* parent, const std::string& tag, const tinyxml2::XMLElement& element) {
            return CreateCustomComponent(parent, tag, element);
        });
    // The view is repainted continuously rather than only on request.
    set_constant_repaint(true);
}

FrameView::~FrameView()
{
    // Scoped connections disconnect as they are destroyed. Clearing them first stops session and
    // frame signals from reaching a view that is being torn down; the remembered bank password is
    // then wiped.
    frameConnections_.clear();
    sessionConnections_.clear();
    ForgetBankPassword();
}

void FrameView::Log(const std::string& text) const
{
    // Logs to the app when an app instance exists, otherwise to the debug log.
    if (FrameApp* app = FrameApp::Instance())
        app->Log(text);
    else
        DebugLog(text);
}

template <class Face>
Face* FrameView::Live(Face* face) const
{
    // A face is live only when layers_ has an entry for its component, that entry holds this very
    // face, and the component's lifetime token has not expired. Handlers go through here because
    // layer components belong to the GUI tree and can be destroyed apart from the view. A null
    // face gives null.
    if (!face)
        return nullptr;
    auto it = layers_.find(face->GetComponent());
    return it != layers_.end() && it->second.face.get() == face && !it->second.alive.expired() ? face : nullptr;
}

template <class Face>
Face* FrameView::GetNamedLayer(const std::string& id, const char* className)
{
    // A missing face ends in a clan::Exception naming the class and id, for example "Cannot find
    // BankLayer named item: banklayer".
    Face* face = FindLayer<Face>(get_named_item(id));
    if (!face)
        throw clan::Exception(clan::string_format("Cannot find %1 named item: %2", className, id));
    return face;
}

// --- Layout -----------------------------------------------------------------

void FrameView::CreateLayout()
{
    // Must run after the layout is loaded, since every button and layer here is looked up by name.
    // Restore starts hidden, help and setup start shown, and both match buttons stay hidden until
    // UpdateMatchButtons.
    closeButton_ = ImageButton::get_named_item(this, "btn_close");
    closeButton_->func_clicked.set([this] { OnCloseClicked(); });
    minimizeButton_ = ImageButton::get_named_item(this, "btn_min");
    minimizeButton_->func_clicked.set([this] { OnMinimizeClicked(); });
    maximizeButton_ = ImageButton::get_named_item(this, "btn_max");
    maximizeButton_->func_clicked.set([this] { OnMaximizeClicked(); });
    restoreButton_ = ImageButton::get_named_item(this, "btn_restore");
    restoreButton_->func_clicked.set([this] { OnRestoreClicked(); });
    restoreButton_->set_visible(false);
    helpButton_ = ImageButton::get_named_item(this, "btn_help");
    helpButton_->func_clicked.set([this] { OnHelpClicked(); });
    helpButton_->set_visible(true);
    setupButton_ = ImageButton::get_named_item(this, "btn_setup");
    setupButton_->func_clicked.set([this] { OnSetupClicked(); });
    setupButton_->set_visible(true);
    exitMatchButton_ = ImageButton::get_named_item(this, "btn_exit_match");
    exitMatchButton_->func_clicked.set([this] { OnExitMatchClicked(); });
    exitMatchButton_->set_visible(false);
    nextMatchButton_ = ImageButton::get_named_item(this, "btn_next_match");
    nextMatchButton_->func_clicked.set([this] { OnNextMatchClicked(); });
    nextMatchButton_->set_visible(false);

    // The bank, bank password and challenge layers get a copy of the view's factory before their
    // Init, so custom tags inside them are also made by CreateCustomComponent.
    auto factory = func_create_custom_component();

    bankLayer_ = GetNamedLayer<BankLayerFace>("banklayer", "BankLayer");
    bankLayer_->GetComponent()->func_create_custom_component() = factory;
    bankLayer_->BindWithdraw([this](int32_t amount) { OnBankWithdraw(amount); });
    bankLayer_->Init();
    bankLayer_->GetComponent()->set_visible(false);

    bankPswLayer_ = GetNamedLayer<BankPswLayerFace>("bankpswlayer", "BankPswLayer");
    bankPswLayer_->GetComponent()->func_create_custom_component() = factory;
    bankPswLayer_->Init();
    bankPswLayer_->BindRequestCode([this] { OnBankPswExtraRequest(); });
    bankPswLayer_->BindSubmit(
        [this](const std::string& text, int32_t verifyType) { OnBankPasswordEntered(text, verifyType); });
    bankPswLayer_->GetComponent()->set_visible(false);

    matchInfoLayer_ = GetNamedLayer<MatchInfoLayerFace>("matchinfolayer", "MatchInfoLayer");
    matchInfoLayer_->Init();
    matchInfoLayer_->GetComponent()->set_visible(false);
    matchRewardLayer_ = GetNamedLayer<MatchRewardLayerFace>("matchrewardlayer", "MatchRewardLayer");
    matchRewardLayer_->Init();
    matchRewardLayer_->GetComponent()->set_visible(false);

    challengeLayer_ = GetNamedLayer<ChallengeLayerFace>("challengelayer", "ChallengeLayer");
    challengeLayer_->GetComponent()->func_create_custom_component() = factory;
    challengeLayer_->Init();
    challengeLayer_->GetComponent()->set_visible(false);
    challengeLayer_->BindExitChallenge([this] { OnChallengeQuit(); });
    challengeLayer_->BindRechallenge([this] { OnChallengeContinue(); });

    promptLayer_ = GetNamedLayer<PromptLayerFace>("promptlayer", "PromptLayer");
    promptLayer_->Init();
    promptLayer_->GetComponent()->set_visible(false);
    promptLayer_->BindClose([this] { OnPromptClosed(); });

    // A second prompt layer under its own name carries match messages in its own bold font. Both
    // prompts report closing to OnPromptClosed.
    matchPromptLayer_ = GetNamedLayer<PromptLayerFace>("matchpromptlayer", "PromptLayer");
    matchPromptLayer_->Init();
    matchPromptLayer_->GetComponent()->set_visible(false);
    clan::FontDescription face;
    face.typeface = kMatchPromptFace;
    face.height = kMatchPromptHeight;
    face.weight = kMatchPromptWeight;
    // The font is made on the view's own canvas.
    matchPromptLayer_->SetFont(clan::Font(get_canvas(), face));
    matchPromptLayer_->BindClose([this] { OnPromptClosed(); });

    // The system message layer is not made through the makers, so it is kept as a plain pointer
    // and not checked through Live.
    sysmsgLayer_ = SysmsgLayer::get_named_item(this, "sysmsglayer");
    sysmsgLayer_->Init();
    sysmsgLayer_->set_visible(false);
}

void FrameView::LayoutTitleButtons()
{
    // x walks leftwards: each button first moves x back by its own width and is then placed at x.
    // With an 800 px view and 30 px buttons, close goes to 765, maximize to 735, restore onto
    // maximize's spot at 735, and minimize to 705. After the gap, x is 605, so setup goes to 575
    // and help to 545. A null button is skipped and leaves x unchanged.
    int x = get_width() - kButtonMargin;
    auto place = [&x](ImageButton* button) {
        if (!button)
            return;
        x -= button->get_width();
        button->move_to(clan::Point(x, kButtonMargin), 0);
    };
    place(closeButton_);
    place(maximizeButton_);
    if (restoreButton_)
        restoreButton_->move_to(clan::Point(x, kButtonMargin), 0);
    place(minimizeButton_);
    x -= kButtonGroupGap;
    place(setupButton_);
    place(helpButton_);
}

void FrameView::Shutdown()
{
    // Deletes the six title buttons and nulls their pointers, so a later LayoutTitleButtons skips
    // them. The match buttons and layers are not touched.
    for (ImageButton** button :
         {&closeButton_, &minimizeButton_, &maximizeButton_, &restoreButton_, &helpButton_, &setupButton_}) {
        delete *button;
        *button = nullptr;
    }
}

// --- Drawing ----------------------------------------------------------------

void FrameView::OnRender(clan::Canvas& canvas, const clan::Rect&) { Render(canvas); }

void FrameView::Render(clan::Canvas& canvas)
{
    const int W = get_width(), H = get_height();
    const clan::Image& tl = images_[kTopLeft];
    const clan::Image& tm = images_[kTop];
    const clan::Image& tr = images_[kTopRight];
    const clan::Image& l = images_[kLeft];
    const clan::Image& r = images_[kRight];
    const clan::Image& bl = images_[kBottomLeft];
    const clan::Image& bm = images_[kBottom];
    const clan::Image& br = images_[kBottomRight];

    // Edges are tiled between the corners; the last tile is pulled back so it
    // ends where the next corner begins.
    auto tileDown = [&](const clan::Image& edge, int x, int from, int limit) {
        // A zero-height edge would never advance y, so it is not drawn at all.
        if (edge.is_null() || edge.get_height() <= 0)
            return;
        for (int y = from; y < limit; y += edge.get_height())
            edge.draw(canvas, x, y);
        edge.draw(canvas, x, limit);
    };
    auto tileAcross = [&](const clan::Image& edge, int y, int from, int limit) {
        if (edge.is_null() || edge.get_width() <= 0)
            return;
        for (int x = from; x < limit; x += edge.get_width())
            edge.draw(canvas, x, y);
        edge.draw(canvas, limit, y);
    };
    // Each limit subtracts the edge's own size so that the final tile ends where the next corner
    // begins.
    tileDown(l, 0, tl.get_height(), H - bl.get_height() - l.get_height());
    tileDown(r, W - r.get_width(), tr.get_height(), H - br.get_height() - r.get_height());
    tileAcross(tm, 0, tl.get_width(), W - tr.get_width() - tm.get_width());
    tileAcross(bm, H - bm.get_height(), bl.get_width(), W - br.get_width() - bm.get_width());
    // Corners are drawn after the edges and cover any tile that overlaps them.
    if (!tl.is_null())
        tl.draw(canvas, 0, 0);
    if (!tr.is_null())
        tr.draw(canvas, W - tr.get_width(), 0);
    if (!bl.is_null())
        bl.draw(canvas, 0, H - bl.get_height());
    if (!br.is_null())
        br.draw(canvas, W - br.get_width(), H - br.get_height());
    if (!images_[kIcon].is_null())
        images_[kIcon].draw(canvas, kIconRect);

    const std::string title = GetTitleText();
    if (!title.empty()) {
        const clan::Rect area(kTitleLeft, kTitleTop, W, kTitleBottom);
        const clan::Font font = get_font();
        const clan::Size size = get_render_text_size(canvas, title);
        // The text is centred in the 24 px strip and drawn on its baseline. A 16 px high text with
        // ascent 13 gives top 10 and baseline 23. Without a font, the text height takes the
        // ascent's place.
        const int top = area.top + (area.get_height() - size.height) / 2;
        // The clip keeps a long title inside the title area.
        canvas.push_cliprect(area);
        render_text(canvas, title, area.left, top + (font.is_null() ? size.height : font.get_ascent()));
        canvas.pop_cliprect();
    }
}

// --- Input ------------------------------------------------------------------

void FrameView::OnProcessMessage(clan::GUIMessage& msg)
{
    // Input messages are marked as not consumed here.
    if (msg.type == clan::GUIMessage::input)
        msg.set_consumed(false);
}

bool FrameView::OnInputPressed(const clan::InputEvent& e)
{
    // A drag starts only with the left button inside the title strip. Capturing the mouse keeps
    // the release and the moves coming to this view wherever the pointer goes. Every press reports
    // true.
    if (e.id == clan::mouse_left && InTitleStrip(e.mouse_pos)) {
        dragging_ = true;
        // The start is taken in screen coordinates. Without a window link, dragging_ is still set
        // but the move handler does nothing.
        if (windowLink_)
            lastCursor_ = windowLink_->GetCursorScreenPosition();
        capture_mouse(true);
    }
    return true;
}

bool FrameView::OnInputReleased(const clan::InputEvent&)
{
    if (dragging_) {
        dragging_ = false;
        capture_mouse(false);
    }
    return true;
}

bool FrameView::OnPointerMoved(const clan::InputEvent&)
{
    // The window follows the cursor's screen movement since the last event: a cursor going from
    // (100, 100) to (110, 95) moves the window by (10, -5). Screen positions are used because the
    // view's own coordinates move with the window.
    if (dragging_ && windowLink_) {
        const clan::Point cursor = windowLink_->GetCursorScreenPosition();
        if (cursor != lastCursor_) {
            const clan::Point delta = cursor - lastCursor_;
            lastCursor_ = cursor;
            windowLink_->SetWindowPosition(windowLink_->GetWindowPosition() + delta);
        }
    }
    return true;
}

void FrameView::OnCloseClicked()
{
    // These four buttons act only through the window link; without one, a click does nothing.
    if (windowLink_)
        windowLink_->RequestClose();
}

void FrameView::OnMinimizeClicked()
{
    if (windowLink_)
        windowLink_->MinimizeWindow();
}

void FrameView::OnMaximizeClicked()
{
    if (windowLink_)
        windowLink_->MaximizeWindow();
}

void FrameView::OnRestoreClicked()
{
    if (windowLink_)
        windowLink_->RestoreWindow();
}

// --- Factory ----------------------------------------------------------------

clan::GUIComponent* FrameView::MakeLayer(std::unique_ptr<FrameLayer> layer)
{
    // A missing layer, or one without a component, gives null, and the layout gets no component
    // for the tag. Otherwise the view owns the face, keyed by its component and stored with a
    // lifetime token for Live. A second layer on the same component replaces the entry.
    if (!layer || !layer->GetComponent())
        return nullptr;
    clan::GUIComponent* component = layer->GetComponent();
    layers_[component] = LayerEntry{std::move(layer), component->get_lifetime()};
    return component;
}

clan::GUIComponent* FrameView::CreateCustomComponent(clan::GUIComponent* parent, const std::string& tag,
                                                     const tinyxml2::XMLElement& e)
{
    const SceneResources& res = GetSceneResources();
    if (tag == "imagebutton") {
        auto* button = new ImageButton(parent);
        // The first strip attribute present wins. Indexes 0 to 2 take a scene image by name; 3 to
        // 5 pass the value on as a file name. i % 3 chooses 3, 4 or 5 cells, so "image_file_4s" (i
        // 4) calls set_image_4s with the file name.
        static const char* const kStrips[] = {"image_3s", "image_4s", "image_5s",
                                              "image_file_3s", "image_file_4s", "image_file_5s"};
        for (int i = 0; i < 6; ++i) {
            if (!HasLayoutAttribute(e, kStrips[i]))
                continue;
            const std::string value = LayoutAttributeText(e, kStrips[i]);
            const int cells = i % 3;
            if (i < 3) {
                const clan::Image image = res.GetImage(value);
                if (cells == 0) button->set_image_3s(image);
                else if (cells == 1) button->set_image_4s(image);
                else button->set_image_5s(image);
            } else {
                if (cells == 0) button->set_image_3s(value);
                else if (cells == 1) button->set_image_4s(value);
                else button->set_image_5s(value);
            }
            break;
        }
        if (HasLayoutAttribute(e, "text"))
            button->set_text(LayoutAttributeText(e, "text"));
        if (HasLayoutAttribute(e, "sprite")) {
            const clan::Sprite sprite = res.GetSprite(LayoutAttributeText(e, "sprite"));
            if (!sprite.is_null()) {
                button->set_sprite(sprite);
                // Sprite buttons are advanced each frame by Update. The lifetime token lets Update
                // skip, and later drop, buttons that have been destroyed.
                updateList_.push_back({button, button->get_lifetime()});
            }
        }
        return button;
    }
    if (tag == "aniframe") {
        auto* frame = new AniFrame(parent);
        if (HasLayoutAttribute(e, "sprite"))
            frame->set_sprite(res.GetSprite(LayoutAttributeText(e, "sprite")));
        return frame;
    }
    if (tag == "imageflag") {
        auto* flag = new ImageFlag(parent);
        const clan::Image picture = HasLayoutAttribute(e, "image") ? res.GetImage(LayoutAttributeText(e, "image"))
                                                                   : clan::Image();
        // An absent grid attribute counts as 1, but one present with an empty value gives the
        // fallback 0.
        const int columns = HasLayoutAttribute(e, "grid_x") ? LayoutAttributeInt(e, "grid_x", 0) : 1;
        const int rows = HasLayoutAttribute(e, "grid_y") ? LayoutAttributeInt(e, "grid_y", 0) : 1;
        flag->set_image(picture, columns, rows);
        return flag;
    }
    if (tag == "textcomponent") {
        auto* text = new TextComponent(parent);
        if (HasLayoutAttribute(e, "text"))
            text->set_text(LayoutAttributeText(e, "text"));
        if (HasLayoutAttribute(e, "auto_resize"))
            text->set_auto_resize(LayoutAttributeBool(e, "auto_resize", false));
        return text;
    }
    if (tag == "numbercomponent") {
        auto* number = new NumberComponent(parent);
        if (HasLayoutAttribute(e, "image"))
            number->set_image(res.GetImage(LayoutAttributeText(e, "image")));
        // An absent number starts at 0, and an absent sign flag shows the sign. set_number runs
        // before the zero and alignment attributes, and this factory never turns auto size on.
        const int value = HasLayoutAttribute(e, "init_number") ? LayoutAttributeInt(e, "init_number", 0) : 0;
        const bool sign = HasLayoutAttribute(e, "show_sign") ? LayoutAttributeBool(e, "show_sign", true) : true;
        number->set_number(value, sign);
        if (HasLayoutAttribute(e, "show_zero"))
            number->set_show_zero(LayoutAttributeBool(e, "show_zero", false));
        if (HasLayoutAttribute(e, "align"))
            number->set_align(LayoutAttributeInt(e, "align", 0));
        return number;
    }
    if (tag == "imageviewex") {
        auto* view = new clan::ImageView(parent);
        if (HasLayoutAttribute(e, "image")) {
            const clan::Image image = res.GetImage(LayoutAttributeText(e, "image"));
            if (!image.is_null()) {
                view->set_image(image);
                // The view takes the picture's size at the origin. When a sprite is also given,
                // its size is set last and wins.
                view->set_geometry(clan::Rect(0, 0, image.get_width(), image.get_height()));
            }
        }
        if (HasLayoutAttribute(e, "sprite")) {
            const clan::Sprite sprite = res.GetSprite(LayoutAttributeText(e, "sprite"));
            if (!sprite.is_null()) {
                view->set_sprite(sprite);
                view->set_geometry(clan::Rect(0, 0, sprite.get_width(), sprite.get_height()));
            }
        }
        return view;
    }
    // The frame's layers belong to the view, wherever the layout puts them.
    const FrameLayerMakers& makers = GetFrameLayerMakers();
    // Layers are always parented to this view, not to the layout's parent. An empty maker makes
    // nothing, and the tag then gives null.
    if (tag == "bankpswlayer")
        return makers.bankPassword ? MakeLayer(makers.bankPassword(this)) : nullptr;
    if (tag == "banklayer")
        return makers.bank ? MakeLayer(makers.bank(this)) : nullptr;
    // The system message layer is made directly, without the makers, and is not kept in layers_.
    if (tag == "sysmsglayer")
        return new SysmsgLayer(this);
    if (tag == "matchinfolayer")
        return makers.matchInfo ? MakeLayer(makers.matchInfo(this)) : nullptr;
    if (tag == "matchrewardlayer")
        return makers.matchReward ? MakeLayer(makers.matchReward(this)) : nullptr;
    if (tag == "promptlayer")
        return makers.prompt ? MakeLayer(makers.prompt(this)) : nullptr;
    if (tag == "challengelayer")
        return makers.challenge ? MakeLayer(makers.challenge(this)) : nullptr;
    // Any other tag gives null.
    return nullptr;
}

void FrameView::LoadGuiScript(const std::string& fileName, const std::string& parentName)
{
    // A relative name is appended to the program folder as it is. A named parent that cannot be
    // found falls back to the view itself.
    const std::string path = IsAbsolutePath(fileName) ? fileName : GetGlobalSettings().GetProgramFolder() + fileName;
    clan::GUIComponent* target = this;
    if (!parentName.empty()) {
        if (clan::GUIComponent* found = get_named_item(parentName))
            target = found;
    }
    // A parent without a factory of its own gets a copy of the view's, so custom tags in the
    // loaded file are made by CreateCustomComponent. An existing factory is left in place.
    if (target != this && target->func_create_custom_component().is_null())
        target->func_create_custom_component() = func_create_custom_component();
    target->create_components(path);
}

// --- Session and table ------------------------------------------------------

void FrameView::Connect(boost::signals2::connection c, std::vector<boost::signals2::scoped_connection>& into)
{
    // Each connection becomes a scoped connection in the given list, so clearing the list
    // disconnects all of them.
    into.emplace_back(std::move(c));
}

void FrameView::AttachSession(GameIpcSession* session)
{
    // Only the first non-null session is taken; later calls return at once, so session signals are
    // never connected twice. The frame images are loaded here from scene resources.
    if (session_ || !session)
        return;
    session_ = session;
    for (int i = 0; i < kImageCount; ++i)
        images_[size_t(i)] = GetSceneResources().GetImage(kFrameImageNames[i]);
    auto& c = sessionConnections_;
    GameIpcSession& s = *session;
    Connect(s.SigBankPasswordResult.connect([this](int r, unsigned v) { OnBankPasswordResult(r, v); }), c);
    Connect(s.SigBankWithdrawResult.connect([this](int r) { OnWithdrawResult(r); }), c);
    Connect(s.SigMatchSignUpResult.connect([this](int r) { OnMatchSignUpResult(r); }), c);
    Connect(s.SigMatchReward.connect([this](unsigned char k, Match::MatchReward* r) { OnMatchRoundResult(k, r); }), c);
    Connect(s.SigMatchOver.connect([this] { OnMatchOver(); }), c);
    Connect(s.SigMatchingUserCountChanged.connect([this](MatchInstance* i) { OnMatchingUserCountChanged(i); }), c);
    Connect(s.SigMatchInstanceChanged.connect([this](MatchInstance* i) { OnMatchStageUpdate(i); }), c);
    Connect(s.SigUserChanged.connect([this](GameUser* u) { OnUserStatusChanged(u); }), c);
    Connect(s.SigMatchObjectChanged.connect([this](MatchObject* o) { OnMatchObjectChanged(o); }), c);
    Connect(s.SigItemChanged.connect([this](unsigned id) { OnItemChanged(id); }), c);
    request_repaint();
}

void FrameView::AttachGameFrame(GameFrame* frame)
{
    if (!frame)
        return;
    // The session reports that it is ready again after the own player sat
    // down anew: the own user, table, seats and match are taken afresh every
    // time, but a frame is wired once, so each message runs each handler once.
    const bool newFrame = frame != gameFrame_;
    gameFrame_ = frame;
    // Without a session, the own user stays null and so does the own table, and FillSeats then
    // fills nothing.
    ownUser_ = session_ ? session_->GetSelfUser() : nullptr;
    ownTable_ = ownUser_ ? ownUser_->GetTable() : nullptr;
    GameRoom* room = session_ ? session_->GetRoom() : nullptr;
    // A room's scripts load once per room id, however often a frame is attached.
    if (room)
        LoadScriptsOnce(clan::string_format(kRoomScripts, room->GetId()));
    if (newFrame)
        ConnectFrame(*frame);
    FillSeats(room);
}

void FrameView::LoadScriptsOnce(const std::string& key)
{
    // A package runs when it loads: a second load would run it twice.
    ScriptHost& host = ScriptHost::Instance();
    // insert's second is false for a key already loaded, so a duplicate never reaches LoadScripts.
    // Without a script state the key is not recorded, so a later call can still load it.
    if (host.GetState() && loadedScripts_.insert(key).second)
        host.LoadScripts(key);
}

void FrameView::ConnectFrame(GameFrame& f)
{
    // Clearing first disconnects the previous frame's signals before the new frame's are
    // connected.
    frameConnections_.clear();
    auto& c = frameConnections_;
    Connect(f.SigEnterTable().connect([this] { OnEnterTable(); }), c);
    Connect(f.SigUserEnter().connect([this](GameUser* u) { OnUserSitDown(u); }), c);
    Connect(f.SigUserLeaveTable().connect([this](GameUser* u) { OnUserStandUp(u); }), c);
    Connect(f.SigUserReady().connect([this](GameUser* u) { OnUserReady(u); }), c);
    Connect(f.SigUserPlay().connect([this](GameUser* u) { OnUserPlay(u); }), c);
    Connect(f.SigUserSit().connect([this](GameUser* u) { OnUserSit(u); }), c);
    Connect(f.SigUserOffline().connect([this](GameUser* u) { OnUserOffline(u); }), c);
    Connect(f.SigUserReconnect().connect([this](GameUser* u) { OnUserReconnect(u); }), c);
    Connect(f.SigUserInfoChanged().connect([this](GameUser* u) { OnUserInfoChanged(u); }), c);
    Connect(f.SigUserChat().connect([this](UserChatMsg* m) { OnChatMessage(m); }), c);
    Connect(f.SigLeaveTableReason().connect([this](uint8_t r) { OnLeaveTableNotice(r); }), c);
    Connect(f.SigGmKickUser().connect([this](GameUser* u) { OnKickedByGM(u); }), c);
    Connect(f.SigUserKicked().connect([this](GameUser* a, GameUser* b) { OnKickedByUser(a, b); }), c);
    Connect(f.SigTableDissolved().connect([this](uint8_t r) { OnTableDissolved(r); }), c);
    Connect(f.SigUserPairNotice().connect([this](GameUser* a, GameUser* b) { OnUserPairNotice(a, b); }), c);
    Connect(f.SigUserText().connect([this](GameUser* u, const std::string& t) { OnUserText(u, t); }), c);
    Connect(f.SigTableNotice().connect([this](uint8_t k, GameUser* u) { OnTableNotice(k, u); }), c);
    Connect(f.SigSystemMessage().connect(
                [this](uint32_t t, uint32_t v, const std::string& text) { OnSystemMessageEvent(t, v, text); }),
            c);
    Connect(f.SigComplainResult().connect([this](uint32_t r) { OnComplainResult(r); }), c);
    Connect(f.SigOpenUrl().connect([this](const std::string& t, uint32_t m) { OnOpenUrlEvent(t, m); }), c);
}

void FrameView::FillSeats(GameRoom* room)
{
    // Needs the own user and table; RestoreMatch below relies on the own user being set.
    if (!ownUser_ || !ownTable_)
        return;
    const uint16_t chairs = ownTable_->GetChairCount();
    // Seats are reset to empty at the chair count before each chair's user, or nobody, is put into
    // its view seat.
    seatUsers_.assign(chairs, nullptr);
    for (uint16_t chair = 0; chair < chairs; ++chair) {
        if (GameUser* user = ownTable_->GetChairUser(chair))
            SetSeatUser(ChairToSeat(chair), user);
        else
            ClearSeat(ChairToSeat(chair));
    }
    // A match is kept only in match rooms; any other room clears it.
    match_ = room && room->GetRoomType() == kMatchRoomType ? room->GetMatch() : nullptr;
    if (match_)
        RestoreMatch();
}

uint16_t FrameView::ChairToSeat(uint16_t chair) const
{
    // A missing frame, own user, own chair or table, or a table with no chairs, gives kNoSeat.
    if (!gameFrame_ || !ownUser_ || ownUser_->GetChairId() == kNoSeat || !ownTable_)
        return kNoSeat;
    const int32_t n = ownTable_->GetChairCount();
    if (n == 0)
        return kNoSeat;
    // Rotates chairs so that the own chair lands on ownViewSeat_; adding n keeps the sum
    // non-negative. With 4 chairs, own chair 2 and view seat 0, chair 2 gives seat 0, chair 3
    // gives 1 and chair 0 gives 2.
    return uint16_t((int32_t(chair) + ownViewSeat_ + n - ownUser_->GetChairId()) % n);
}

uint16_t FrameView::SeatToChair(uint16_t seat) const
{
    if (!gameFrame_ || !ownUser_ || ownUser_->GetChairId() == kNoSeat || !ownTable_)
        return kNoSeat;
    const int32_t n = ownTable_->GetChairCount();
    if (n == 0)
        return kNoSeat;
    // The inverse of ChairToSeat. With the same numbers, seat 1 gives (1 + 2 + 4 - 0) % 4 = 3.
    return uint16_t((int32_t(seat) + ownUser_->GetChairId() + n - ownViewSeat_) % n);
}

void FrameView::SetSeatUser(uint16_t seat, GameUser* user)
{
    // Seats at or past the count, missing users and onlookers are ignored.
    if (seat >= seatUsers_.size() || !user || user->InLookon())
        return;
    seatUsers_[seat] = user;
    // Outside challenge matches, a rank-1 user seated here becomes the info panel's best score
    // holder.
    if (match_ && user->GetMatchRank() == 1 && match_->GetMatchType() != kChallengeMatchType) {
        if (auto* info = Live(matchInfoLayer_))
            info->SetBestScore(user->GetScore(), user->GetId());
    }
}

void FrameView::ClearSeat(uint16_t seat)
{
    if (seat >= seatUsers_.size())
        return;
    seatUsers_[seat] = nullptr;
    // Clearing the own view seat forgets the own seat and table. After that, ChairToSeat and
    // SeatToChair give kNoSeat.
    if (seat == ownViewSeat_) {
        ownViewSeat_ = kNoSeat;
        ownTable_ = nullptr;
    }
}

void FrameView::OnUserSitDown(GameUser* user)
{
    if (user)
        SetSeatUser(ChairToSeat(user->GetChairId()), user);
}

void FrameView::OnUserStandUp(GameUser* user)
{
    // A user whose last game status is watching leaves the seats unchanged.
    if (!user || user->GetLastGameStatus() == kWatching)
        return;
    if (user == ownUser_) {
        // The own user left the table: the lobby session forgets the other
        // users next, so no seat may keep them. The own seat goes last, as it
        // forgets the table the seats are counted on.
        for (uint16_t seat = 0; seat < seatUsers_.size(); ++seat)
            if (seat != ownViewSeat_ && seatUsers_[seat])
                ClearSeat(seat);
        if (ownViewSeat_ != kNoSeat)
            ClearSeat(ownViewSeat_);
        return;
    }
    // Another user is found by the chair they last held, since they have already left it.
    ClearSeat(ChairToSeat(user->GetLastChairId()));
}

std::string FrameView::GetTitleText() const
{
    GameRoom* room = session_ ? session_->GetRoom() : nullptr;
    if (!room)
        return std::string();
    GameUser* own = session_->GetSelfUser();
    // The table number is shown one-based, so table id 0 reads as table 1. It appears only for an
    // own user who is not free, in a room with neither table-number rule.
    if (own && !own->InFree() && !room->HasRoomRule(kRuleNoTableNumber) && !room->HasRoomRule(kRuleTablesByRule))
        return clan::string_format("%1 - 第 %2 桌", room->GetName(), own->GetTableId() + 1);
    return room->GetName();
}

// --- Per frame --------------------------------------------------------------

void FrameView::Update(int ms)
{
    for (size_t i = 0; i < updateList_.size(); ++i) {
        // Live sprite buttons advance by ms; expired entries are then removed in one pass.
        if (!updateList_[i].alive.expired())
            updateList_[i].button->update(ms);
    }
    updateList_.erase(std::remove_if(updateList_.begin(), updateList_.end(),
                                     [](const UpdateEntry& e) { return e.alive.expired(); }),
                      updateList_.end());
    // The system message layer advances only while visible; cron timers and actions advance every
    // frame.
    if (sysmsgLayer_ && sysmsgLayer_->is_visible())
        sysmsgLayer_->Update(ms);
    // Cron timers go by the wall clock.
    ScriptHost::Instance().UpdateCronTimers();
    ActionManager::update(ms);
}

// --- Prompts ----------------------------------------------------------------

void FrameView::ShowPrompt(const std::string& text, int32_t seconds)
{
    // Both prompt helpers do nothing when their layer is not live. The layer is made visible after
    // its text and time are set.
    if (auto* prompt = Live(promptLayer_)) {
        prompt->Show(text, seconds);
        prompt->GetComponent()->set_visible(true);
    }
}

void FrameView::ShowMatchPrompt(const std::string& text, int32_t seconds)
{
    if (auto* prompt = Live(matchPromptLayer_)) {
        prompt->Show(text, seconds);
        prompt->GetComponent()->set_visible(true);
    }
}

// Takes no action and returns 0; the table notices below pass other users' messages through it.
int FrameView::SystemMessage(uint8_t, int32_t, const std::string&) { return 0; }

void FrameView::OnChatMessage(UserChatMsg* message) { ShowChat(message); }

void FrameView::OnSystemMessageEvent(uint32_t type, uint32_t, const std::string& text)
{
    // Only the low byte of the type is passed on: 0x105 arrives as 5.
    SystemMessage(uint8_t(type & 0xFF), 0, text);
}

// --- Bank -------------------------------------------------------------------

void FrameView::ForgetBankPassword()
{
    // Wiped, not just dropped.
    std::fill(bankPassword_.begin(), bankPassword_.end(), '\0');
    bankPassword_.clear();
}

void FrameView::OpenBank()
{
    auto* password = Live(bankPswLayer_);
    // Needs the own user and both bank layers to be live.
    if (!ownUser_ || !password || !Live(bankLayer_))
        return;
    int32_t verifyType = ownUser_->GetBankVerifyType();
    // On a session that is not a new lobby, verify type 1 is treated as 0.
    if (session_ && !session_->IsNewLobby() && verifyType == 1)
        verifyType = 0;
    // The password dialog opens, cleared, when a verify step is needed or no password is
    // remembered. Otherwise the remembered password is sent straight away.
    if (verifyType != 0 || bankPassword_.empty()) {
        password->ClearInput();
        password->SetVerifyType(verifyType);
        password->GetComponent()->set_visible(true);
    } else if (session_) {
        session_->SendBankPassword(bankPassword_, uint8_t(verifyType));
    }
}

void FrameView::OnBankPasswordEntered(const std::string& password, int32_t verifyType)
{
    if (!session_)
        return;
    // The password is sent before the old one is wiped and the new one kept. The kept password
    // serves withdrawals and later OpenBank calls.
    session_->SendBankPassword(password, uint8_t(verifyType));
    ForgetBankPassword();
    bankPassword_ = password;
}

void FrameView::OnBankPswExtraRequest()
{
    if (session_)
        session_->SendRequestVerifyCode();
}

void FrameView::OnBankWithdraw(int32_t amount)
{
    // A withdrawal sends the remembered password, so it depends on a password entered earlier.
    if (session_ && ownUser_)
        session_->SendBankWithdraw(bankPassword_, uint32_t(amount), ownUser_->GetVipGrade());
}

void FrameView::OnBankPasswordResult(int result, unsigned value)
{
    // Success shows the bank with the returned value as bank funds and the own user's wealth (0
    // without an own user), and hides the password dialog.
    if (result == 0) {
        if (auto* bank = Live(bankLayer_)) {
            bank->SetWealth(int32_t(value), ownUser_ ? ownUser_->GetWealth() : 0);
            bank->GetComponent()->set_visible(true);
        }
        if (auto* password = Live(bankPswLayer_))
            password->GetComponent()->set_visible(false);
        return;
    }
    // Any failure wipes the remembered password, so the next OpenBank asks again. Result 2 also
    // asks the session to open the bank. The prompt appears even for codes with an empty text.
    ForgetBankPassword();
    if (result == 2 && session_)
        session_->SendOpenBank();
    ShowPrompt(BankPasswordText(result), kUntilClosed);
}

void FrameView::OnWithdrawResult(int result)
{
    // The bank layer closes after every withdrawal result, success or not.
    ShowPrompt(WithdrawText(result), kUntilClosed);
    if (auto* bank = Live(bankLayer_))
        bank->GetComponent()->set_visible(false);
}

// --- Matches ----------------------------------------------------------------

void FrameView::OnMatchSignUpResult(int result)
{
    // A failure shows its text until closed. On success, the challenge and reward layers and both
    // match buttons are hidden. The SignSuccess command then goes to the app when one exists, else
    // to the script host, and a short success prompt appears only when the command is not handled.
    if (result != 0) {
        ShowMatchPrompt(SignUpText(result), kUntilClosed);
        return;
    }
    signedUp_ = true;
    if (auto* challenge = Live(challengeLayer_))
        challenge->GetComponent()->set_visible(false);
    if (auto* reward = Live(matchRewardLayer_))
        reward->GetComponent()->set_visible(false);
    if (exitMatchButton_)
        exitMatchButton_->set_visible(false);
    if (nextMatchButton_)
        nextMatchButton_->set_visible(false);
    FrameApp* app = FrameApp::Instance();
    const bool handled = app ? app->CallMatchCommand(kSignSuccess) : ScriptHost::Instance().CallCommand(kMatchGroup, kSignSuccess);
    if (!handled)
        ShowMatchPrompt("报名成功", kMatchPromptSeconds);
}

void FrameView::OnMatchRoundResult(unsigned char kind, Match::MatchReward* reward)
{
    MatchInstance* instance = ownUser_ ? ownUser_->GetMatchInstance() : nullptr;
    // Kind 1 always prompts; kind 2 prompts only when the match has a stage at the own instance's
    // stage index.
    if (kind == kMatchRoundLost) {
        ShowMatchPrompt("您没有赢得本轮比赛, 下次继续努力!", kMatchPromptSeconds);
    } else if (kind == kMatchRoundPromoted && match_) {
        if (instance && match_->GetMatchingStage(instance->GetMatchingStageIndex()))
            ShowMatchPrompt("恭喜您成功晋级!", kMatchPromptSeconds);
    }
    // The reward layer is filled only when there is a match, an own user, a live layer and a
    // reward text record for the reward's text id.
    const RewardTextRecord* record = reward ? GetGameGlobalData().FindRewardText(reward->textId) : nullptr;
    auto* layer = Live(matchRewardLayer_);
    if (!match_ || !ownUser_ || !record || !layer)
        return;
    layer->SetMatchName(match_->GetName());
    layer->SetNickName(ownUser_->GetNickName());
    layer->SetRewardText(record->text);
    // In a challenge match, rank and score come from the own record's second and first values.
    // Without a record, the layer keeps its old rank and score but is still shown.
    if (match_->GetMatchType() == kChallengeMatchType) {
        if (MatchObject* own = instance ? instance->FindMatchObject(ownUser_->GetId()) : nullptr) {
            layer->SetRank(own->GetValue2());
            layer->SetScore(own->GetValue1());
        }
    } else {
        layer->SetRank(ownUser_->GetMatchRank());
        layer->SetScore(ownUser_->GetScore());
    }
    layer->GetComponent()->set_visible(true);
}

void FrameView::OnMatchOver() { ShowMatchPrompt("比赛已经结束!", kUntilClosed); }

void FrameView::OnMatchingUserCountChanged(MatchInstance* instance)
{
    // Only counts for the own match with the user-count change flag set reach the info panel.
    if (!match_ || !instance || instance->GetMatch() != match_ ||
        !instance->TestFlag(MatchInstance::kChangedMatchingUserCount))
        return;
    if (auto* info = Live(matchInfoLayer_))
        info->SetRankTotal(int32_t(instance->GetMatchingUserCount()));
}

void FrameView::OnMatchStageUpdate(MatchInstance* instance)
{
    if (!ownUser_ || !instance)
        return;
    // A stage change is handled before the panel update, so the stage title is current.
    if (instance->GetMatchingStageIndex() != matchingStage_)
        OnMatchingStageChanged(instance->GetMatchingStageIndex());
    auto* info = Live(matchInfoLayer_);
    // The kind resets to 0 on every update and goes back to the challenge kind below when the
    // current stage has that kind.
    if (info)
        info->SetMatchKind(0);
    // The remaining time is set only while the instance runs. A challenge match with an end time
    // on the own user shows that end time instead.
    if (info && instance->GetMatchStage() == MatchInstance::kStageRunning) {
        if (match_ && match_->GetMatchType() == kChallengeMatchType && ownUser_->GetMatchChallengeEndTime() != 0)
            info->SetRemainSeconds(ownUser_->GetMatchChallengeEndTime());
        else
            info->SetRemainSeconds(instance->GetMatchingStageRemainSeconds());
    }
    if (match_) {
        const Match::MatchingStage* stage = match_->GetMatchingStage(instance->GetMatchingStageIndex());
        if (info && stage && stage->GetKind() == kChallengeStageKind)
            info->SetMatchKind(int32_t(kChallengeStageKind));
        // The next and exit buttons are offered when the own user has no instance but the match
        // has a prepare instance, outside challenge matches.
        if (!ownUser_->GetMatchInstance() && match_->GetPrepareInstance() &&
            match_->GetMatchType() != kChallengeMatchType)
            UpdateMatchButtons();
    }
}

void FrameView::OnMatchingStageChanged(int32_t stage)
{
    // A repeated stage does nothing. The stage-changed script gets the old and new stage as
    // numbers, and the panel gets the stage title from config. matchingStage_ moves last, so
    // during the script it still holds the old stage.
    if (stage == matchingStage_)
        return;
    // A failing script is logged by the host; the title still follows.
    FrameApp* app = FrameApp::Instance();
    const luabind::object script =
        app ? app->CallMatchFunction(kStageChanged) : ScriptHost::Instance().FindFunction(kMatchGroup, kStageChanged);
    ScriptHost::Instance().CallFunction(script, {double(matchingStage_), double(stage)});
    if (auto* info = Live(matchInfoLayer_))
        info->SetStageTitle(ScriptHost::Instance().GetConfig(clan::string_format(kStageTitleKey, stage)));
    matchingStage_ = stage;
}

GameUser* FrameView::FindBestMatcher(MatchInstance* instance) const
{
    if (!instance || instance->GetUsers().empty())
        return nullptr;
    GameUser* best = nullptr;
    // The highest score wins; on a tie the first user found stays, and null entries are skipped.
    for (GameUser* user : instance->GetUsers()) {
        if (user && (!best || user->GetScore() > best->GetScore()))
            best = user;
    }
    return best;
}

void FrameView::RefreshMatchInfo()
{
    auto* info = Live(matchInfoLayer_);
    if (!match_ || !ownUser_ || !info)
        return;
    // Name and match are set even without an instance; everything after this needs one.
    info->SetMatchName(match_->GetName());
    info->SetMatch(match_);
    MatchInstance* instance = ownUser_->GetMatchInstance();
    if (!instance)
        return;
    const Match::MatchingStage* stage = match_->GetMatchingStage(instance->GetMatchingStageIndex());
    if (stage && stage->GetKind() == kChallengeStageKind)
        info->SetMatchKind(int32_t(kChallengeStageKind));
    MatchObject* record = instance->FindMatchObject(ownUser_->GetId());
    // Set here for both kinds of match, then replaced by the own challenge end time when there is
    // one.
    info->SetRemainSeconds(instance->GetMatchingStageRemainSeconds());
    if (match_->GetMatchType() == kChallengeMatchType && record) {
        // A record flagged with round scores shows each of its three round scores and their sum as
        // the best score. The sum is kept in 64 bits before ClampInt32, so 120, -30 and 50 give
        // 140.
        if (record->GetValue3() & kRoundScoresFlag) {
            int64_t sum = 0;
            for (int i = 0; i < 3; ++i) {
                info->SetRoundScore(i, record->GetRoundScore(uint32_t(i)));
                sum += record->GetRoundScore(uint32_t(i));
            }
            info->SetBestScore(ClampInt32(sum), ownUser_->GetId());
        } else {
            info->SetBestScore(record->GetValue1(), ownUser_->GetId());
        }
        info->SetRankTotal(int32_t(instance->GetMatchingUserCount()));
        info->SetRank(record->GetValue2());
        if (ownUser_->GetMatchChallengeEndTime() != 0)
            info->SetRemainSeconds(ownUser_->GetMatchChallengeEndTime());
    } else {
        // Outside challenge matches, the best score is the top scorer among the instance's users.
        if (GameUser* best = FindBestMatcher(instance))
            info->SetBestScore(best->GetScore(), best->GetId());
        info->SetRank(ownUser_->GetMatchRank());
        info->SetRankTotal(int32_t(instance->GetMatchingUserCount()));
    }
    info->GetComponent()->set_visible(true);
}

void FrameView::OnUserStatusChanged(GameUser* user)
{
    GameRoom* room = session_ ? session_->GetRoom() : nullptr;
    if (!room || !user)
        return;
    auto* info = Live(matchInfoLayer_);
    const bool rankedMatch = match_ && match_->GetMatchType() != kChallengeMatchType;
    // For any user in a ranked match room, a user newly at rank 1 becomes the best holder, and a
    // score change of the current holder updates the shown score.
    if (room->GetRoomType() == kMatchRoomType && info && rankedMatch) {
        if (user->IsChanged(kChangedMatchRank) && user->GetMatchRank() == 1)
            info->SetBestScore(user->GetScore(), user->GetId());
        if (user->IsChanged(kChangedScore) && user->GetId() == info->GetBestHolder())
            info->SetBestScore(user->GetScore(), user->GetId());
    }
    // Everything below follows the own user only.
    if (user != ownUser_)
        return;
    if (user->IsChanged(kChangedMatchRank) && info)
        info->SetRank(user->GetMatchRank());
    if (user->IsChanged(kChangedMatchFlags)) {
        // The challenged flag in a challenge match opens the result window.
        if (user->HasMatchFlags(kMatchFlagChallenged) && match_ && match_->GetMatchType() == kChallengeMatchType)
            ShowChallengeResult();
        if (user->HasMatchFlags(kMatchFlagPlaying) && user->HasMatchFlags(kMatchFlagJoined)) {
            if (match_ && match_->GetMatchType() == 2)
                UpdateMatchButtons();
            if (sysmsgLayer_)
                sysmsgLayer_->Init();
        } else if (user->HasMatchFlags(kMatchFlagFinished) && user->HasMatchFlags(kMatchFlagJoined)) {
            ShowMatchPrompt("您已经完成比赛, 等待最终排名, 请稍候!", kMatchPromptSeconds);
        }
    }
    if (user->IsChanged(kChangedMatchInstance)) {
        // Losing the instance clears the sign-up mark and may offer the match buttons; gaining one
        // hides them and refreshes the panel.
        if (!user->GetMatchInstance()) {
            signedUp_ = false;
            if (match_ && match_->GetPrepareInstance() && match_->GetMatchType() != kChallengeMatchType)
                UpdateMatchButtons();
        } else {
            if (nextMatchButton_)
                nextMatchButton_->set_visible(false);
            if (exitMatchButton_)
                exitMatchButton_->set_visible(false);
            RefreshMatchInfo();
        }
    }
}

void FrameView::OnMatchObjectChanged(MatchObject* record)
{
    // Only the own user's record in the current match is followed.
    if (!ownUser_ || !match_ || !record || record->GetUserId() != ownUser_->GetId())
        return;
    auto* info = Live(matchInfoLayer_);
    if (!info)
        return;
    info->SetRank(record->GetValue2());
    if (record->GetValue3() & kRoundScoresFlag) {
        int64_t sum = 0;
        for (int i = 0; i < 3; ++i) {
            info->SetRoundScore(i, record->GetRoundScore(uint32_t(i)));
            sum += record->GetRoundScore(uint32_t(i));
        }
        info->SetBestScore(ClampInt32(sum), ownUser_->GetId());
    } else {
        info->SetBestScore(record->GetValue1(), ownUser_->GetId());
    }
    // The rank total comes from the prepare instance, when the match has one.
    if (MatchInstance* prepare = match_->GetPrepareInstance())
        info->SetRankTotal(int32_t(prepare->GetMatchingUserCount()));
}

void FrameView::ShowChallengeResult()
{
    auto* challenge = Live(challengeLayer_);
    if (!match_ || !ownUser_ || !challenge)
        return;
    // The own instance is preferred, else the match's prepare instance. Without the own record in
    // it, nothing is shown.
    MatchInstance* instance = ownUser_->GetMatchInstance() ? ownUser_->GetMatchInstance() : match_->GetPrepareInstance();
    MatchObject* record = instance ? instance->FindMatchObject(ownUser_->GetId()) : nullptr;
    if (!record)
        return;
    challenge->SetBestScore(record->GetValue1());
    challenge->SetScore(ownUser_->GetScore());
    challenge->SetRankTotal(int32_t(instance->GetMatchingUserCount()));
    challenge->SetRank(record->GetValue2());
    // The pass rank shown is the instance's match object count.
    challenge->SetPassRank(int32_t(instance->GetMatchObjectCount()));
    challenge->SetFeeValue(ownUser_->GetMatchFeeValue());
    challenge->SetFeeType(ownUser_->GetMatchFeeType());
    challenge->SetFeeCount(ownUser_->GetMatchFeeCount());
    if (ownUser_->GetMatchFeeType() == kFeeTypeItem) {
        const uint32_t itemId = uint32_t(ownUser_->GetMatchFeeValue());
        if (const CatalogueItemRecord* item = GetGameGlobalData().FindCatalogueItem(itemId))
            challenge->SetFeeItemName(item->name);
        else
            DebugLog(clan::string_format("item = NULL, value=%1", ownUser_->GetMatchFeeValue()));
        const GameUser::Item* held = ownUser_->FindItem(itemId);
        challenge->SetFeeItemHeld(held ? held->count : 0);
    }
    const int32_t free = ownUser_->GetValidFreeChallengeTimes();
    const int32_t paid = ownUser_->GetValidPayChallengeTimes();
    // Free and paid counts are added in 64 bits before ClampInt32: 3 free and 2 paid give 5.
    challenge->SetChallengeTimes(ClampInt32(int64_t(free) + paid));
    challenge->SetFreeChallengeTimes(free);
    challenge->SetPayChallengeTimes(paid);
    challenge->SetUsedFreeTimes(record->GetFreeChallengeUsed());
    challenge->SetUsedPayTimes(record->GetPayChallengeUsed());
    // Refresh runs after every value is set; the last best score is set after the window is shown.
    challenge->Refresh();
    challenge->GetComponent()->set_visible(true);
    challenge->SetLastBestScore(record->GetValue1());
}

void FrameView::UpdateMatchButtons()
{
    // Both buttons stay hidden while the own user is signed up or has joined.
    if (signedUp_ || (ownUser_ && ownUser_->HasMatchFlags(kMatchFlagJoined)))
        return;
    if (nextMatchButton_)
        nextMatchButton_->set_visible(true);
    if (exitMatchButton_)
        exitMatchButton_->set_visible(true);
}

void FrameView::OnNextMatchClicked()
{
    if (auto* reward = Live(matchRewardLayer_))
        reward->GetComponent()->set_visible(false);
    if (nextMatchButton_)
        nextMatchButton_->set_visible(false);
    if (exitMatchButton_)
        exitMatchButton_->set_visible(false);
    // The reward layer and both buttons are hidden before the rechallenge request goes out.
    if (session_)
        session_->SendRechallenge();
}

void FrameView::OnExitMatchClicked()
{
    if (auto* reward = Live(matchRewardLayer_))
        reward->GetComponent()->set_visible(false);
    // Exiting closes the window by the same path as the close button.
    OnCloseClicked();
}

void FrameView::OnChallengeContinue()
{
    if (auto* challenge = Live(challengeLayer_))
        challenge->GetComponent()->set_visible(false);
    // Continuing hides the challenge window and sends a rechallenge.
    if (session_)
        session_->SendRechallenge();
}

void FrameView::OnChallengeQuit()
{
    if (auto* challenge = Live(challengeLayer_))
        challenge->GetComponent()->set_visible(false);
    OnCloseClicked();
}

void FrameView::RestoreMatch()
{
    // Called from FillSeats only with match_ and ownUser_ set. The match's scripts load once per
    // match id.
    LoadScriptsOnce(clan::string_format(kMatchScripts, match_->GetId()));
    auto* info = Live(matchInfoLayer_);
    if (info)
        info->SetMatch(match_);
    MatchInstance* instance = ownUser_->GetMatchInstance();
    if (match_->GetMatchType() == kChallengeMatchType) {
        if (ownUser_->GetMatchFeeType() == kFeeTypeContinue)
            ShowMatchPrompt("继续您上次比赛", kMatchPromptSeconds);
        // A record flagged with round scores puts the panel into its challenge match mode. The
        // record's first value becomes the challenge window's last best score.
        if (MatchObject* own = instance ? instance->FindMatchObject(ownUser_->GetId()) : nullptr) {
            if ((own->GetValue3() & kRoundScoresFlag) && info)
                info->SetChallengeMatch(true);
            if (auto* challenge = Live(challengeLayer_))
                challenge->SetLastBestScore(own->GetValue1());
        }
    }
    RefreshMatchInfo();
    // OnMatchingStageChanged acts only when the stage differs from matchingStage_.
    if (instance)
        OnMatchingStageChanged(instance->GetMatchingStageIndex());
    if (ownUser_->InFree() && match_->GetMatchType() == 2 && ownUser_->HasMatchFlags(kMatchFlagJoined) &&
        ownUser_->HasMatchFlags(kMatchFlagPlaying))
        UpdateMatchButtons();
    // A joined and challenged user in a challenge match sees the result window again.
    if (match_->GetMatchType() == kChallengeMatchType && ownUser_->HasMatchFlags(kMatchFlagJoined) &&
        ownUser_->HasMatchFlags(kMatchFlagChallenged))
        ShowChallengeResult();
}

// --- Table notices ----------------------------------------------------------

void FrameView::OnLeaveTableNotice(uint8_t reason)
{
    if (!ownTable_)
        return;
    GameRoom* room = ownTable_->GetRoom();
    // Reason 5 shows nothing in rooms with the tables-by-rule bit.
    if (reason == 5 && room && room->HasRoomRule(kRuleTablesByRule))
        return;
    // A room's score type is its room type (0 normal, 2 wealth, 3 happy beans, 4 match, ...).
    ShowPrompt(LeaveTableText(reason, ScorePrefix(room ? room->GetRoomType() : kUnknownScoreType)), kUntilClosed);
}

void FrameView::OnKickedByGM(GameUser* user)
{
    if (!user)
        return;
    // The own user gets a prompt; other users are reported through SystemMessage.
    if (user == ownUser_)
        ShowPrompt("您被GM请离了桌子", kUntilClosed);
    else
        SystemMessage(0, 0, clan::string_format("%1 被GM请离了桌子", user->GetNickName()));
}

void FrameView::OnKickedByUser(GameUser* kicked, GameUser* kicking)
{
    if (!kicked || !kicking)
        return;
    // Whether the own user did the kicking is checked first, then whether the own user was kicked.
    if (kicking == ownUser_)
        SystemMessage(0, 0, clan::string_format("%1 被您踢出了桌子", kicked->GetNickName()));
    else if (kicked == ownUser_)
        ShowPrompt(clan::string_format("您被%1踢出了桌子", kicking->GetNickName()), kUntilClosed);
    else
        SystemMessage(0, 0, clan::string_format("%1 被 %2 请离了桌子", kicked->GetNickName(), kicking->GetNickName()));
}

void FrameView::OnTableDissolved(uint8_t reason) { ShowPrompt(DissolveText(reason), kUntilClosed); }

void FrameView::OnComplainResult(uint32_t result) { ShowPrompt(result == 0 ? "投诉成功" : "投诉失败", kUntilClosed); }

void FrameView::OnOpenUrlEvent(const std::string& text, uint32_t mode)
{
    if (mode == kShellOpenMode) {
        // The text comes from a server: only web addresses go to the desktop.
        if (!platform::IsWebUrl(text)) {
            Log("Refused to open a server's address that is not http or https");
            return;
        }
        // A failed start is only logged.
        if (!platform::ShellOpen(text))
            Log("Cannot start the opener for a server's address");
        return;
    }
    // Other modes open in the app's web window when an app exists; otherwise nothing opens.
    if (FrameApp* app = FrameApp::Instance())
        app->OpenWebWindow(text, 0, 0);
}
