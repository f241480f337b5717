/*
 * Runs the box-opening sequence of a lottery draw. Open shows every box faced for the grade. A
 * click hides the other boxes, blocks input and moves the chosen box to the centre, and the end of
 * the move asks func_draw_request for the draw. The caller stores the result with SetPrize and
 * starts PlayOpenAnimation; Update then takes the closed box through five shake phases and a
 * two-phase burst, revealing the prize at the peak. A three-second timer on the prize icon resets
 * the dialog and fires the callback for the prize type, and Close abandons a draw at any point.
 */
#include "dialogs/Lottery_ani.h"

#include "clan/Canvas.h"
#include "clan/ImageView.h"
#include "clan/StringFormat.h"
#include "dialogs/DialogResources.h"
#include "ui/ActionInterval.h"
#include "ui/ActionManager.h"
#include "ui/Action_MoveTo.h"
#include "ui/Action_Scale.h"
#include "ui/Action_Sequence.h"
#include "ui/ImageButton.h"
#include "ui/NumberComponent.h"

namespace {

const char* const kBackImage = "lottery_ani_back";
const char* const kLayoutFile = "Lottery_ani.xml";
const char* const kBoxButton = "btn_box_%1";
const char* const kBoxFace = "box_level_%1";
const char* const kOpenBox = "box_ani_o_%1";
const char* const kClosedBox = "box_ani_c_%1";
const char* const kMultiplyImage = "lottert_ani_x";
const char* const kDigitsImage = "lottert_ani_number";
const char* const kPrizeSprite = "prize";

// The chosen box rests here, at its own size.
const clan::Point kBoxCentre(547, 314);
const int kBoxSide = 185;
// Boxes 1 and 4 reach the centre in half the time the other boxes take.
const int kNearBoxMs = 500, kFarBoxMs = 1000;

const clan::Size kAmountSize(300, 35);
const clan::Point kAmountCentre(870, 267);
const clan::Point kMultiplyAt(680, 252);
const clan::Size kIconSize(200, 200);
const clan::Point kIconCentre(640, 267);
const float kIconScale = 1.2f;
const int kShowPrizeMs = 3000;

const int kAlignLeftMiddle = 3, kAlignCentre = 4;

bool IsNearBox(int box) { return box == 1 || box == 4; }

// The squash-and-stretch of the closed box, in time units.
struct ScaleStep {
    float fromX, fromY, toX, toY;
    int units;
};
// Five steps of 5, 5, 4, 3 and 3 units each start where the previous one ended and finish back at
// scale 1 after 20 units.
const ScaleStep kShakeScale[] = {
    {1.0f, 1.0f, 0.95f, 1.1f, 5}, {0.95f, 1.1f, 1.05f, 0.85f, 5}, {1.05f, 0.85f, 0.97f, 1.05f, 4},
    {0.97f, 1.05f, 1.03f, 0.95f, 3}, {1.03f, 0.95f, 1.0f, 1.0f, 3},
};

// The lift of each shake phase while the clock is below its end (in time units).
struct ShakeStep {
    int endUnits;
    float lift;
};
// The end times are cumulative and match the scale steps' totals: 5, 10, 14, 17 and 20 units.
const ShakeStep kShake[] = {{5, 18.77f}, {10, -21.77f}, {14, 10.0f}, {17, -9.0f}, {20, 2.0f}};
const int kShakePhases = int(sizeof(kShake) / sizeof(kShake[0]));

const int kBurstUpUnits = 2, kBurstDownUnits = 4;
const float kBurstUpLift = 50.0f, kBurstDownLift = 60.0f;

} // namespace

Lottery_ani::Lottery_ani(clan::GUIComponent* parent) : clan::GUIComponent(parent, "component")
{
    func_render().set([this](clan::Canvas& canvas, const clan::Rect&) { OnRender(canvas); });
}

