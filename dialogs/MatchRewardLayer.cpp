/*
 * A draggable reward notice: every point of it counts as drag area. Init sizes it to its
 * background, places the close button in the top-right corner and makes the button hide the layer.
 * The setters only store values; on_render draws them at fixed places on the background.
 */
#include "dialogs/MatchRewardLayer.h"

#include "dialogs/DialogResources.h"
#include "ui/DrawHelpers.h"
#include "ui/ImageButton.h"

namespace {

const char* const kClassName = "MatchRewardLayer";
const char* const kTypeName = "DragComponent";
const char* const kBackImage = "reward_back";
const char* const kCloseImage = "btn_rewardclose";
const int kCloseRightInset = 21;
const int kCloseTop = 25;
const char* const kTypeface = "黑体";
const int kFontHeight = 15;
const int kFontWeight = 800;

const int kAlignTopLeft = 0;
const int kAlignTopRight = 2;
const int kAlignMiddleLeft = 3;
const int kAlignCentre = 4;
const clan::Point kNickAt(180, 108);
const clan::Rect kMatchNameRect(clan::Point(185, 135), clan::Size(160, 15));
const clan::Rect kScoreRect(clan::Point(90, 170), clan::Size(100, 15));
const clan::Rect kRankRect(clan::Point(284, 170), clan::Size(63, 15));
const clan::Point kRewardAt(162, 244);

} // namespace

MatchRewardLayer::MatchRewardLayer(clan::GUIComponent* parent)
    : DragComponent(parent, kTypeName), close_button_(new ImageButton(this)) {}

MatchRewardLayer* MatchRewardLayer::get_named_item(clan::GUIComponent* reference, const std::string& id) {
    return clan::get_named_item_as<MatchRewardLayer>(reference, id, kClassName);
}

void MatchRewardLayer::Init() {
    const DialogResources& res = GetDialogResources();
    back_ = res.GetImage(kBackImage);
    // The top-left is kept and the size is taken from the background; with no background the
    // geometry stays as it was.
    if (!back_.is_null()) set_geometry(clan::Rect(get_geometry().get_top_left(), back_.get_size()));
    close_button_->set_image_4s(res.GetImage(kCloseImage));
    // The button's top-right corner sits 21 px inside the layer's right edge and 25 px from its
    // top. This uses the width set just above, so that step must come first.
    close_button_->move_to(clan::Point(get_width() - kCloseRightInset, kCloseTop), kAlignTopRight);
    // Closing only hides the layer; its stored texts stay, so it can be shown again unchanged.
    close_button_->func_clicked.set([this] { set_visible(false); });
    clan::FontDescription desc;
    desc.typeface = kTypeface;
    desc.height = kFontHeight;
    desc.weight = kFontWeight;
    font_ = clan::Font(desc);
}

void MatchRewardLayer::SetRank(int32_t rank) {
    if (rank >= 0) rank_ = rank;
}

// The nickname is left-aligned and vertically centred on a point. The match name, score and rank
// are centred in their rectangles, and the reward text starts at its top-left point.
void MatchRewardLayer::on_render(clan::Canvas& canvas, const clan::Rect&) {
    const clan::Color black = clan::Color::black();
    if (!back_.is_null()) back_.draw(canvas, 0, 0);
    DrawTextAt(canvas, font_, nick_name_, kNickAt.x, kNickAt.y, kAlignMiddleLeft, black);
    DrawTextInRect(canvas, font_, match_name_, kMatchNameRect, kAlignCentre, black);
    DrawTextInRect(canvas, font_, std::to_string(score_), kScoreRect, kAlignCentre, black);
    DrawTextInRect(canvas, font_, std::to_string(rank_), kRankRect, kAlignCentre, black);
    DrawTextAt(canvas, font_, reward_text_, kRewardAt.x, kRewardAt.y, kAlignTopLeft, black);
}
