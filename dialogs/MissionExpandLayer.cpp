/*
 * Drives the mission panel's state and drawing. Init builds the children from a layout, finds them
 * by name, places the numbers and collapses. SetMission loads a level from the reward table, or
 * switches the panel off for an invalid level. SetProgress stores a count and expands.
 * RefreshState derives complete or in-progress, and RefreshDisplay shows and hides children from
 * those flags. Update pulses the highlight and collapses after a timeout. A click on the collect
 * caption reports the point and the level, then collapses.
 */
#include "dialogs/MissionExpandLayer.h"

#include <algorithm>
#include <memory>
#include <string>

#include "clan/Canvas.h"
#include "clan/ImageView.h"
#include "dialogs/DialogResources.h"
#include "dialogs/MissionRewardTable.h"
#include "ui/ImageButton.h"
#include "ui/NumberComponent.h"

namespace {

const char* const kLayoutFile = "Mission_expand_layer.xml";
const char* const kBack = "back";
const char* const kHighLight = "back_high_light";
const char* const kProgressMask = "progress_mask";
const char* const kProgressBack = "progress_back";
const char* const kSeparator = "sprit";
const char* const kRewardText = "get_reward_text";
const char* const kProgressNumber = "progress_number_1";
const char* const kNeededNumber = "progress_number_2";
const char* const kNeedNumber = "need_number";

const char* const kFaceFishGold = "mission_expand_layer_btn_fish_gold";
const char* const kFaceCannonPatch = "mission_expand_layer_btn_cannon_patch";
const char* const kFaceAutoFire = "mission_expand_layer_btn_auto_fire";
const char* const kBadgePrefix = "mission_expand_layer_btn_num_";
// The amounts that have a badge picture.
const int32_t kBadgeAmounts[] = {30, 50, 100, 200, 500, 1000, 20000, 50000, 600000};

const int kAlignCentre = 4;
const int kNumberGap = 5;

void SetVisible(clan::GUIComponent* c, bool visible)
{
    if (c) c->set_visible(visible);
}

// A null view or an empty image does nothing. Otherwise the image with its new alpha is set back
// on the view.
void SetImageAlpha(clan::ImageView* view, float alpha)
{
    if (!view) return;
    clan::Image image = view->get_image();
    if (image.is_null()) return;
    image.set_alpha(alpha);
    view->set_image(image);
}

} // namespace

MissionExpandLayer::MissionExpandLayer(clan::GUIComponent* parent) : SlidingPanel(parent)
{
    func_render().set([this](clan::Canvas& canvas, const clan::Rect&) { OnRender(canvas); });
    func_process_message().set([this](clan::GUIMessage& msg) { OnMessage(msg); });
}

MissionExpandLayer::~MissionExpandLayer() = default;

void MissionExpandLayer::Init()
{
    create_components(GetDialogResources().LayoutPath(kLayoutFile));
    back_ = clan::ImageView::get_named_item(this, kBack);
    highLight_ = clan::ImageView::get_named_item(this, kHighLight);
    progressMask_ = clan::ImageView::get_named_item(this, kProgressMask);
    progressBack_ = clan::ImageView::get_named_item(this, kProgressBack);
    separator_ = clan::ImageView::get_named_item(this, kSeparator);
    rewardText_ = clan::ImageView::get_named_item(this, kRewardText);
    progressNumber_ = NumberComponent::get_named_item(this, kProgressNumber);
    neededNumber_ = NumberComponent::get_named_item(this, kNeededNumber);
    needNumber_ = NumberComponent::get_named_item(this, kNeedNumber);
    // The panel takes the back picture's size. The lookups above throw for a missing item, so
    // back_ is present here.
    set_geometry(clan::Rect(get_geometry().get_top_left(), back_->get_size()));

    // Auto-size lets each number's width follow its digits, which PlaceProgressNumbers needs to
    // keep the gap even.
    for (NumberComponent* n : {progressNumber_, neededNumber_}) {
        n->set_auto_size(true);
        n->set_align(kAlignCentre);
    }
    PlaceProgressNumbers();
    needNumber_->set_auto_size(true);
    needNumber_->set_align(kAlignCentre);
    // The layout's top-left becomes the point the number is centred on, both now and after each
    // change in RefreshDisplay.
    needAnchor_ = needNumber_->get_geometry().get_top_left();
    needNumber_->move_to(needAnchor_, kAlignCentre);

    TakePlaces();
    Collapse();
}

