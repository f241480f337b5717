/*
 * Runs the cannon unlock panel. Init loads the images, builds the flag and number child views and
 * parks the panel to the side. SetLevel fills in the multiple, cost and reward from the cannon
 * tables. SetProgress slides the panel in. Update is called with the elapsed milliseconds; it
 * pulses the highlight while progress has reached cost and slides the panel out after the
 * auto-collapse time. Every slide goes through MoveTo and the action manager, and the end of a
 * slide-out is what hides the numbers and shows the back tab. OnMessage turns a release in the
 * click area into one func_unlock call per level.
 */
#include "view/hud/UnlockCannonLayer.h"

#include "clan/Canvas.h"
#include "clan/ImageView.h"
#include "scene/SceneResources.h"
#include "ui/ActionManager.h"
#include "ui/Action_MoveTo.h"
#include "ui/ImageButton.h"
#include "ui/NumberComponent.h"
#include "base/DebugLog.h"
#include "view/hud/CannonUnlockTable.h"

#include <algorithm>
#include <memory>

namespace {
const char* const kBackground = "unlockcannon_back";
const char* const kHighlight = "unlockcannon_back_high_light";
const char* const kBarFill = "unlockcannon_progress_mask";
const char* const kBarBack = "unlockcannon_progress_back";
const char* const kBarMarker = "sprit_progress";
const char* const kRewardFlag = "unlockcannon_flag_reward";
const char* const kGoldFlag = "unlockcannon_flag_gold";
const char* const kPatchFlag = "unlockcannon_cannon_patch_flag";
const char* const kProgressDigits = "progress_number";
const char* const kRewardDigits = "lottery_number";
const char* const kMultipleDigits = "unlockcannon_number";

const clan::Rect kRewardFlagRect(92, 46, 92 + 30, 46 + 30);
const clan::Rect kProgressRect(121, 54, 121 + 70, 54 + 15);
const clan::Rect kCostRect(201, 54, 201 + 70, 54 + 15);
const clan::Rect kGoldFlagRect(230, 48, 230 + 25, 48 + 25);
const clan::Rect kRewardRect(118, 51, 118 + 116, 51 + 19);
const clan::Rect kMultipleRect(154, 13, 154 + 80, 13 + 19);
const clan::Rect kPatchFlagRect(91, 47, 91 + 33, 47 + 33);
const clan::Point kBarBackAt(123, 47);
const clan::Point kBarFillAt(127, 49);
const clan::Point kBarMarkerAt(191, 54);
const int kAlignMiddleLeft = 3;
const int kAlignCentre = 4;
const int kAlignMiddleRight = 5;

// Made with new under the given parent and set to accept no input messages; only the raw pointer
// comes back.
clan::ImageView* MakeFlag(clan::GUIComponent* parent, const char* image, const clan::Rect& rect)
{
    auto* view = new clan::ImageView(parent);
    view->set_image(GetSceneResources().GetImage(image));
    view->set_geometry(rect);
    view->set_accept_input_msg(false);
    return view;
}

// Like the flags, number views take a digit image and an alignment and accept no input messages.
NumberComponent* MakeNumber(clan::GUIComponent* parent, const char* digits, const clan::Rect& rect, int align)
{
    auto* number = new NumberComponent(parent);
    number->set_image(GetSceneResources().GetImage(digits));
    number->set_geometry(rect);
    number->set_align(align);
    number->set_accept_input_msg(false);
    return number;
}

// Guards every table lookup, so only 0 through kCannonLevelCount minus one passes; the -1 default
// of previousLevel_ fails.
bool IsLevel(int32_t level) { return level >= 0 && level < int32_t(kCannonLevelCount); }
} // namespace

// Render and OnMessage are reached only through these two callbacks.
UnlockCannonLayer::UnlockCannonLayer(clan::GUIComponent* parent) : clan::GUIComponent(parent, "component")
{
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { Render(canvas, clip); });
    func_process_message().set([this](clan::GUIMessage& msg) { OnMessage(msg); });
}

