#pragma once
#include "clan/Callback.h"
#include "clan/Font.h"
#include "clan/Image.h"
#include "clan/Window.h"

#include <cstdint>
#include <string>

namespace clan {
class ImageView;
}
class ImageButton;

// The window after a challenge round of a match: one of four result
// pictures, best and current score, rank, and what a rechallenge costs, with
// buttons to challenge again or to leave. Esc closes it.
class ChallengeLayer : public clan::Window {
public:
    // Fee types the window tells apart; any other is a fee in gold eggs.
    static constexpr int32_t kFeeItem = 2;
    static constexpr int32_t kFeeNotAccepted = 3;
    static constexpr int32_t kFeeUnset = 0xFFFF;

    explicit ChallengeLayer(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find ChallengeLayer named item: %1".
    static ChallengeLayer* get_named_item(clan::GUIComponent* reference, const std::string& id);

    // Pictures, "challenge_layer.xml", buttons and fonts; a missing child throws.
    virtual void Init();
    // Hides the result pictures and the window.
    void Close();
    void OnExitChallenge();
    void OnRechallenge();

    void SetBestScore(int32_t score);
    void SetScore(int32_t score);
    void SetLastBestScore(int32_t score);
    void SetFeeValue(int32_t value);
    void SetFreeChallengeTimes(int32_t count);
    // These four keep 0 for a negative count.
    void SetChallengeTimes(int32_t count);
    void SetPayChallengeTimes(int32_t count);
    void SetUsedFreeTimes(int32_t count);
    void SetUsedPayTimes(int32_t count);
    // Ignored above the total (unsigned).
    void SetRank(int32_t rank);
    // Ignored when 0 or below the rank (unsigned).
    void SetRankTotal(int32_t total);
    // Stored without a repaint; 0 for a negative rank, which compared unsigned
    // would pass every first challenge.
    void SetPassRank(int32_t rank) { pass_rank_ = rank < 0 ? 0 : rank; }
    void SetFeeCount(int32_t count) { fee_count_ = count < 0 ? 0 : count; }
    void SetFeeType(int32_t type) { fee_type_ = type; }
    // In the ANSI code page (GBK), as the lobby sends it.
    void SetFeeItemName(const std::string& name) { fee_item_name_ = name; }
    void SetFeeItemHeld(uint16_t held) { fee_item_held_ = held; }

    // Picks the result picture and the rechallenge text; enables the
    // rechallenge button while challenges remain.
    void Refresh();

    const std::string& GetRankText() const { return rank_text_; }
    const std::string& GetRechallengeText() const { return rechallenge_text_; }

    clan::Callback<void()> SigRechallenge;
    clan::Callback<void()> SigExitChallenge;

private:
    void Render(clan::Canvas& canvas, const clan::Rect& clip);
    void OnMessage(clan::GUIMessage& msg);
    void RebuildRankText();

    clan::Image result_image_;
    clan::Image info_image_;
    ImageButton* btn_close_ = nullptr;
    ImageButton* btn_rechallenge_ = nullptr;
    ImageButton* btn_exit_ = nullptr;
    clan::ImageView* break_record_ = nullptr;
    clan::ImageView* first_success_ = nullptr;
    clan::ImageView* first_fail_ = nullptr;
    clan::ImageView* failed_ = nullptr;
    std::string rank_text_;
    std::string rechallenge_text_;
    int32_t last_best_score_ = 0, best_score_ = 0, score_ = 0;
    int32_t rank_ = 0, rank_total_ = 0, pass_rank_ = 0;
    int32_t challenge_times_ = 0, used_free_times_ = 0, used_pay_times_ = 0, free_times_ = 0, pay_times_ = 0;
    int32_t fee_type_ = kFeeUnset;
    int32_t fee_value_ = 0;
    int32_t fee_count_ = 0;
    std::string fee_item_name_;
    uint16_t fee_item_held_ = 0;
    clan::Font large_font_, small_font_;
    clan::Callback<void(clan::Canvas&, const clan::Rect&)> window_render_;
    clan::Callback<void(clan::GUIMessage&)> window_message_;
};