// The two numbers sit on either side of the separator's centre, each with its inner edge 5 px
// away. A 20 px wide number is centred 15 px to the left.
void MissionExpandLayer::PlaceProgressNumbers()
{
    if (!separator_) return;
    const clan::Point centre = separator_->get_geometry().get_center();
    if (progressNumber_)
        progressNumber_->move_to(centre - clan::Point(progressNumber_->get_width() / 2 + kNumberGap, 0), kAlignCentre);
    if (neededNumber_)
        neededNumber_->move_to(centre + clan::Point(neededNumber_->get_width() / 2 + kNumberGap, 0), kAlignCentre);
}

void MissionExpandLayer::SetMission(int level)
{
    // A valid level copies its needed count, reward type and amount. An invalid one switches the
    // panel off, and no later call here clears off_.
    if (IsMissionLevel(level)) {
        const MissionReward& r = MissionRewardTable[level];
        level_ = level;
        needed_ = r.needed;
        rewardType_ = r.type;
        rewardAmount_ = r.amount;
        SetRewardImages();
    } else {
        off_ = true;
    }
    RefreshState();
}

void MissionExpandLayer::SetProgress(int count)
{
    // A switched-off panel ignores progress. Otherwise each update expands the panel and restarts
    // the auto-collapse time.
    if (off_) return;
    progress_ = count;
    Expand();
}

void MissionExpandLayer::RefreshState()
{
    if (off_) {
        expanded_ = false;
        progress_ = 0;
        needed_ = 0;
        complete_ = false;
        inProgress_ = false;
        set_visible(false);
        return;
    }
    // For example, 30 of 30 is complete. A needed count of 0 is complete at once.
    complete_ = progress_ >= needed_;
    inProgress_ = !complete_;
}

void MissionExpandLayer::SetRewardImages()
{
    // Nothing changes when the panel is off, the level is invalid, or the expand button or badge
    // is not set.
    if (off_ || !IsMissionLevel(level_) || !expandButton_ || !badge_) return;
    const DialogResources& res = GetDialogResources();
    switch (rewardType_) {
    case kMissionRewardFishGold: expandButton_->set_image_4s(res.GetImage(kFaceFishGold)); break;
    case kMissionRewardCannonPatch: expandButton_->set_image_4s(res.GetImage(kFaceCannonPatch)); break;
    case kMissionRewardAutoFire: expandButton_->set_image_4s(res.GetImage(kFaceAutoFire)); break;
    default: break;
    }
    // Only the listed amounts have a badge picture; any other amount keeps the badge's previous
    // picture.
    if (std::find(std::begin(kBadgeAmounts), std::end(kBadgeAmounts), rewardAmount_) != std::end(kBadgeAmounts))
        badge_->set_image(res.GetImage(kBadgePrefix + std::to_string(rewardAmount_)));
}