void UnlockCannonLayer::Init()
{
    background_ = GetSceneResources().GetImage(kBackground);
    highlight_ = GetSceneResources().GetImage(kHighlight);
    barFill_ = GetSceneResources().GetImage(kBarFill);
    barBack_ = GetSceneResources().GetImage(kBarBack);
    barMarker_ = GetSceneResources().GetImage(kBarMarker);
    // The panel takes the background's size at its current top-left; without a background the
    // geometry stays as it was.
    if (!background_.is_null()) {
        const clan::Point at = get_geometry().get_top_left();
        set_geometry(clan::Rect(at, background_.get_size()));
    }

    // The reward flag and the two patch numbers sit at nearly the same spot, so ShowFullState
    // shows one group or the other.
    rewardFlag_ = MakeFlag(this, kRewardFlag, kRewardFlagRect);
    progressNumber_ = MakeNumber(this, kProgressDigits, kProgressRect, kAlignMiddleRight);
    costNumber_ = MakeNumber(this, kProgressDigits, kCostRect, kAlignMiddleLeft);
    goldFlag_ = MakeFlag(this, kGoldFlag, kGoldFlagRect);
    rewardNumber_ = MakeNumber(this, kRewardDigits, kRewardRect, kAlignCentre);
    multipleNumber_ = MakeNumber(this, kMultipleDigits, kMultipleRect, kAlignCentre);
    patchFlag_ = MakeFlag(this, kPatchFlag, kPatchFlagRect);

    rewardFlag_->set_visible(false);
    rewardNumber_->set_visible(false);
    goldFlag_->set_visible(false);
    patchFlag_->set_visible(false);
    multipleNumber_->set_number(multiple_, false);
    progressNumber_->set_number(progress_, false);
    costNumber_->set_number(cost_, false);
    multipleNumber_->set_visible(true);
    progressNumber_->set_visible(true);
    costNumber_->set_visible(true);

    // Both slide targets are fixed from the geometry at Init; a panel at (400, 20) hides at (600,
    // 20), kSlideDistance to the right.
    shownPosition_ = get_geometry().get_top_left();
    hiddenPosition_ = shownPosition_ + clan::Point(kSlideDistance, 0);
    // Starting at 1 makes the first pulse brighten before it fades; SlideOut then moves the panel
    // away, and OnSlideOutEnd hides the numbers when it arrives.
    pulseState_ = 1;
    SlideOut();
}

void UnlockCannonLayer::ShowFullState(bool full)
{
    // Init makes all child views together, so rewardFlag_ being null means none exist yet.
    if (!rewardFlag_)
        return;
    rewardFlag_->set_visible(full);
    goldFlag_->set_visible(full);
    rewardNumber_->set_visible(full);
    costNumber_->set_visible(!full);
    progressNumber_->set_visible(!full);
    patchFlag_->set_visible(!full);
}

void UnlockCannonLayer::SetLevel(int32_t level)
{
    // Out-of-range levels and a repeat of the current level change nothing, so values are reset
    // only on a real level change.
    if (!IsLevel(level) || level == level_)
        return;
    const int32_t multiple = CannonMultipleTable[size_t(level)];
    // Past kFinishedMultiple the panel collapses in place without a slide: buttons hidden, both
    // images transparent, every child view hidden.
    if (multiple > kFinishedMultiple) {
        expanded_ = false;
        SetButtonsVisible(false);
        highlightAlpha_ = 0;
        highlight_.set_alpha(0);
        background_.set_alpha(0);
        if (rewardFlag_) {
            rewardFlag_->set_visible(false);
            goldFlag_->set_visible(false);
            rewardNumber_->set_visible(false);
            costNumber_->set_visible(false);
            progressNumber_->set_visible(false);
            patchFlag_->set_visible(false);
        }
    }
    // higher_ is set when the multiple rose above the previous level's, or when no valid previous
    // level is known; nothing here clears it.
    if (!IsLevel(previousLevel_) || multiple > CannonMultipleTable[size_t(previousLevel_)])
        higher_ = true;
    level_ = level;
    multiple_ = multiple;
    cost_ = CannonUnlockCostTable[size_t(level)];
    progress_ = 0;
    if (multipleNumber_) {
        multipleNumber_->set_number(multiple_, false);
        costNumber_->set_number(cost_, false);
        progressNumber_->set_number(progress_, false);
        rewardNumber_->set_number(CannonUnlockRewardTable[size_t(level)], false);
        // An expanded panel shows the patch-count group again because progress was just reset; a
        // finished level skips this because expanded_ was cleared above.
        if (expanded_) {
            costNumber_->set_visible(true);
            progressNumber_->set_visible(true);
            patchFlag_->set_visible(true);
        }
    }
    request_repaint();
}

void UnlockCannonLayer::Unlocked(int32_t level)
{
    // Only the answer for the asked level clears asked_ and lets its click area ask again.
    if (level == asked_)
        asked_ = -1;
}