Lottery_ani::~Lottery_ani()
{
    // The scale steps point at this dialog's images, and the moves call back into it.
    ActionManager::remove_all_actions_from_target(this);
    for (ImageButton* box : boxes_)
        if (box) ActionManager::remove_all_actions_from_target(box);
    if (prizeIcon_) ActionManager::remove_all_actions_from_target(prizeIcon_);
}

void Lottery_ani::Init()
{
    const DialogResources& res = GetDialogResources();
    back_ = res.GetImage(kBackImage);
    if (!back_.is_null()) set_geometry(clan::Rect(get_geometry().get_top_left(), back_.get_size()));
    create_components(res.LayoutPath(kLayoutFile));
    for (int i = 0; i < kBoxCount; ++i) {
        boxes_[i] = clan::get_named_item_as<ImageButton>(this, clan::string_format(kBoxButton, i), "Lottery_ani");
        boxes_[i]->func_clicked.set([this, i] { OnBoxClicked(i); });
        boxFaces_[i] = res.GetImage(clan::string_format(kBoxFace, i));
        openBoxes_[i] = res.GetImage(clan::string_format(kOpenBox, i));
        closedBoxes_[i] = res.GetImage(clan::string_format(kClosedBox, i));
        // Each home position is recorded so that ResetToIdle can put a moved box back.
        home_[i] = boxes_[i]->get_geometry().get_top_left();
    }
    multiply_ = res.GetImage(kMultiplyImage);
    amountNumber_ = new NumberComponent(this);
    amountNumber_->set_geometry(clan::Rect(clan::Point(), kAmountSize));
    amountNumber_->move_to(kAmountCentre, kAlignCentre);
    amountNumber_->set_image(res.GetImage(kDigitsImage));
    amountNumber_->set_align(kAlignLeftMiddle);
    amountNumber_->set_number(0, false);
    amountNumber_->set_visible(false);
    set_visible(false);
}

void Lottery_ani::Open(int grade)
{
    // A draw left unfinished must not leave its box in the middle.
    if (chosenBox_ >= 0) Close();
    // An icon retired by an earlier Finish is freed here, outside any timer callback.
    retiredIcon_.reset();
    set_visible(true);
    set_accept_input_msg(true);
    grade_ = grade;
    for (ImageButton* box : boxes_) {
        if (!box) continue;
        if (HasGrade()) box->set_image_4s(boxFaces_[grade]);
        box->set_visible(true);
    }
}

void Lottery_ani::OnBoxClicked(int box)
{
    if (box < 0 || box >= kBoxCount || !boxes_[box]) return;
    chosenBox_ = box;
    // Input stays off until ResetToIdle, so no second box can be picked during a draw.
    set_accept_input_msg(false);
    for (int i = 0; i < kBoxCount; ++i)
        if (boxes_[i] && i != box) boxes_[i]->set_visible(false);
    // Any earlier move on this box is dropped so that only the new move drives it.
    ActionManager::remove_all_actions_from_target(boxes_[box]);
    auto move = std::make_shared<Action_MoveTo>();
    move->init(IsNearBox(box) ? kNearBoxMs : kFarBoxMs, clan::Pointf(kBoxCentre));
    move->func_done.set([this] { OnBoxMoved(); });
    ActionManager::add_action(boxes_[box], move);
}

void Lottery_ani::OnBoxMoved() { func_draw_request.invoke(grade_); }

// Stores the result for RevealPrize, which reads it when the burst reaches its peak, so it has to
// be set before then.
void Lottery_ani::SetPrize(uint16_t seat, const clan::Point& point, uint8_t type, uint32_t amount)
{
    prizeSeat_ = seat;
    prizePoint_ = point;
    prizeType_ = type;
    prizeAmount_ = amount;
}

