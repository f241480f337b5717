// Missions, the lottery, web rewards, match notices, chat bubbles, table
// texts, the toolbar and the game's dialogs.
#include "view/GameView.h"

#include "app/FrameApp.h"
#include "app/SoundManager.h"
#include "base/AppSettings.h"
#include "base/IntClamp.h"
#include "base/StringHelper.h"
#include "clan/Canvas.h"
#include "clan/GUIManager.h"
#include "clan/ImageView.h"
#include "clan/StringFormat.h"
#include "dialogs/Alms.h"
#include "dialogs/FirstRecharge.h"
#include "dialogs/LotteryExpandLayer.h"
#include "dialogs/LotteryLayer.h"
#include "dialogs/LotteryTables.h"
#include "dialogs/Lottery_ani.h"
#include "dialogs/MissionExpandLayer.h"
#include "dialogs/MissionLayer.h"
#include "dialogs/MissionRewardTable.h"
#include "model/GameRoom.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "model/MatchInstance.h"
#include "model/MatchObject.h"
#include "model/UserChatMsg.h"
#include "net/GameClient.h"
#include "net/GameIpcSession.h"
#include "scene/CannonLayer.h"
#include "scene/FishLayer.h"
#include "scene/SceneResources.h"
#include "ui/AniFrame.h"
#include "ui/ImageButton.h"
#include "ui/TextComponent.h"
#include "view/FrameLayers.h"
#include "view/GameChatWindow.h"
#include "view/hud/ComponentMover.h"
#include "view/hud/GetThingsShowTip.h"
#include "view/hud/SysmsgLayer.h"
#include "view/hud/TimeCountDown.h"
#include "view/hud/TreasureBox.h"
#include "wui/HostWindow.h"
#include "wui/WebBrowser.h"
#include "wui/WindowDescription.h"
#include "wui/wuiWebDlg.h"

#include <algorithm>

namespace {

const int32_t kTipLifetime = 3500;
const int32_t kTipFade = 500;
const int32_t kMatchStageRunning = 3;
const uint32_t kChallengeMatch = 4;
const int32_t kRoundScoresFlag = 4;
const char* const kEmoticon = "emoticon_";
const size_t kEmoticonPrefix = 9;
const int kBubbleUp = 130;
const int kBubbleDown = 100;
const int kBubbleShift = 145;
const int kBubbleMargin = 25;
const int kBubbleInset = 10;
// The tail of our bubble pictures, at the edge that points to the seat.
const int kBubbleTail = 14;
// Ends a chat line cut at the bubble's last line.
const char* const kMore = "…";
const uint32_t kFirstCjk = 0x2E80;
const char* const kRechargeDlg = "RechargeDlg";
const int kRechargeWidth = 452;
const int kRechargeHeight = 324;
const int kCaptionSlideMs = 100;

bool IsMember(const GameUser* user)
{
    return user && user->GetUserType() >= 1 && user->GetUserType() <= 6;
}

MissionFishMap ToMap(const std::vector<tagMissionFish>& fish)
{
    MissionFishMap map;
    for (const tagMissionFish& f : fish)
        map[f.kind] = std::make_pair(f.caught, f.needed);
    return map;
}

// Bytes of the UTF-8 character that starts at text[i] (1 for a stray byte).
size_t CharLength(const std::string& text, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > text.size())
        n = 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 1;
    return n;
}

// Letters of scripts written in words (Latin and its neighbours, digits,
// marks): a line breaks between them only at a space. Chinese, from the CJK
// radicals up, breaks anywhere.
bool InWord(const std::string& ch)
{
    const unsigned char c = static_cast<unsigned char>(ch[0]);
    if (ch.size() == 1)
        return c > 0x20 && c < 0x7F;
    if (ch.size() == 2)
        return true;
    if (ch.size() == 3) {
        const uint32_t code = uint32_t(c & 0x0F) << 12 | uint32_t(static_cast<unsigned char>(ch[1]) & 0x3F) << 6 |
                              uint32_t(static_cast<unsigned char>(ch[2]) & 0x3F);
        return code < kFirstCjk;
    }
    return false;
}

