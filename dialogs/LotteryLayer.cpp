/*
 * Builds the lottery dialog from a layout file and keeps it in step with the selected grade.
 * SelectGrade lights one switch, fills the six prize cells from the prize table, aims the progress
 * target and caption frame at the next grade, and enables the luck-draw button by the score.
 * OnRender draws the backing, the caption, a progress bar cut to the score's share of the target,
 * and the score over the target placed around a fixed slash.
 */
#include "dialogs/LotteryLayer.h"

#include <algorithm>

#include "clan/Canvas.h"
#include "clan/StringFormat.h"
#include "dialogs/DialogResources.h"
#include "dialogs/LotteryPrize.h"
#include "ui/ImageButton.h"
#include "ui/SwitchButton.h"
#include "ui/TextComponent.h"

namespace {

const char* const kBackImage = "lottery_layer_bg";
const char* const kLayoutFile = "lottery_layer.xml";
const char* const kProgressImage = "lottery_progress";
const char* const kCaptionSprite = "lottery_chinese";
const char* const kCloseButton = "btn_close";
const char* const kLuckDrawButton = "btn_luck_draw";
const char* const kAmountText = "amount";
const char* const kGradeSwitch = "luck_draw_%1";
const char* const kPrizeCell = "prize%1";

const char* const kTypeface = "黑体";
const int kFontHeight = 20;
const int kFontWeight = 2000;

const clan::Point kCaptionAt(162, 342);
const clan::Point kProgressAt(235, 332);
const int kSlashX = 327;
const int kTextBottom = 370;

} // namespace

LotteryLayer::LotteryLayer(clan::GUIComponent* parent) : clan::GUIComponent(parent, "component")
{
    font_ = clan::Font(clan::FontDescription{kTypeface, kFontHeight, kFontWeight});
    func_render().set([this](clan::Canvas& canvas, const clan::Rect&) { OnRender(canvas); });
}

void LotteryLayer::Init()
{
    const DialogResources& res = GetDialogResources();
    back_ = res.GetImage(kBackImage);
    if (!back_.is_null()) set_geometry(clan::Rect(get_geometry().get_top_left(), back_.get_size()));
    create_components(res.LayoutPath(kLayoutFile));
    progress_ = res.GetImage(kProgressImage);

    // These lookups need the components that create_components has just built; the close button
    // only hides the dialog.
    ImageButton::get_named_item(this, kCloseButton)->func_clicked.set([this] { set_visible(false); });
    luckDraw_ = ImageButton::get_named_item(this, kLuckDrawButton);
    luckDraw_->func_clicked.set([this] { OnLuckDraw(); });
    TextComponent::get_named_item(this, kAmountText);
    // Each grade switch selects its own grade through the index captured in its handler.
    for (int i = 0; i < kLotteryGradeCount; ++i) {
        grades_[i] = SwitchButton::get_named_item(this, clan::string_format(kGradeSwitch, i));
        grades_[i]->func_clicked.set([this, i] { SelectGrade(i); });
    }
    for (int i = 0; i < kLotterySlotCount; ++i)
        prizes_[i] = LotteryPrize::get_named_item(this, clan::string_format(kPrizeCell, i));
    caption_ = res.GetSprite(kCaptionSprite);
    // The dialog starts with grade 0 selected and its prizes shown.
    SelectGrade(0);
}

void LotteryLayer::SelectGrade(int g)
{
    if (g < 0 || g > kLotteryTopGrade) return;
    for (SwitchButton* s : grades_)
        if (s) s->set_state(false);
    if (grades_[g]) grades_[g]->set_state(true);
    for (int i = 0; i < kLotterySlotCount; ++i) {
        if (!prizes_[i]) continue;
        // Grade g's prizes are table entries g*6 to g*6+5, so grade 2 fills the cells from entries
        // 12 to 17.
        const LotteryPrizeEntry& entry = LotteryPrizeTable[g * kLotterySlotCount + i];
        prizes_[i]->SetType(entry.type);
        prizes_[i]->SetAmount(entry.amount);
    }
    // Progress aims at the next grade's threshold; the top grade aims at its own threshold,
    // 1000000.
    const int next = std::min(g + 1, kLotteryTopGrade);
    target_ = LotteryScoreThresholds[next];
    if (!caption_.is_null()) caption_.set_frame(next);
    // SetScore leaves the button alone, so its enabled state reflects the score as of the last
    // SelectGrade.
    if (luckDraw_) luckDraw_->set_enabled(score_ >= LotteryScoreThresholds[g]);
    selectedGrade_ = uint8_t(g);
    request_repaint();
}

void LotteryLayer::Update(int) {}

void LotteryLayer::OnLuckDraw()
{
    // The click is checked again here, now also against the fish count: fewer than kFishNeeded
    // fish sends nothing.
    if (score_ >= LotteryScoreThresholds[selectedGrade_] && fishCount_ >= kFishNeeded && !func_luck_draw.is_null())
        func_luck_draw.invoke(selectedGrade_);
}

void LotteryLayer::OnRender(clan::Canvas& canvas)
{
    if (!back_.is_null()) back_.draw(canvas, 0, 0);
    if (!caption_.is_null()) caption_.draw(canvas, kCaptionAt.x, kCaptionAt.y);

    if (!progress_.is_null()) {
        // No target (nothing selected yet) draws no bar rather than dividing by zero.
        const float ratio = target_ > 0 ? std::clamp(float(score_) / float(target_), 0.0f, 1.0f) : 0.0f;
        // The bar is cut from the left part of the image. For example, a score of 50000 toward a
        // target of 100000 with a 200-pixel image draws 100 pixels.
        const float w = float(progress_.get_width()) * ratio, h = float(progress_.get_height());
        const clan::Rectf dest(float(kProgressAt.x), float(kProgressAt.y), float(kProgressAt.x) + w,
                               float(kProgressAt.y) + h);
        if (w > 0) progress_.draw(canvas, clan::Rectf(0, 0, w, h), dest);
    }

    if (font_.is_null()) return;
    const std::string slash = "/";
    const std::string score = clan::string_format("%1", score_);
    const std::string target = clan::string_format("%1", target_);
    const clan::Size s0 = font_.get_text_size(canvas, slash);
    const clan::Size s1 = font_.get_text_size(canvas, score);
    const clan::Size s2 = font_.get_text_size(canvas, target);
    // The slash is centred on kSlashX, with the score right against its left side and the target
    // against its right side, all bottom-aligned at kTextBottom. For example, a 10-wide slash and
    // a 60-wide score put the score at x 262.
    const int half = s0.width / 2;
    const clan::Colorf white = clan::Colorf::white();
    font_.draw_text(canvas, float(kSlashX - half), float(kTextBottom - s0.height), slash, white);
    font_.draw_text(canvas, float(kSlashX - half - s1.width), float(kTextBottom - s1.height), score, white);
    font_.draw_text(canvas, float(kSlashX + half), float(kTextBottom - s2.height), target, white);
}
