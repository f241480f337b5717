#pragma once
#include "clan/Font.h"
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Timer.h"

#include <cstdint>
#include <string>

class Match;
class MatchInstance;

// The panel of a match room: match name, sign-up count or stage and ranking
// rule (or a challenge summary), best score and rank, and a day, hour, minute
// and second countdown that its own timer steps once a second. It reads the
// own user's match instance while it draws and takes no pointer input.
class MatchInfoLayer : public clan::GUIComponent {
public:
    // Match stages of an instance and kinds the panel tells apart.
    static constexpr uint32_t kStageSignUp = 2;
    static constexpr uint32_t kStageRunning = 3;
    static constexpr int32_t kChallengeType = 4;
    static constexpr int32_t kRestKind = 4;

    explicit MatchInfoLayer(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find MatchInfoLayer named item: %1".
    static MatchInfoLayer* get_named_item(clan::GUIComponent* reference, const std::string& id);

    // Pictures, fonts, round scores; starts the one-second timer for good.
    virtual void Init();
    void SetMatchName(const std::string& name) { match_name_ = name; }
    // Clears best score, rank and total; keeps the match's type.
    void SetMatch(Match* match);
    void SetMatchKind(int32_t kind) { stage_kind_ = kind; }
    // Negative counts as 0.
    void SetRemainSeconds(int64_t seconds);
    // These three apply only while the own user's instance runs (stage 3)
    // and the value is not negative.
    void SetRank(int32_t rank);
    void SetRankTotal(int32_t total);
    void SetBestScore(int32_t score, uint32_t holder);
    // Index 0 to 2.
    void SetRoundScore(int index, int32_t score);
    void SetStageTitle(const std::string& text);
    void SetChallengeMatch(bool flag) { challenge_flag_ = flag; }
    virtual void OnTimer();

    int64_t GetRemainSeconds() const { return remain_seconds_; }
    int32_t GetDays() const { return days_; }
    int32_t GetHours() const { return hours_; }
    int32_t GetMinutes() const { return minutes_; }
    int32_t GetSeconds() const { return seconds_; }
    int32_t GetBestScore() const { return best_score_; }
    uint32_t GetBestHolder() const { return best_holder_; }
    const std::string& GetRankText() const { return rank_text_; }
    const std::string& GetRoundText() const { return round_text_; }

    // The stage line for a match and an instance: empty without a match,
    // "本轮比赛已结束" without an instance, else the stage's name and rule.
    static std::string StageText(Match* match, MatchInstance* instance);

private:
    bool OwnInstanceRunning() const;
    void RebuildRankText();
    void RebuildRoundText();
    void Render(clan::Canvas& canvas);
    void DrawCountdown(clan::Canvas& canvas);
    void DrawPair(clan::Canvas& canvas, int32_t value, int x);

    Match* match_ = nullptr;
    int32_t match_type_ = 0;
    std::string match_name_;
    std::string rank_text_;
    int32_t best_score_ = 0;
    int32_t rank_total_ = 0;
    int32_t rank_ = 0;
    uint32_t best_holder_ = 0;
    int64_t remain_seconds_ = 0;
    int32_t days_ = 0, hours_ = 0, minutes_ = 0, seconds_ = 0;
    clan::Image back_, rest_time_, left_time_, time_sep_, day_sep_, digits_;
    int32_t stage_kind_ = 0;
    clan::Font small_font_, large_font_;
    clan::Timer timer_;
    bool challenge_flag_ = false;
    int32_t round_scores_[3] = {};
    std::string round_text_;
    std::string stage_title_;
};