void UnlockCannonLayer::SetProgress(int32_t progress)
{
    // Every progress report restarts the auto-collapse countdown and slides the panel in, even
    // when it is already shown.
    progress_ = progress;
    if (progressNumber_)
        progressNumber_->set_number(progress_, false);
    full_ = progress_ >= cost_;
    autoCollapseMs_ = kAutoCollapseMs;
    // SlideIn below applies ShowFullState again in every case.
    if (expanded_)
        ShowFullState(full_);
    SlideIn();
    request_repaint();
}

void UnlockCannonLayer::SetExpandButton(ImageButton* button)
{
    // A null button is stored but gets no callback.
    expandButton_ = button;
    if (button)
        button->func_clicked.set([this] { Toggle(); });
}

void UnlockCannonLayer::SetButtonsVisible(bool visible)
{
    if (backButton_)
        backButton_->set_visible(visible);
    if (backHighlight_)
        backHighlight_->set_visible(visible);
    if (expandButton_)
        expandButton_->set_visible(visible);
}

void UnlockCannonLayer::MoveTo(const clan::Point& position, bool thenSlideOutEnd)
{
    // Dropping the running actions first keeps two slides from moving the panel at once, so a
    // reversed slide starts from where the panel is now.
    ActionManager::remove_all_actions_from_target(this);
    auto move = std::make_shared<Action_MoveTo>();
    move->init(kSlideMs, clan::Pointf(float(position.x), float(position.y)));
    // Only a slide-out ends in OnSlideOutEnd; a slide-in just logs its arrival.
    if (thenSlideOutEnd)
        move->func_done.set([this] { OnSlideOutEnd(); });
    else
        move->func_done.set([] { DebugLog("table: unlock panel in place"); });
    ActionManager::add_action(this, move, false);
}

void UnlockCannonLayer::SlideIn()
{
    // The hint shows only up to kHintMultiple, while not finished, and only when full with no
    // request pending for this level.
    if (clickHint_ && !finished_ && multiple_ <= kHintMultiple)
        clickHint_->set_visible(full_ && asked_ != level_);
    MoveTo(shownPosition_, false);
    // Recomputed because Toggle can reach SlideIn without any SetProgress call.
    full_ = progress_ >= cost_;
    ShowFullState(full_);
    if (multipleNumber_)
        multipleNumber_->set_visible(true);
    if (backButton_)
        backButton_->set_visible(false);
    if (backHighlight_)
        backHighlight_->set_visible(false);
    // The background turns opaque at once, while the move is still running; OnSlideOutEnd makes it
    // transparent again.
    background_.set_alpha(1);
    expanded_ = true;
    request_repaint();
}

void UnlockCannonLayer::SlideOut()
{
    // Clearing expanded_ at the start makes Render drop the highlight and bar, and stops the
    // collapse countdown, while the panel moves away.
    if (clickHint_)
        clickHint_->set_visible(false);
    expanded_ = false;
    MoveTo(hiddenPosition_, true);
}

void UnlockCannonLayer::OnSlideOutEnd()
{
    // Said, like the panel's arrival, for whoever drives the table from outside:
    // only the tab is left on the table.
    DebugLog("table: unlock panel tucked away");
    // A finished panel keeps its state when the slide ends: no tab appears and nothing is hidden.
    if (finished_)
        return;
    // Only the back tab and its highlight remain; the images go transparent and every child view
    // is hidden.
    if (backButton_)
        backButton_->set_visible(true);
    if (backHighlight_)
        backHighlight_->set_visible(true);
    background_.set_alpha(0);
    expanded_ = false;
    highlight_.set_alpha(0);
    highlightAlpha_ = 0;
    if (rewardFlag_) {
        multipleNumber_->set_visible(false);
        progressNumber_->set_visible(false);
        costNumber_->set_visible(false);
        rewardNumber_->set_visible(false);
        rewardFlag_->set_visible(false);
        goldFlag_->set_visible(false);
        patchFlag_->set_visible(false);
    }
    request_repaint();
}

void UnlockCannonLayer::Toggle()
{
    if (expanded_)
        SlideOut();
    else
        SlideIn();
}

