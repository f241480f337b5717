#pragma once
#include "clan/Font.h"
#include "clan/Image.h"
#include "ui/DragComponent.h"

#include <cstdint>
#include <string>

class ImageButton;

// The draggable notice of a match round's result with a reward: match name,
// nickname, rank, score and reward text, with a close button in its corner.
class MatchRewardLayer : public DragComponent {
public:
    explicit MatchRewardLayer(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find MatchRewardLayer named item: %1".
    static MatchRewardLayer* get_named_item(clan::GUIComponent* reference, const std::string& id);

    void on_render(clan::Canvas& canvas, const clan::Rect& clip) override;
    bool is_drag_area(int, int) override { return true; }

    // The background (the layer takes its size), the close button, the font.
    virtual void Init();
    void SetMatchName(const std::string& text) { match_name_ = text; }
    void SetNickName(const std::string& text) { nick_name_ = text; }
    void SetRewardText(const std::string& text) { reward_text_ = text; }
    // A negative rank is ignored.
    void SetRank(int32_t rank);
    void SetScore(int32_t score) { score_ = score; }

    int32_t GetRank() const { return rank_; }
    int32_t GetScore() const { return score_; }
    ImageButton* GetCloseButton() const { return close_button_; }

private:
    clan::Image back_;
    ImageButton* close_button_ = nullptr; // a child: the tree owns it
    std::string nick_name_;
    std::string match_name_;
    std::string reward_text_;
    int32_t rank_ = 0;
    int32_t score_ = 0;
    clan::Font font_;
};
