/*
 * Draws a match room's info panel and keeps its countdown running. Init loads the pictures and
 * fonts, sizes the panel to cover them, and starts a repeating 1000 ms timer; each tick takes one
 * second off the remaining time and repaints. The setters store values and rebuild the cached rank
 * and round texts; rank and best-score updates are accepted only while the own user's instance is
 * running. Render looks up the own user's match instance on every paint and shows one of three
 * things: an ended notice, the sign-up count, or a stage or challenge summary with score, rank and
 * the countdown.
 */
#include "dialogs/MatchInfoLayer.h"

#include "app/FrameApp.h"
#include "clan/StringFormat.h"
#include "dialogs/DialogResources.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "model/MatchInstance.h"
#include "ui/DrawHelpers.h"

#include <algorithm>
#include <climits>

namespace {

const char* const kTypeName = "MatchInfoLayer";
const unsigned kTickMs = 1000;

const char* const kTypeface = "黑体";
const int kFontWeight = 800;
const int kSmallHeight = 16;
const int kLargeHeight = 20;

const clan::Color kTitleColor(255, 246, 0);
const clan::Color kCaptionColor(250, 250, 210); // lightgoldenrodyellow
const clan::Color kValueColor(255, 255, 0);     // yellow

const int kAlignTopLeft = 0;
const int kAlignTopCentre = 1;
const int kAlignTopRight = 2;

// Which match values and stage words the panel reads.
const uint32_t kMatchEndedFlag = 1;
const uint32_t kShowSignUpLimit = 2; // the sign-up display value that adds a second number
uint32_t SignUpDisplay(const Match& m) { return m.GetValue3(); }
uint32_t SignUpSecondNumber(const Match& m) { return m.GetValue5(); }
uint32_t StageType(const Match::MatchingStage& s) { return s.GetKind(); }
uint32_t StageRule(const Match::MatchingStage& s) { return s.GetWord(1); }

const int64_t kSecondsPerDay = 86400;
const int64_t kSecondsPerHour = 3600;
const int64_t kSecondsPerMinute = 60;

// Countdown columns: without days, and with days.
const int kCountdownY = 110;
const int kPadWidth = 14; // a value below 10 is a 0 and the digit this far right
const int kHoursX = 182, kSep1X = 210, kMinutesX = 220, kSep2X = 248, kSecondsX = 260;
const int kDaysX = 182, kDaySepX = 210, kDHoursX = 234, kDSep1X = 262, kDMinutesX = 274, kDSep2X = 302,
          kDSecondsX = 313;
const clan::Point kTimeLabelAt(87, 108);

// Text places: a centre column, the title, the one-line notices, and the
// upper and lower lines with a caption ending where its value starts.
const int kCentreX = 203;
const int kTitleY = 28;
const int kNoticeY = 76;
const int kSignUpCaptionRight = 227, kSignUpValueX = 235;
const int kUpperY = 57, kStageTextY = 55, kRoundTextY = 55;
const int kLowerY = 80;
const int kRoundCaptionRight = 127;
const int kScoreX = 147; // caption right edge, value left edge
const int kRankCaptionX = 227, kRankX = 272;

// Returns null when there is no app instance or no own user; Render then draws only the background
// and title, and OwnInstanceRunning reports false.
GameUser* OwnUser() {
    FrameApp* app = FrameApp::Instance();
    return app ? app->GetOwnUser() : nullptr;
}

// Both panel fonts share the typeface and weight and differ only in height.
clan::Font MakeFont(int height) {
    clan::FontDescription desc;
    desc.typeface = kTypeface;
    desc.height = height;
    desc.weight = kFontWeight;
    return clan::Font(desc);
}

} // namespace

MatchInfoLayer::MatchInfoLayer(clan::GUIComponent* parent) : clan::GUIComponent(parent, kTypeName) {
    // The panel shows information only, so pointer messages are not taken by it.
    set_accept_input_msg(false);
    // All drawing goes through this render callback; Render paints in the panel's own coordinates
    // starting at 0,0.
    func_render().set([this](clan::Canvas& canvas, const clan::Rect&) { Render(canvas); });
}