void Lottery_ani::PlayOpenAnimation()
{
    // The moved button is hidden; from here on OnRender draws the box from the grade's closed and
    // open images.
    if (ImageButton* chosen = GetBoxButton(chosenBox_)) chosen->set_visible(false);
    opening_ = true;
    // Clearing this dialog's actions drops any earlier shake sequence before a new one starts.
    ActionManager::remove_all_actions_from_target(this);
    animating_ = true;
    burst_ = false;
    elapsed_ = 0;
    lift_ = 0;
    shakePhase_ = 1;
    // No grade, no box picture to squash.
    if (!HasGrade() || closedBoxes_[grade_].is_null()) return;
    std::vector<std::shared_ptr<Action>> steps;
    for (const ScaleStep& s : kShakeScale) {
        auto scale = std::make_shared<Action_Scale<clan::Image*>>();
        // Each step lasts its units times timeUnit_ and scales the grade's closed image in place
        // through a pointer into closedBoxes_.
        scale->init(uint32_t(float(s.units) * timeUnit_), &closedBoxes_[grade_], clan::Pointf(s.fromX, s.fromY),
                    clan::Pointf(s.toX, s.toY));
        steps.push_back(scale);
    }
    auto sequence = std::make_shared<Action_Sequence>();
    sequence->init(steps);
    ActionManager::add_action(this, sequence);
}

void Lottery_ani::Update(int ms)
{
    // Animation runs only from PlayOpenAnimation until the reset, and only with a chosen box.
    if (chosenBox_ < 0 || !opening_ || !animating_) return;
    elapsed_ += float(ms);
    // d is this tick's share of speed_ per second, so the lift added each tick grows with the
    // tick's length.
    const float d = float(ms) * speed_ / 1000.0f;
    if (!burst_) {
        // elapsed_ is not reset between shake phases, so each phase ends when the clock passes its
        // cumulative end. Once the phase number leaves 1 to kShakePhases, the next tick zeroes the
        // clock and the lift and switches to the burst.
        if (shakePhase_ >= 1 && shakePhase_ <= kShakePhases) {
            const ShakeStep& step = kShake[shakePhase_ - 1];
            if (elapsed_ < float(step.endUnits) * timeUnit_)
                lift_ += d * step.lift;
            else
                shakePhase_ = shakePhase_ == kShakePhases ? kPhaseDone : shakePhase_ + 1;
        } else {
            elapsed_ = 0;
            lift_ = 0;
            shakePhase_ = kPhaseIdle;
            burstPhase_ = 1;
            burst_ = true;
        }
    } else if (burstPhase_ == 1) {
        if (elapsed_ < float(kBurstUpUnits) * timeUnit_) {
            lift_ += d * kBurstUpLift;
        } else {
            // The phase is advanced here, so RevealPrize runs once, at the top of the rise.
            burstPhase_ = 2;
            RevealPrize(prizeSeat_, prizePoint_, prizeType_, prizeAmount_);
        }
    } else if (burstPhase_ == 2) {
        if (elapsed_ < float(kBurstDownUnits) * timeUnit_)
            lift_ -= d * kBurstDownLift;
        else
            burstPhase_ = kPhaseDone;
    } else {
        // After the fall the lift returns to zero; burst_ stays set, so the open box is still
        // drawn until the reset.
        elapsed_ = 0;
        lift_ = 0;
        burstPhase_ = kPhaseIdle;
    }
    request_repaint();
}

void Lottery_ani::RevealPrize(uint16_t seat, const clan::Point&, uint8_t type, uint32_t amount)
{
    retiredIcon_.reset();
    auto* icon = new clan::ImageView(this);
    clan::Sprite sprite = GetDialogResources().GetSprite(kPrizeSprite);
    if (!sprite.is_null()) {
        sprite.set_frame(type);
        sprite.set_alignment(clan::origin_top_left, 0, 0);
    }
    icon->set_sprite(sprite);
    icon->set_scale_to_fit(true);
    icon->set_geometry(clan::Rect(clan::Point(), kIconSize));
    // The 200-pixel square is scaled by 1.2 and centred on kIconCentre.
    icon->set_scale(kIconScale, kIconScale);
    icon->move_to(kIconCentre, kAlignCentre);
    icon->set_accept_input_msg(false);
    icon->set_visible(true);
    prizeIcon_ = icon;

    showMultiply_ = true;
    if (amountNumber_) {
        amountNumber_->set_number(int32_t(amount), false);
        amountNumber_->set_visible(true);
    }

    auto timer = std::make_shared<ActionInterval>();
    timer->init_with_duration(kShowPrizeMs);
    timer->func_done.set([this, icon, seat, type, amount] { Finish(icon, seat, type, amount); });
    // The timer is attached to the icon, so clearing the icon's actions in Close also cancels
    // Finish.
    ActionManager::add_action(icon, timer);
    request_repaint();
}