// Control characters other than line breaks: C0, DEL and the C1 range
// (U+0080 to U+009F, two bytes in UTF-8).
bool HasNoGlyph(const std::string& text, size_t i, size_t n)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (n == 1)
        return (lead < 0x20 && lead != '\r' && lead != '\n') || lead == 0x7F;
    return n == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
}

} // namespace

// --- Missions ------------------------------------------------------------------------

void GameView::OnMissionStart(uint16_t seconds, const std::vector<tagMissionFish>& fish)
{
    if (missionLayer_)
        missionLayer_->Start(SecondsToMs(seconds), ToMap(fish));
    missionRunning_ = true;
    someoneCompleted_ = false;
    PlayMissionAnimation(1);
}

void GameView::OnMissionProgress(uint16_t chair, const std::vector<tagMissionFish>& fish)
{
    if (chair == OwnChair() && missionLayer_)
        missionLayer_->SetProgress(ToMap(fish));
}

void GameView::OnMissionEnd(uint16_t chair)
{
    if (missionLayer_)
        missionLayer_->End();
    missionRunning_ = false;
    if (chair < kTableSeats)
        someoneCompleted_ = true;
    PlayMissionAnimation(chair == OwnChair() ? 2 : 3);
    for (clan::GUIComponent* rank : missionRanks_)
        if (rank)
            rank->set_visible(false);
}

void GameView::PlayMissionAnimation(int n)
{
    const char* name = nullptr;
    switch (n) {
    case 1: name = "mission_start"; break;
    case 2: name = "mission_completed"; break;
    case 3: name = someoneCompleted_ ? "mission_someone_complete" : "mission_end"; break;
    default: return;
    }
    if (!missionPrompt_)
        return;
    missionPrompt_->set_sprite(GetSceneResources().GetSprite(name));
    missionPrompt_->restart();
    missionPrompt_->move_to(clan::Point(640, 365), 0);
    missionPrompt_->set_visible(true);
    if (missionPromptBack_)
        missionPromptBack_->set_visible(true);
}

void GameView::OnMissionRanks(const uint16_t* ranks)
{
    for (uint16_t chair = 0; chair < kTableSeats; ++chair) {
        const uint16_t seat = ChairToSeat(chair);
        if (seat >= kTableSeats || !missionRanks_[seat])
            continue;
        const uint16_t rank = ranks[chair];
        auto* view = dynamic_cast<clan::ImageView*>(missionRanks_[seat]);
        if (rank >= 1 && rank <= 4) {
            if (view) {
                const clan::Point at = view->get_geometry().get_top_left();
                view->set_image(missionRankImages_[rank - 1]);
                view->set_geometry(clan::Rect(at, missionRankImages_[rank - 1].get_size()));
            }
            missionRanks_[seat]->set_visible(true);
        } else {
            missionRanks_[seat]->set_visible(false);
        }
    }
}

void GameView::OnMissionReward(uint16_t level)
{
    if (level == 0 || level > kMissionLastLevel || !ownCannon_ || !missionPanel_)
        return;
    const uint16_t own = GetOwnViewSeat();
    const int32_t type = missionPanel_->GetRewardType();
    const int32_t amount = missionPanel_->GetRewardAmount();
    if (fishLayer_)
        fishLayer_->ShowItemFlight(own, LayerPoint(rewardStart_), uint32_t(type), uint32_t(amount));
    ShowCentreTip(5, RewardTipIcon(type), uint32_t(amount), kTipLifetime, kTipFade,
                  ownCannon_->get_geometry().get_center() + clan::Point(0, -130));
    if (MissionRewardTable[level].type == kMissionRewardFishGold && own < kSeats)
        pendingGold_[own] += MissionRewardTable[level].amount;
    if (type == kMissionRewardAutoFire && own < kTableSeats && !IsMember(GetOwnUser())) {
        autoFireTime_ = amount;
        if (autoFireCountDown_) {
            if (autoFireCountDown_->is_visible())
                autoFireCountDown_->AddTime(amount);
            else
                autoFireCountDown_->SetTime(amount);
            autoFireCountDown_->set_visible(true);
        }
        if (clan::GUIComponent* tip = get_named_item(own == 0 ? "auto_fire_tip_0" : "auto_fire_tip_1"))
            tip->set_visible(false);
    }
    missionPanel_->SetMission(level + 1);
}

