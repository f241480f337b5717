/*
 * Keeps the lottery side panel in step with the caller's counters. The setters only store values
 * and choose the grade counter. Update copies those values into the digit displays, pulses the
 * highlight once the fish count reaches the need, and counts down to an automatic collapse.
 * Collapsing clears expanded_ at once, but the counts, score and images are hidden only when the
 * slide ends. A caption click, accepted only when ready, asks func_open_lottery to open the
 * reachable grade and then slides the panel in.
 */
#include "dialogs/LotteryExpandLayer.h"

#include <memory>

#include "clan/Canvas.h"
#include "clan/ImageView.h"
#include "dialogs/DialogResources.h"
#include "dialogs/LotteryTables.h"
#include "ui/NumberComponent.h"

namespace {

const char* const kBackImage = "lottery_expand_back";
const char* const kHighLightImage = "lottery_expand_back_high_light";
const char* const kDigitsImage = "lottery_number";
const char* const kFishIconImage = "sprit_fish";
const char* const kFishTextImage = "lottery_fish_text";
const char* const kDrawTextImage = "lottery_draw_text";

const int kAlignRightMiddle = 5, kAlignLeftMiddle = 3, kAlignCentre = 4;

const clan::Point kFishTextAt(85, 10), kFishIconAt(203, 12), kDrawTextAt(100, 10);

NumberComponent* MakeNumber(clan::GUIComponent* parent, const clan::Image& digits, const clan::Rect& geometry,
                            int align)
{
    auto* n = new NumberComponent(parent);
    n->set_geometry(geometry);
    n->set_image(digits);
    n->set_align(align);
    n->set_accept_input_msg(false);
    return n;
}

void SetAlpha(clan::Image& image, float alpha)
{
    if (!image.is_null()) image.set_alpha(alpha);
}

void SetVisible(clan::GUIComponent* c, bool visible)
{
    if (c) c->set_visible(visible);
}

} // namespace

LotteryExpandLayer::LotteryExpandLayer(clan::GUIComponent* parent) : SlidingPanel(parent)
{
    timeLeft_ = kAutoCollapseMs;
    func_render().set([this](clan::Canvas& canvas, const clan::Rect&) { OnRender(canvas); });
    func_process_message().set([this](clan::GUIMessage& msg) { OnMessage(msg); });
}

LotteryExpandLayer::~LotteryExpandLayer() = default;

void LotteryExpandLayer::Init()
{
    const DialogResources& res = GetDialogResources();
    back_ = res.GetImage(kBackImage);
    // The panel takes the backing image's size and keeps its position; without the image the
    // laid-out geometry stays.
    if (!back_.is_null()) set_geometry(clan::Rect(get_geometry().get_top_left(), back_.get_size()));
    highLight_ = res.GetImage(kHighLightImage);
    const clan::Image digits = res.GetImage(kDigitsImage);
    fishNumber_ = MakeNumber(this, digits, clan::Rect(clan::Point(170, 11), clan::Size(35, 23)), kAlignRightMiddle);
    needNumber_ = MakeNumber(this, digits, clan::Rect(clan::Point(215, 11), clan::Size(35, 23)), kAlignLeftMiddle);
    scoreNumber_ = MakeNumber(this, digits, clan::Rect(clan::Point(145, 49), clan::Size(115, 23)), kAlignCentre);
    fishIcon_ = res.GetImage(kFishIconImage);
    fishText_ = res.GetImage(kFishTextImage);
    drawText_ = res.GetImage(kDrawTextImage);
    TakePlaces();
    Collapse();
}

void LotteryExpandLayer::SetNeedFishCount(int n)
{
    needCount_ = n;
    request_repaint();
}

void LotteryExpandLayer::SetGrade(int g)
{
    // Out-of-range grades are ignored; in range the counter is set directly, with no check against
    // the score.
    if (g < 0 || g > kLotteryTopGrade) return;
    gradeCounter_ = uint8_t(g);
    request_repaint();
}

void LotteryExpandLayer::SetScore(int s)
{
    score_ = s;
    // An unset counter counts from the bottom rather than past the table.
    int counter = gradeCounter_ > kLotteryTopGrade ? 0 : gradeCounter_;
    // Counts thresholds met from the current counter upward, so the counter never moves down. For
    // example, a score of 15000 from counter 0 meets 0 and 10000 but not 100000, so the counter
    // ends at 2, one past the reachable grade 1. Passing the last threshold stops the counter at
    // the top grade.
    while (s >= LotteryScoreThresholds[counter]) {
        if (++counter == kLotteryGradeCount) {
            counter = kLotteryTopGrade;
            break;
        }
    }
    gradeCounter_ = uint8_t(counter);
    request_repaint();
}