MatchInfoLayer* MatchInfoLayer::get_named_item(clan::GUIComponent* reference, const std::string& id) {
    return clan::get_named_item_as<MatchInfoLayer>(reference, id, kTypeName);
}

void MatchInfoLayer::Init() {
    const DialogResources& res = GetDialogResources();
    back_ = res.GetImage("match_back");
    rest_time_ = res.GetImage("match_RestTime");
    left_time_ = res.GetImage("match_LeftTime");
    time_sep_ = res.GetImage("match_timeback");
    day_sep_ = res.GetImage("match_dayback");
    digits_ = res.GetImage("match_numbertime");
    // Everything is drawn inside the panel, so it covers every picture it
    // sizes by (the last, the digit strip, alone would clip the texts away).
    clan::Size size;
    for (const clan::Image* image : {&back_, &time_sep_, &day_sep_, &digits_}) {
        if (image->is_null()) continue;
        size.width = std::max(size.width, image->get_width());
        size.height = std::max(size.height, image->get_height());
    }
    // The top-left is kept, so the panel does not move. If every picture is null, the width stays
    // 0 and the geometry is left as it was. For example, a 400x150 back and a 300x30 digit strip
    // give 400x150.
    if (size.width > 0) set_geometry(clan::Rect(get_geometry().get_top_left(), size));

    small_font_ = MakeFont(kSmallHeight);
    large_font_ = MakeFont(kLargeHeight);
    // Zeroing the scores before the rebuild makes round_text_ read "0,0,0" until SetRoundScore
    // changes a score.
    std::fill(std::begin(round_scores_), std::end(round_scores_), 0);
    RebuildRoundText();
    timer_.func_expired().set([this] { OnTimer(); });
    // The second argument makes the timer repeat, so OnTimer fires every 1000 ms. Nothing here
    // stops it.
    timer_.start(kTickMs, true);
    // With an empty title, Render falls back to StageText until SetStageTitle supplies text.
    stage_title_.clear();
}

void MatchInfoLayer::SetMatch(Match* match) {
    // rank_text_ is rebuilt only by SetRank and SetRankTotal, so it keeps its last text after this
    // reset.
    best_score_ = rank_total_ = rank_ = 0;
    match_ = match;
    // A null match keeps the previous match_type_.
    if (match) match_type_ = static_cast<int32_t>(match->GetMatchType());
}

// Splits the total into days, hours, minutes and seconds. For example, 90061 gives 1 day, leaving
// 3661; that gives 1 hour, leaving 61; that gives 1 minute and 1 second. Days are capped at
// INT32_MAX.
void MatchInfoLayer::SetRemainSeconds(int64_t value) {
    // This clamp also holds the countdown at zero: at 0, OnTimer passes -1, which becomes 0 again.
    if (value < 0) value = 0;
    remain_seconds_ = value;
    days_ = static_cast<int32_t>(std::min<int64_t>(value / kSecondsPerDay, INT32_MAX));
    int64_t rest = value % kSecondsPerDay;
    hours_ = static_cast<int32_t>(rest / kSecondsPerHour);
    rest %= kSecondsPerHour;
    minutes_ = static_cast<int32_t>(rest / kSecondsPerMinute);
    seconds_ = static_cast<int32_t>(rest % kSecondsPerMinute);
}

bool MatchInfoLayer::OwnInstanceRunning() const {
    GameUser* own = OwnUser();
    MatchInstance* instance = own ? own->GetMatchInstance() : nullptr;
    return instance && instance->GetMatchStage() == kStageRunning;
}

void MatchInfoLayer::SetRank(int32_t rank) {
    // A negative rank, or any update while the instance is not in the running stage, is dropped
    // and the old text stays.
    if (rank < 0 || !OwnInstanceRunning()) return;
    rank_ = rank;
    RebuildRankText();
}