int32_t GameView::RewardTipIcon(int32_t type)
{
    switch (type) {
    case 0: return 7;
    case 1: return 8;
    case 4: return 9;
    default: return 10;
    }
}

void GameView::OnMissionExpandUpdate(uint32_t value)
{
    if (missionPanel_)
        missionPanel_->SetProgress(int(value));
}

void GameView::OnMissionCollect(int value)
{
    if (gameClient_)
        gameClient_->SendMissionRequest(uint16_t(value));
}

void GameView::OnFishTideWarning() { bossWarningDelay_ = 5000; }

void GameView::PlayBossWarning()
{
    if (bossBanner_) {
        bossBanner_->restart();
        bossBanner_->set_visible(true);
    }
    if (bossBackground_)
        bossBackground_->set_visible(true);
    if (bossFlag_)
        bossFlag_->set_visible(true);
}

// --- Lottery ---------------------------------------------------------------------------

void GameView::OnLotteryPoints(uint32_t points, uint8_t fishCount)
{
    if (!lotteryLayer_)
        return;
    lotteryLayer_->SetScore(int(points));
    lotteryLayer_->SetFishCount(fishCount);
    if (!lotteryPanel_)
        return;
    if (points != 0) {
        lotteryPanel_->SetScore(int(points));
        lotteryPanel_->SetFishCount(fishCount);
    } else {
        lotteryPanel_->Reset();
        lotteryPanel_->Expand();
    }
}

void GameView::OnLotteryExpandClicked(int grade)
{
    if (!lotteryLayer_ || lotteryBusy_)
        return;
    lotteryLayer_->SelectGrade(grade);
    lotteryLayer_->set_visible(!lotteryLayer_->is_visible());
}

void GameView::OnLotteryResult(uint8_t result)
{
    // A result outside the prize table names no prize.
    const LotteryPrizeEntry* prize = FindLotteryPrize(result);
    if (ownCannon_ && lotteryAni_ && prize) {
        lotteryAni_->SetPrize(GetOwnViewSeat(), ownCannon_->get_geometry().get_center(), uint8_t(prize->type),
                              uint32_t(prize->amount));
        lotteryAni_->PlayOpenAnimation();
    } else if (lotteryAni_ && lotteryAni_->IsWaitingForResult()) {
        // Nothing to open: the box must not hang in the middle with the screen's input off.
        lotteryAni_->Close();
    }
    lotteryBusy_ = false;
}

// --- Web rewards -----------------------------------------------------------------------

void GameView::OnReliefTime(bool ok, const std::string&, int seconds)
{
    if (!ok || seconds <= 0 || !alms_)
        return;
    alms_->StartCountDown(SecondsToMs(seconds));
    reliefRequested_ = true;
}

void GameView::OnReliefAward(bool ok, const std::string&, int amount)
{
    if (!ok)
        return;
    if (alms_)
        alms_->Reset();
    reliefRequested_ = false;
    brokeHold_ = 5000;
    FlyReward(uint32_t(std::max(0, amount)), 1);
}

void GameView::OnTreasureBoxTime(bool ok, const std::string&, int seconds)
{
    if (ok && seconds > 0 && treasureBox_)
        treasureBox_->SetTime(SecondsToMs(seconds));
}

void GameView::OnTreasureBoxAward(bool ok, const std::string&, int seconds, int amount)
{
    if (!ok || !treasureBox_)
        return;
    treasureBox_->PlayOpenAnimation();
    FlyReward(uint32_t(std::max(0, amount)), 3);
    if (seconds > 0) {
        treasureBox_->SetTime(SecondsToMs(seconds));
    } else {
        treasureBox_->StopAnimations();
        treasureBox_->set_visible(false);
    }
}