void UnlockCannonLayer::Update(int ms)
{
    // The pulse runs only at or above cost. With ms of 16 the step is 16 / 500 = 0.032, so each
    // rise or fall takes about 32 frames, clamped at 1 and 0 before it turns.
    if (progress_ >= cost_) {
        const float step = float(ms) / kPulseMs;
        if (pulseState_ == 1) {
            highlightAlpha_ += step;
            if (highlightAlpha_ >= 1) {
                highlightAlpha_ = 1;
                pulseState_ = 2;
            }
        } else if (pulseState_ == 2) {
            highlightAlpha_ -= step;
            if (highlightAlpha_ <= 0) {
                highlightAlpha_ = 0;
                pulseState_ = 1;
            }
        }
    } else {
        // Below cost the alpha drops to zero but pulseState_ is kept, so a later pulse resumes in
        // its old direction.
        highlightAlpha_ = 0;
    }
    // While collapsed, the pulse goes to the back tab's highlight view instead of the panel's own
    // highlight.
    if (!expanded_ && backHighlight_) {
        clan::Image image = backHighlight_->get_image();
        image.set_alpha(highlightAlpha_);
        backHighlight_->request_repaint();
    }
    // The countdown runs only while expanded. With 10 ms left and an update of 16 ms, 10 <= 16
    // slides the panel out. While collapsed it is held at kAutoCollapseMs.
    if (expanded_) {
        if (autoCollapseMs_ <= ms)
            SlideOut();
        else
            autoCollapseMs_ -= ms;
    } else {
        autoCollapseMs_ = kAutoCollapseMs;
    }
    // The hint's sprite is advanced here and set back on its view every frame.
    if (clickHint_) {
        clan::Sprite sprite = clickHint_->get_sprite();
        if (!sprite.is_null()) {
            sprite.update(ms);
            clickHint_->set_sprite(sprite);
        }
    }
    request_repaint();
}

void UnlockCannonLayer::Render(clan::Canvas& canvas, const clan::Rect&)
{
    if (!background_.is_null())
        background_.draw(canvas, 0, 0);
    if (expanded_ && !highlight_.is_null()) {
        highlight_.set_alpha(highlightAlpha_);
        highlight_.draw(canvas, 0, 0);
    }
    // The bar shows only below cost; a cost_ of zero is excluded, which also keeps the division
    // below off zero.
    if (expanded_ && progress_ < cost_ && cost_ != 0) {
        if (!barBack_.is_null())
            barBack_.draw(canvas, kBarBackAt.x, kBarBackAt.y);
        if (progress_ != 0 && !barFill_.is_null()) {
            const int fillW = barFill_.get_width(), fillH = barFill_.get_height();
            // The fill width is the image width times progress over cost, done in 64-bit and
            // capped at the full width. A 200-pixel fill at progress 30 of cost 120 gives 200 * 30
            // / 120 = 50, and only that left strip of the source is drawn.
            const int w = int(std::min<int64_t>(int64_t(fillW) * progress_ / cost_, fillW));
            barFill_.draw(canvas, clan::Rect(0, 0, w, fillH),
                          clan::Rect(kBarFillAt.x, kBarFillAt.y, kBarFillAt.x + w, kBarFillAt.y + fillH));
        }
        if (!barMarker_.is_null())
            barMarker_.draw(canvas, kBarMarkerAt.x, kBarMarkerAt.y);
    }
}

void UnlockCannonLayer::OnMessage(clan::GUIMessage& msg)
{
    // Before progress reaches cost the panel ignores every message, clicks included.
    if (progress_ < cost_ || msg.type != clan::GUIMessage::input)
        return;
    const clan::InputEvent& e = msg.input_event;
    if (!e.is_pointer() || !clickArea_.contains(e.mouse_pos))
        return;
    if (e.type == clan::InputEvent::pressed) {
        // The press is marked consumed; the request itself goes out on release.
        msg.set_consumed();
    } else if (e.type == clan::InputEvent::released && !func_unlock.is_null() && asked_ != level_) {
        // A second click before the answer would ask the server twice.
        asked_ = level_;
        // The unlock may rebuild the screen, panel included.
        std::weak_ptr<void> alive = get_lifetime();
        // level_ is narrowed to uint16_t for the callback.
        func_unlock.invoke(uint16_t(level_));
        // An expired pointer means the callback destroyed the panel, so no member may be touched
        // after it.
        if (alive.expired())
            return;
        if (clickHint_ && clickHint_->is_visible())
            clickHint_->set_visible(false);
        // After a request the hint hides and the panel slides away; asked_ blocks this level until
        // Unlocked or Restart.
        SlideOut();
    }
}