void MatchInfoLayer::SetRankTotal(int32_t total) {
    if (total < 0 || !OwnInstanceRunning()) return;
    rank_total_ = total;
    RebuildRankText();
}

void MatchInfoLayer::SetBestScore(int32_t score, uint32_t holder) {
    if (score < 0 || !OwnInstanceRunning()) return;
    best_score_ = score;
    // The holder is only stored for GetBestHolder; Render does not draw it.
    best_holder_ = holder;
}

void MatchInfoLayer::SetRoundScore(int index, int32_t score) {
    // An index outside 0 to 2, or an unchanged score, returns before the text is rebuilt.
    if (index < 0 || index > 2 || round_scores_[index] == score) return;
    round_scores_[index] = score;
    RebuildRoundText();
}

void MatchInfoLayer::SetStageTitle(const std::string& text) {
    stage_title_ = text;
    request_repaint();
}

void MatchInfoLayer::OnTimer() {
    // The countdown counts down from the last value given to SetRemainSeconds, one second per
    // tick.
    SetRemainSeconds(remain_seconds_ - 1);
    request_repaint();
}

// For example, rank 3 of 50 gives "3/50".
void MatchInfoLayer::RebuildRankText() { rank_text_ = clan::string_format("%1/%2", rank_, rank_total_); }

void MatchInfoLayer::RebuildRoundText() {
    round_text_ = clan::string_format("%1,%2,%3", round_scores_[0], round_scores_[1], round_scores_[2]);
}

// The stage is found through the instance's stage index, and a missing stage gives an empty line.
// An unknown stage type falls back to the default word, and an unknown rule adds no suffix.
std::string MatchInfoLayer::StageText(Match* match, MatchInstance* instance) {
    if (!match) return std::string();
    if (!instance) return "本轮比赛已结束";
    const Match::MatchingStage* stage = match->GetMatchingStage(instance->GetMatchingStageIndex());
    if (!stage) return std::string();
    std::string text;
    switch (StageType(*stage)) {
    case 1: text = "淘汰赛"; break;
    case 2: text = "复赛"; break;
    case 3: text = "决赛"; break;
    case 4: text = "休息中"; break;
    default: text = "比赛中"; break;
    }
    switch (StageRule(*stage)) {
    case 0: text += ":  定时排名"; break;
    case 1: text += ":  打立出局"; break;
    case 2: text += ":  固局排名"; break;
    default: break;
    }
    return text;
}