void GameView::OnUserLoginInfo(bool ok, const std::string&, bool recharged, bool)
{
    if (!ok)
        return;
    loginInfoReceived_ = true;
    if (!recharged && firstRechargeDlg_) {
        firstRechargeDlg_->set_visible(true);
        firstRechargeShown_ = true;
    }
}

// --- Match notices ----------------------------------------------------------------------

void GameView::OnMatchInfo(uint32_t first, uint32_t second)
{
    auto* info = FindLayer<MatchInfoLayerFace>(get_named_item("matchinfolayer"));
    Match* match = GetMatch();
    GameUser* own = GetOwnUser();
    int64_t best = second;
    if (match && match->GetMatchType() == kChallengeMatch && own) {
        MatchObject* object = own->GetMatchObject();
        if (!object)
            return;
        if (object->GetValue3() & kRoundScoresFlag) {
            best = 0;
            for (uint32_t round = 0; round < 3; ++round) {
                if (info)
                    info->SetRoundScore(int(round), object->GetRoundScore(round));
                best += object->GetRoundScore(round);
            }
        } else {
            best = object->GetValue1();
        }
    }
    if (info)
        info->SetBestScore(ClampInt32(best), first);
}

void GameView::OnSeatOutOfBullets(uint16_t chair)
{
    GameUser* own = GetOwnUser();
    Match* match = GetMatch();
    // The layer counts bullets by the chair in the bullet id's top byte.
    if (!own || !match || !gameClient_ || chair != own->GetChairId() || GetOwnBullets() != 0 || !outOfBulletsArmed_)
        return;
    MatchInstance* instance = own->GetMatchInstance();
    if (!instance || instance->GetMatchStage() != uint32_t(kMatchStageRunning))
        return;
    if (clan::GUIComponent* challenge = get_named_item("challengelayer"))
        if (challenge->is_visible())
            return;
    gameClient_->SendMatchNotify();
    gameClient_->SendMatchValue(0);
    outOfBulletsArmed_ = false;
}

void GameView::RefreshMatchInfo()
{
    FrameView::RefreshMatchInfo();
    if (caption_)
        caption_->set_visible(false);
}

// --- Chat and table texts ---------------------------------------------------------------

std::string GameView::WrapChatText(const std::string& said, const clan::Font& font, clan::Canvas& canvas, int width,
                                   int maxLines)
{
    // The chat edit ends its lines with "\r": any break the player typed
    // ("\r", "\n" or both) starts a line. Other control characters have no
    // glyph and go before anything is measured, so a word with one inside is
    // still the word the bubble shows.
    std::string text;
    for (size_t i = 0; i < said.size();) {
        const size_t n = CharLength(said, i);
        if (!HasNoGlyph(said, i, n))
            text.append(said, i, n);
        i += n;
    }
    auto fits = [&](const std::string& s) { return font.get_text_size(canvas, s).width <= width; };
    auto blank = [](const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; };
    std::vector<std::string> lines;
    std::string line;
    // The line after a wrap drops the spaces at the break.
    bool wrapped = false;
    auto wrap = [&] {
        lines.push_back(line);
        line.clear();
        wrapped = true;
    };
    // Room for what comes next: a line with words on it ends; leading spaces
    // alone give way, so they never push a word off a line it fits or leave a
    // line with nothing on it.
    auto makeRoom = [&](const std::string& next) {
        if (fits(line + next))
            return;
        if (blank(line))
            line.clear();
        else
            wrap();
    };
    // Up to here a word too long for any line is broken where the line is full.
    size_t brokenUntil = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const size_t n = CharLength(text, i);
        const std::string ch = text.substr(i, n);
        i += n;
        if (ch == "\r" || ch == "\n") {
            if (ch == "\r" && i < text.size() && text[i] == '\n')
                ++i;
            lines.push_back(line);
            line.clear();
            wrapped = false;
            continue;
        }
        if (ch == " ") {
            if (line.empty() && wrapped)
                continue;
            if (fits(line + ch))
                line += ch;
            else if (!blank(line))
                wrap();
            continue;
        }
        // Latin words move to the next line whole when they fit one; Chinese
        // breaks between any two characters.
        if (InWord(ch) && at >= brokenUntil) {
            size_t end = i;
            while (end < text.size() && InWord(text.substr(end, CharLength(text, end))))
                end += CharLength(text, end);
            const std::string word = text.substr(at, end - at);
            if (fits(line + word) || fits(word)) {
                makeRoom(word);
                line += word;
                i = end;
                continue;
            }
            brokenUntil = end;
        }
        // A character wider than the bubble still gets a line of its own.
        makeRoom(ch);
        line += ch;
    }
    lines.push_back(line);
    // Spaces at a line's end and blank lines at the text's end show nothing:
    // they are dropped, and cutting them is cutting nothing.
    for (std::string& kept : lines)
        while (!kept.empty() && kept.back() == ' ')
            kept.pop_back();
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    // What the bubble cannot hold is cut, and the last line it holds says so.
    if (maxLines > 0 && lines.size() > size_t(maxLines)) {
        lines.resize(size_t(maxLines));
        std::string& last = lines.back();
        while (!last.empty() && (last.back() == ' ' || !fits(last + kMore))) {
            size_t k = last.size() - 1;
            while (k > 0 && (static_cast<unsigned char>(last[k]) & 0xC0) == 0x80)
                --k;
            last.erase(k);
        }
        last += kMore;
    }
    std::string out;
    for (size_t k = 0; k < lines.size(); ++k)
        out += (k ? "\n" : "") + lines[k];
    return out;
}