void Lottery_ani::Close()
{
    ActionManager::remove_all_actions_from_target(this);
    for (ImageButton* box : boxes_)
        if (box) ActionManager::remove_all_actions_from_target(box);
    if (prizeIcon_) {
        ActionManager::remove_all_actions_from_target(prizeIcon_);
        // The icon is deleted only after its timer is removed, so Finish cannot run on a deleted
        // icon.
        delete prizeIcon_;
        prizeIcon_ = nullptr;
    }
    ResetToIdle();
}

void Lottery_ani::ResetToIdle()
{
    set_visible(false);
    if (amountNumber_) {
        amountNumber_->set_visible(false);
        amountNumber_->set_number(0, false);
    }
    showMultiply_ = false;
    // chosenBox_ at -1 is what Open checks to decide whether to call Close first.
    grade_ = -1;
    shakePhase_ = kPhaseIdle;
    elapsed_ = 0;
    lift_ = 0;
    animating_ = false;
    opening_ = false;
    chosenBox_ = -1;
    for (int i = 0; i < kBoxCount; ++i) {
        if (!boxes_[i]) continue;
        boxes_[i]->set_enabled(true);
        // Boxes go back to their Init positions at their current size.
        boxes_[i]->set_geometry(clan::Rect(home_[i], boxes_[i]->get_size()));
    }
    set_accept_input_msg(true);
}

void Lottery_ani::Finish(clan::ImageView* icon, uint16_t seat, uint8_t type, uint32_t amount)
{
    // The dialog is idle and hidden before the prize callback runs.
    ResetToIdle();
    // This runs inside the icon's own timer: take it off the dialog now and
    // delete it later, not under the action manager's feet.
    if (icon) {
        if (icon == prizeIcon_) prizeIcon_ = nullptr;
        icon->set_visible(false);
        icon->remove_from_parent();
        retiredIcon_.reset(icon);
    }

    const clan::Callback<void(uint16_t, uint32_t)>* prize = nullptr;
    // Only types 0 to 3 have a callback; any other type resets the dialog without one.
    switch (type) {
    case 0: prize = &func_prize_type0; break;
    case 1: prize = &func_prize_type1; break;
    case 2: prize = &func_prize_type2; break;
    case 3: prize = &func_prize_type3; break;
    default: break;
    }
    if (prize) prize->invoke(seat, amount);
}

void Lottery_ani::OnRender(clan::Canvas& canvas)
{
    if (!back_.is_null()) back_.draw(canvas, 0, 0);
    if (!opening_) return;
    if (showMultiply_ && !multiply_.is_null()) multiply_.draw(canvas, kMultiplyAt.x, kMultiplyAt.y);
    if (!HasGrade()) return;
    const int lift = int(lift_);  // toward zero
    // A positive lift raises the box. The open box is stretched into a rectangle whose top rises
    // with the lift while its bottom stays fixed, whereas the closed box moves whole at its own
    // size.
    if (burst_) {
        const clan::Image& open = openBoxes_[grade_];
        if (!open.is_null())
            open.draw(canvas, clan::Rect(0, 0, kBoxSide, kBoxSide),
                      clan::Rect(kBoxCentre.x, kBoxCentre.y - lift, kBoxCentre.x + kBoxSide, kBoxCentre.y + kBoxSide));
    } else {
        const clan::Image& closed = closedBoxes_[grade_];
        if (!closed.is_null()) closed.draw(canvas, kBoxCentre.x, kBoxCentre.y - lift);
    }
}