void MatchInfoLayer::Render(clan::Canvas& canvas) {
    if (!back_.is_null()) back_.draw(canvas, 0, 0);
    DrawTextAt(canvas, large_font_, match_name_, kCentreX, kTitleY, kAlignTopCentre, kTitleColor);

    GameUser* own = OwnUser();
    if (!own) return;
    MatchInstance* instance = own->GetMatchInstance();
    // Without an instance, the ended flag leaves only the notice under the title.
    if (!instance && own->HasMatchFlags(kMatchEndedFlag)) {
        DrawTextAt(canvas, large_font_, "比赛已经结束", kCentreX, kNoticeY, kAlignTopCentre, kCaptionColor);
        return;
    }
    // During sign-up only the count is shown. When the match's sign-up display value is 2, a
    // second number follows, as in "12 / 64".
    if (instance && instance->GetMatchStage() == kStageSignUp) {
        DrawTextAt(canvas, small_font_, "报名人数:", kSignUpCaptionRight, kNoticeY, kAlignTopRight, kCaptionColor);
        const uint32_t count = instance->GetMatcherCount();
        const std::string value = match_ && SignUpDisplay(*match_) == kShowSignUpLimit
                                      ? clan::string_format("%1 / %2", count, SignUpSecondNumber(*match_))
                                      : std::to_string(count);
        DrawTextAt(canvas, small_font_, value, kSignUpValueX, kNoticeY, kAlignTopLeft, kValueColor);
        return;
    }

    // For challenge matches with the flag set, the round scores replace the stage line. Without
    // the flag, a challenge caption is shown. Other matches use the set title, or else StageText.
    if (match_type_ == kChallengeType && challenge_flag_) {
        DrawTextAt(canvas, small_font_, "最高成绩:", kRoundCaptionRight, kUpperY, kAlignTopRight, kCaptionColor);
        DrawTextAt(canvas, small_font_, round_text_, kRoundCaptionRight, kRoundTextY, kAlignTopLeft, kValueColor);
        DrawTextAt(canvas, small_font_, "我的总成绩:", kScoreX, kLowerY, kAlignTopRight, kCaptionColor);
    } else if (match_type_ == kChallengeType) {
        DrawTextAt(canvas, small_font_, "挑战赛", kCentreX, kUpperY, kAlignTopCentre, kCaptionColor);
        DrawTextAt(canvas, small_font_, "我的最高分:", kScoreX, kLowerY, kAlignTopRight, kCaptionColor);
    } else {
        if (!stage_title_.empty())
            DrawTextAt(canvas, small_font_, stage_title_, kCentreX, kUpperY, kAlignTopCentre, kCaptionColor);
        else
            DrawTextAt(canvas, small_font_, StageText(match_, instance), kCentreX, kStageTextY, kAlignTopCentre,
                       kCaptionColor);
        DrawTextAt(canvas, small_font_, "最高分:", kScoreX, kLowerY, kAlignTopRight, kCaptionColor);
    }
    // The lower line is shared by all three branches. Captions end at kScoreX (right-aligned) and
    // the best score starts there; the rank text follows the rank caption.
    DrawTextAt(canvas, small_font_, "排名:", kRankCaptionX, kLowerY, kAlignTopLeft, kCaptionColor);
    DrawTextAt(canvas, small_font_, std::to_string(best_score_), kScoreX, kLowerY, kAlignTopLeft, kValueColor);
    DrawTextAt(canvas, small_font_, rank_text_, kRankX, kLowerY, kAlignTopLeft, kValueColor);

    // A stage kind of 4 shows the rest-time label; any other kind shows the time-left label.
    const clan::Image& label = stage_kind_ == kRestKind ? rest_time_ : left_time_;
    if (!label.is_null()) label.draw(canvas, kTimeLabelAt.x, kTimeLabelAt.y);
    DrawCountdown(canvas);
}

// Values below 10 get a leading zero: 7 draws "0" at x and "7" at x+14. Values of 10 or more are
// drawn in one call, so 100 days or more run wider than the column.
void MatchInfoLayer::DrawPair(clan::Canvas& canvas, int32_t value, int x) {
    if (value < 10) {
        DrawNumber(canvas, digits_, 0, x, kCountdownY, kAlignTopLeft, false);
        DrawNumber(canvas, digits_, value, x + kPadWidth, kCountdownY, kAlignTopLeft, false);
    } else {
        DrawNumber(canvas, digits_, value, x, kCountdownY, kAlignTopLeft, false);
    }
}

void MatchInfoLayer::DrawCountdown(clan::Canvas& canvas) {
    // Without the digit strip no countdown is drawn at all, separators included.
    if (digits_.is_null()) return;
    auto separator = [&](const clan::Image& image, int x) {
        if (!image.is_null()) image.draw(canvas, x, kCountdownY);
    };
    // With no days, five columns are drawn. Otherwise seven columns are drawn further right, with
    // the day separator after the days.
    if (days_ <= 0) {
        DrawPair(canvas, hours_, kHoursX);
        separator(time_sep_, kSep1X);
        DrawPair(canvas, minutes_, kMinutesX);
        separator(time_sep_, kSep2X);
        DrawPair(canvas, seconds_, kSecondsX);
    } else {
        DrawPair(canvas, days_, kDaysX);
        separator(day_sep_, kDaySepX);
        DrawPair(canvas, hours_, kDHoursX);
        separator(time_sep_, kDSep1X);
        DrawPair(canvas, minutes_, kDMinutesX);
        separator(time_sep_, kDSep2X);
        DrawPair(canvas, seconds_, kDSecondsX);
    }
}