void LotteryExpandLayer::SetFishCount(int n)
{
    fishCount_ = n;
    // Reaching the need clamps the stored count to it and hides the counts; every call also
    // expands the panel and restarts its countdown.
    if (n >= needCount_) {
        fishCount_ = needCount_;
        ShowCounts(false);
    } else {
        ShowCounts(true);
    }
    Expand();
    request_repaint();
}

void LotteryExpandLayer::Reset()
{
    score_ = 0;
    gradeCounter_ = 0;
    fishCount_ = 0;
    SetAlpha(highLight_, 0);
    ResetPulse();
    request_repaint();
}

void LotteryExpandLayer::ShowCounts(bool show)
{
    SetVisible(fishNumber_, show);
    SetVisible(needNumber_, show);
}

void LotteryExpandLayer::Expand()
{
    SlideTo(true);
    SetVisible(backButton_, false);
    SetVisible(backHighLight_, false);
    SetAlpha(back_, 1);
    ShowCounts(!IsReady());
    SetAlpha(fishIcon_, 1);
    timeLeft_ = kAutoCollapseMs;
    expanded_ = true;
    request_repaint();
}

void LotteryExpandLayer::Collapse()
{
    expanded_ = false;
    // expanded_ drops before the slide, so the countdown and the overlay drawing stop at once;
    // OnCollapsed hides the rest when the slide completes.
    SlideTo(false, [this] { OnCollapsed(); });
}

void LotteryExpandLayer::OnCollapsed()
{
    SetVisible(backButton_, true);
    SetVisible(backHighLight_, true);
    SetAlpha(back_, 0);
    SetAlpha(highLight_, 0);
    ResetPulse();
    ShowCounts(false);
    SetVisible(scoreNumber_, false);
    SetAlpha(fishIcon_, 0);
    request_repaint();
}

void LotteryExpandLayer::SetBackButton(clan::GUIComponent* button) { backButton_ = button; }

void LotteryExpandLayer::SetBackHighLight(clan::ImageView* highlight) { backHighLight_ = highlight; }

void LotteryExpandLayer::Update(int ms)
{
    // Digits are refreshed here on each tick, not in the setters; the score is shown only while
    // expanded.
    if (fishNumber_) fishNumber_->set_number(fishCount_, false);
    if (needNumber_) needNumber_->set_number(needCount_, false);
    if (expanded_ && scoreNumber_) {
        scoreNumber_->set_number(score_, false);
        scoreNumber_->set_visible(true);
    }

    if (IsReady())
        StepPulse(ms);
    else
        ResetPulse();

    // While collapsed, the pulse is applied to the view's back highlight through a copy of its
    // image that is set back on the view.
    if (!expanded_ && backHighLight_) {
        clan::Image image = backHighLight_->get_image();
        if (!image.is_null()) {
            image.set_alpha(GetPulseAlpha());
            backHighLight_->set_image(image);
        }
    }

    // A tick as long as or longer than the remaining time collapses the panel; while collapsed,
    // the timer is held full.
    if (expanded_) {
        if (timeLeft_ > ms)
            timeLeft_ -= ms;
        else
            Collapse();
    } else {
        timeLeft_ = kAutoCollapseMs;
    }
    request_repaint();
}

void LotteryExpandLayer::OnRender(clan::Canvas& canvas)
{
    if (!back_.is_null()) back_.draw(canvas, 0, 0);
    if (!expanded_) return;
    if (!highLight_.is_null()) {
        highLight_.set_alpha(GetPulseAlpha());
        highLight_.draw(canvas, 0, 0);
    }
    if (IsReady()) {
        if (!drawText_.is_null()) drawText_.draw(canvas, kDrawTextAt.x, kDrawTextAt.y);
    } else {
        if (!fishText_.is_null()) fishText_.draw(canvas, kFishTextAt.x, kFishTextAt.y);
        if (!fishIcon_.is_null()) fishIcon_.draw(canvas, kFishIconAt.x, kFishIconAt.y);
    }
}

void LotteryExpandLayer::OnMessage(clan::GUIMessage& msg)
{
    if (!CaptionClicked(msg, IsReady()) || func_open_lottery.is_null()) return;
    int grade = 0;
    // At or above the top threshold the top grade is sent. Otherwise the counter, which is one
    // past the reachable grade, steps back, so counter 2 sends grade 1; a zero or unset counter
    // sends 0.
    if (score_ >= LotteryScoreThresholds[kLotteryTopGrade])
        grade = kLotteryTopGrade;
    else if (gradeCounter_ > 0 && gradeCounter_ <= kLotteryTopGrade)
        grade = gradeCounter_ - 1;
    // The callback may destroy the panel, so Collapse runs only if the lifetime handle is still
    // alive.
    std::weak_ptr<void> alive = get_lifetime();
    func_open_lottery.invoke(grade);
    if (!alive.expired()) Collapse();
}