void GameView::OnChatMessage(UserChatMsg* message)
{
    if (!message || message->receiver || message->reserved != 0 || !message->sender)
        return;
    const uint16_t seat = ChairToSeat(message->sender->GetChairId());
    if (seat >= kTableSeats || !chatViews_[seat] || !chatTexts_[seat])
        return;
    clan::ImageView* bubble = chatViews_[seat];
    TextComponent* text = chatTexts_[seat].get();
    chatShown_[seat] = 0;
    chatSender_[seat] = int32_t(message->sender->GetChairId());
    const clan::Point anchor = CannonCentre(seat);
    const bool near = seat < 2;
    const size_t at = message->text.find(kEmoticon);
    if (at == std::string::npos) {
        text->set_visible(false);
        const clan::Image back = bubbleBacks_[near ? 1 : 0];
        bubble->set_sprite(clan::Sprite());
        bubble->set_image(back);
        const int w = back.get_width(), h = back.get_height();
        const clan::Point top = near ? clan::Point(anchor.x - w / 2, anchor.y - 130)
                                     : clan::Point(anchor.x - w / 2 + kBubbleShift, anchor.y + kBubbleDown);
        bubble->set_geometry(clan::Rect(top, clan::Size(w, h)));
        chatIsText_[seat] = true;
        clan::FontDescription face;
        face.typeface = "黑体";
        face.height = 22;
        face.weight = 12000;
        const clan::Font font(get_canvas(), face);
        // The lines the bubble's body holds, the tail left out; the text never
        // leaves the bubble, a longer line is cut.
        const int bodyTop = near ? top.y : top.y + kBubbleTail;
        const int bodyHeight = h - kBubbleTail;
        const int lines = std::max(1, (bodyHeight - 2 * kBubbleInset) / std::max(1, text->get_font().get_height()));
        text->set_text(WrapChatText(message->text, font, get_canvas(), std::max(1, w - kBubbleMargin), lines));
        const clan::Rect body(top.x, bodyTop, top.x + w, bodyTop + bodyHeight);
        const clan::Size size = text->get_size();
        const clan::Rect shown(clan::Point(top.x + (w - size.width) / 2, bodyTop + (bodyHeight - size.height) / 2), size);
        text->set_geometry(shown.intersected(body));
        text->set_visible(true);
    } else {
        chatIsText_[seat] = false;
        text->set_visible(false);
        // The index is checked: a player's line may name any number.
        const std::string digits = message->text.size() > kEmoticonPrefix ? message->text.substr(kEmoticonPrefix) : "";
        const int index = ParseInt(digits, -1);
        clan::Sprite sprite;
        if (index >= 0 && size_t(index) < emoticons_.size())
            sprite = emoticons_[size_t(index)];
        bubble->set_image(clan::Image());
        bubble->set_sprite(sprite);
        const clan::Size size = sprite.is_null() ? clan::Size(0, 0) : sprite.get_size();
        const clan::Point at2 = anchor + clan::Point(0, near ? -kBubbleUp : kBubbleUp);
        bubble->set_geometry(clan::Rect(at2, size));
    }
    bubble->set_visible(true);
}