void MissionExpandLayer::RefreshDisplay()
{
    const bool on = !off_;
    SetVisible(expandButton_, on);
    SetVisible(badge_, on);
    SetVisible(backButton_, on && !expanded_);
    SetVisible(backHighLight_, on && !expanded_ && complete_);
    SetVisible(back_, on && expanded_);
    SetVisible(highLight_, on && expanded_ && complete_);

    if (IsMissionLevel(level_) && progressNumber_ && neededNumber_) {
        int shownProgress = progress_, shownNeeded = needed_;
        // Levels after the first count from the previous level's target. With a previous target of
        // 100, a target of 250 and progress of 130, the panel shows 30 and 150; progress below 100
        // shows 0.
        if (level_ > kMissionFirstLevel) {
            const int before = MissionRewardTable[level_ - 1].needed;
            shownProgress = int(std::max<int64_t>(0, int64_t(progress_) - before));
            shownNeeded = std::max(0, needed_ - before);
        }
        progressNumber_->set_number(shownProgress, false);
        neededNumber_->set_number(shownNeeded, false);
        PlaceProgressNumbers();
    }

    // The numbers and separator show only while the panel is expanded and the level is unfinished;
    // once complete, the reward text takes their place.
    const bool running = on && expanded_ && inProgress_;
    SetVisible(progressNumber_, running);
    SetVisible(neededNumber_, running);
    SetVisible(separator_, running);
    if (needNumber_) {
        // Mirrors the shown, relative target. It is re-centred on its anchor because auto-size may
        // have changed its width.
        needNumber_->set_number(neededNumber_ ? neededNumber_->get_number() : 0, false);
        needNumber_->move_to(needAnchor_, kAlignCentre);
        needNumber_->set_visible(on && expanded_);
    }
    SetVisible(rewardText_, on && expanded_ && complete_);
    request_repaint();
}

void MissionExpandLayer::Expand()
{
    expanded_ = true;
    // Every Expand restarts the full auto-collapse time.
    timeLeft_ = kAutoCollapseMs;
    RefreshState();
    RefreshDisplay();
    SlideTo(true);
}

void MissionExpandLayer::Collapse()
{
    expanded_ = false;
    timeLeft_ = 0;
    RefreshState();
    // The display is refreshed through SlideTo's callback, while Expand refreshes before it
    // slides.
    SlideTo(false, [this] { RefreshDisplay(); });
}

void MissionExpandLayer::Update(int ms)
{
    // The pulse runs only while a reward waits. It fades the highlight that is visible: the
    // panel's own when expanded, the back highlight when collapsed.
    if (complete_) {
        StepPulse(ms);
        SetImageAlpha(expanded_ ? highLight_ : backHighLight_, GetPulseAlpha());
    } else {
        ResetPulse();
    }
    if (expanded_) {
        // Collapse happens only once the time drops below zero; reaching exactly 0 waits one more
        // update.
        timeLeft_ -= ms;
        if (timeLeft_ < 0) Collapse();
    }
}

void MissionExpandLayer::OnRender(clan::Canvas& canvas)
{
    // The bar is drawn only while the panel is expanded and the level is unfinished, matching the
    // numbers' visibility.
    if (off_ || !expanded_ || !inProgress_) return;
    if (progressBack_) {
        const clan::Image image = progressBack_->get_image();
        if (!image.is_null()) image.draw(canvas, progressBack_->get_geometry());
    }
    if (progressMask_ && progressNumber_ && neededNumber_) {
        const clan::Image image = progressMask_->get_image();
        const int needed = neededNumber_->get_number();
        // A level with nothing to catch has no bar to fill.
        const float ratio =
            needed > 0 ? std::clamp(float(progressNumber_->get_number()) / float(needed), 0.0f, 1.0f) : 0.0f;
        if (!image.is_null()) {
            // The mask is cut from its left. With a 200 px mask and 30 of 150 shown, the ratio is
            // 0.2, so 40 px are drawn at the mask's top-left.
            const int w = int(float(image.get_width()) * ratio), h = image.get_height();
            const clan::Point at = progressMask_->get_geometry().get_top_left();
            if (w > 0) image.draw(canvas, clan::Rect(0, 0, w, h), clan::Rect(at, clan::Size(w, h)));
        }
    }
}

void MissionExpandLayer::OnMessage(clan::GUIMessage& msg)
{
    // A collect click counts only when the level is complete, the panel is on, and a collect
    // callback is set.
    if (!CaptionClicked(msg, complete_ && !off_) || func_collect_reward.is_null()) return;
    // Either callback may destroy the panel, so each later step first checks that it is still
    // alive.
    std::weak_ptr<void> alive = get_lifetime();
    // Adding the panel's top-left turns the click point into the parent's coordinates.
    func_reward_point.invoke(msg.input_event.mouse_pos + get_geometry().get_top_left());
    if (alive.expired()) return;
    func_collect_reward.invoke(level_);
    if (!alive.expired()) Collapse();
}