std::string GameView::StripMarkup(const std::string& text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('<', i);
        if (open == std::string::npos) {
            out += text.substr(i);
            break;
        }
        const size_t close = text.find('>', open);
        if (close == std::string::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, open - i);
        i = close + 1;
    }
    return out;
}

void GameView::OnSystemMessageEvent(uint32_t, uint32_t, const std::string& text)
{
    if (SysmsgLayer* messages = GetSysmsgLayer())
        // The brackets are ASCII, which UTF-8 never uses inside a character:
        // strip on the text as it is, so a character GBK lacks cannot empty the line.
        messages->AddMessage(StripMarkup(text));
}

void GameView::OnTableDissolved(uint8_t reason)
{
    GameRoom* room = GetSession() ? GetSession()->GetRoom() : nullptr;
    std::string text;
    switch (reason) {
    case 1: text = "所有玩家同意,游戏解散"; break;
    case 2: text = "GM解散游戏"; break;
    case 3:
        if (room && room->GetRoomType() == GameRoom::kTypeMatch)
            return;
        text = "系统解散游戏";
        break;
    default: break;
    }
    ShowPrompt(text, kUntilClosed);
}

// --- Toolbar and dialogs ----------------------------------------------------------------

void GameView::OnChatClicked()
{
    if (!chatWindow_)
        return;
    // An open chat window is brought to the top and given the keyboard again.
    if (!chatWindow_->IsVisible())
        chatWindow_->Center();
    chatWindow_->SetVisible(true, true);
}

void GameView::OnFeatureNotOpen() { ShowPrompt("该功能未开放，敬请期待...", 2); }

void GameView::OnTaskClicked()
{
    if (GetOwnUser() && gameClient_)
        if (FrameApp* app = FrameApp::Instance())
            app->OpenWebWindow(gameClient_->GetTaskUrl(), 0, 0);
}

void GameView::OpenRecharge()
{
    if (!GetOwnUser())
        return;
    auto it = webWindows_.find(kRechargeDlg);
    if (it != webWindows_.end()) {
        if (it->second && it->second->IsVisible())
            return;
        webWindows_.erase(it);
    }
    FrameApp* app = FrameApp::Instance();
    std::string url = GetGlobalSettings().GetConfigString("MorvelRechargeUrl");
    if (app)
        app->ExpandUrl(url);
    wui::WindowDescription description;
    // Its caption names the program, as the splash does.
    description.SetTitle(app ? app->GetGameTitle() : std::string());
    description.SetSize(kRechargeWidth, kRechargeHeight, false);
    // Our own frame, as every web dialog has: it offers what the dialog
    // does (moving and closing); a desktop's frame would offer maximising a
    // window of a size that only its page sets.
    description.ShowCaption(false);
    // Shown below, once placed and with its loading picture: its first frame
    // is the picture, where it stays.
    description.SetVisible(false);
    // Owned by the main window: it stays above the table and goes with it.
    if (app)
        description.SetOwnerWindow(static_cast<wui::NativeWindowHandle>(app->GetMainNativeWindow()));
    std::unique_ptr<wuiWebDlg> dialog(new wuiWebDlg(description));
    dialog->Init();
    if (wui::WebBrowser* browser = dialog->GetBrowser()) {
        browser->SetShowLoading(true);
        browser->Navigate2(url);
    }
    // The program's own picture, as the main window shows it.
    if (wui::HostWindow* host = dialog->GetHostWindow())
        host->SetIcon(GetGlobalSettings().GetProgramIconPath());
    if (app)
        app->CenterWindow(nullptr, dialog->GetHostWindow());
    dialog->SetVisible(true, true);
    webWindows_[kRechargeDlg] = std::move(dialog);
}

void GameView::OnSoundToggle(bool on)
{
    SoundManager::Instance().SetEnabled(on);
    if (btnEnableSnd_)
        btnEnableSnd_->set_visible(on);
    if (btnDisableSnd_)
        btnDisableSnd_->set_visible(!on);
}

void GameView::OnHelpClicked()
{
    if (fishBook_)
        fishBook_->set_visible(true);
    if (fishBookClose_)
        fishBookClose_->set_visible(true);
}

void GameView::OnFishBookClose()
{
    if (fishBook_)
        fishBook_->set_visible(false);
    if (fishBookClose_)
        fishBookClose_->set_visible(false);
}

void GameView::OnEnterGameClicked()
{
    if (helpLayer_)
        helpLayer_->set_visible(false);
    if (enterGame_)
        enterGame_->set_visible(false);
    if (services_.hideHelpForGood)
        services_.hideHelpForGood();
}

void GameView::OnSettingsChanged(int music, int effects, bool effectsOff, bool soundOff)
{
    if (services_.storeSoundOptions)
        services_.storeSoundOptions(music, effects, effectsOff, soundOff);
    if (fishLayer_)
        fishLayer_->SetMusicVolume(float(music) / 100);
    SoundManager::Instance().SetEffectVolume(float(effects) / 100);
    SoundManager::Instance().SetEnabled(!soundOff);
    if (fishLayer_)
        fishLayer_->SetEffectsDisabled(effectsOff);
}

void GameView::OnMallResult(int result)
{
    if (result < 0 || result > 3 || !mallResult_ || !mallResultBack_)
        return;
    const clan::Image image = GetSceneResources().GetImage(clan::string_format("mall_result_%1", result));
    mallResult_->set_image(image);
    mallResult_->set_geometry(clan::Rect(mallResult_->get_geometry().get_top_left(), image.get_size()));
    mallResult_->move_to(mallResultBack_->get_size_rect().get_center() + clan::Point(0, -50), 4);
    mallResultBack_->set_visible(true);
    mallResult_->set_visible(true);
    if (mallResultYes_)
        mallResultYes_->set_visible(true);
}

void GameView::OnMallResultClosed()
{
    for (clan::GUIComponent* c : {mallResultBack_, static_cast<clan::GUIComponent*>(mallResult_),
                                  static_cast<clan::GUIComponent*>(mallResultYes_)})
        if (c)
            c->set_visible(false);
}

void GameView::MoveCaption(bool show)
{
    GameRoom* room = GetSession() ? GetSession()->GetRoom() : nullptr;
    if (!caption_)
        return;
    if (room && room->GetRoomType() == GameRoom::kTypeMatch) {
        caption_->set_visible(false);
        return;
    }
    captionShown_ = show;
    if (!captionMover_)
        return;
    const int h = caption_->get_height();
    const clan::Pointf home(float(captionCentre_.x - caption_->get_width() / 2), float(captionCentre_.y - h / 2));
    const clan::Pointf up(home.x, home.y - float(h));
    const float speed = float(h) * 1000 / kCaptionSlideMs;
    if (show)
        captionMover_->Start(up, home, speed);
    else
        captionMover_->Start(home, up, speed);
}

void GameView::PassPress(clan::GUIMessage& msg)
{
    // What only tells takes no press: it goes to the control under it, or
    // to the sea (whose lock mode picks the fish under it too).
    if (fishLayer_)
        input_.RoutePress(msg);
}

bool GameView::FilterPointerMessage(clan::GUIMessage& msg)
{
    if (msg.type != clan::GUIMessage::input || !msg.input_event.is_pointer() || !services_.setCursor)
        return false;
    // The aim shows wherever a press would shoot. The filter sees the
    // message before it is handed down: its place is still the window's.
    const bool onTable = !msg.target || msg.target->get_top_level_component() == this;
    const clan::Point at = window_to_component_coords(msg.input_event.mouse_pos);
    services_.setCursor(onTable && input_.SeaTakesPress(at) ? 1 : 0);
    return false;
}
