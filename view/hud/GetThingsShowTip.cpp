/*
 * Builds and runs the reward tips. Each Thing is an image view holding up to three child views: an
 * icon and a picture chosen by kind, and a digit-strip number. They are laid out in a row
 * according to the kinds. A Thing counts its lifetime down, blinking its icon if a pulse was
 * started, or else fading in its last fadeMs, and hides itself when done. The list takes Things
 * through ShowThing, which places each one and queues a wait-then-fly action sequence; the end of
 * that sequence can start the pulse. Update ticks the tips, deletes finished ones together with
 * their actions, and drops entries whose weak handle has expired.
 */
#include "view/hud/GetThingsShowTip.h"

#include "scene/SceneResources.h"
#include "ui/ActionInterval.h"
#include "ui/ActionManager.h"
#include "ui/Action_MoveBy.h"
#include "ui/Action_Sequence.h"
#include "ui/NumberComponent.h"

#include <algorithm>
#include <string>

namespace {
// Alignment codes for move_to and set_align; icon kinds 4 and 5 get layouts of their own.
const int kAlignMiddleLeft = 3;
const int kAlignCentre = 4;
const int kIconOnly = 4;
const int kIconWithPicture = 5;

// Picture kinds 4 to 6 have digit strips of their own, and with no icon they show a signed amount.
bool IsSignedPicture(int b) { return b == 4 || b == 5 || b == 6; }

std::string IconName(int a) { return "Thing_type1_" + std::to_string(a); }
std::string PictureName(int b) { return "Thing_type2_" + std::to_string(b); }

// Digit strip of the amount by picture kind; empty without one.
std::string DigitsName(int b)
{
    switch (b) {
    case 4: return "Thing_number_1";
    case 5: return "Thing_number_2";
    case 6: return "Thing_number_3";
    case 0: case 1: case 2: case 3: case 7: case 8: return "Thing_number_0";
    default: return std::string();
    }
}

// A child view showing the tip's own copy of the named image, or null.
clan::ImageView* MakeView(clan::GUIComponent* parent, const std::string& name)
{
    // The view is made as a child first and deleted again when the image is missing. Callers must
    // check each view for null.
    auto* view = new clan::ImageView(parent);
    const clan::Image image = name.empty() ? clan::Image() : GetSceneResources().GetImage(name);
    if (image.is_null()) {
        delete view;
        return nullptr;
    }
    // A private copy, so the alpha changes in Update touch only this tip and not the image in the
    // scene resources; it starts opaque.
    clan::Image own = image.clone();
    own.set_alpha(1.0f);
    view->set_image(own);
    view->set_geometry(clan::Rect(0, 0, own.get_width(), own.get_height()));
    return view;
}

// Missing parts count as zero wide and high, so Layout can add up widths whatever views exist.
int WidthOf(const clan::GUIComponent* c) { return c ? c->get_width() : 0; }
int HeightOf(const clan::GUIComponent* c) { return c ? c->get_height() : 0; }
} // namespace

GetThingsShowTip::Thing::Thing(clan::GUIComponent* parent, int a, int b, int32_t c) : clan::ImageView(parent)
{
    // A tip only tells: a press on it is the sea's below.
    set_accept_input_msg(false);
    // Kinds out of range give an empty name, so no view is made.
    icon_ = MakeView(this, a >= 0 && a < kIconKinds ? IconName(a) : std::string());
    picture_ = MakeView(this, b >= 0 && b < kPictureKinds ? PictureName(b) : std::string());

    number_ = new NumberComponent(this);
    const std::string digits = DigitsName(b);
    const clan::Image strip = digits.empty() ? clan::Image() : GetSceneResources().GetImage(digits);
    // The number component is dropped again when its picture kind has no strip.
    if (strip.is_null()) {
        delete number_;
        number_ = nullptr;
    } else {
        clan::Image own = strip.clone();
        own.set_alpha(1.0f);
        number_->set_image(own);
        number_->set_auto_size(true);
        // An amount is set in two cases only: signed and left-aligned when there is no icon and
        // the picture is signed, or unsigned and centred for any icon kind below 6 except 4,
        // negative ones included.
        if (a >= kIconKinds && IsSignedPicture(b)) {
            number_->set_number(c, true);
            number_->set_align(kAlignMiddleLeft);
        } else if (a < kIconKinds && a != kIconOnly) {
            number_->set_number(c, false);
            number_->set_align(kAlignCentre);
        }
        number_->set_auto_size(true);
    }
    Layout(a, b);
}

GetThingsShowTip::Thing::~Thing() = default;

// Lays out a row of icon, number and picture. For example, with icon kind 0 and picture kind 2, an
// icon 40 wide, a number 30 and a picture 20, the tip is 90 wide; the icon is centred at 20, the
// number at 55 and the picture at 80.
void GetThingsShowTip::Thing::Layout(int a, int b)
{
    const int iw = WidthOf(icon_), ih = HeightOf(icon_);
    const int pw = WidthOf(picture_), ph = HeightOf(picture_);
    const int nw = WidthOf(number_);
    if (a >= kIconKinds) {
        if (!IsSignedPicture(b))
            return;
        // With no icon, the tip is as tall as the picture. The picture sits at the left and the
        // number follows it.
        set_geometry(clan::Rect(0, 0, pw + nw, ph));
        const int h = get_height();
        if (picture_) {
            picture_->move_to(clan::Point(0, h / 2), kAlignMiddleLeft);
            if (number_)
                number_->move_to(clan::Point(pw, h / 2), kAlignMiddleLeft);
        }
        return;
    }
    if (a == kIconOnly) {
        set_geometry(clan::Rect(0, 0, iw, ih));
        if (icon_)
            icon_->move_to(clan::Point(get_width() / 2, get_height() / 2), kAlignCentre);
        return;
    }
    if (a == kIconWithPicture) {
        // The tip is resized only when both icon and picture exist. The picture is pinned at the
        // right end and the number sits just after the icon.
        if (icon_ && picture_ && !number_)
            set_geometry(clan::Rect(0, 0, iw + pw, ih));
        else if (icon_ && picture_ && number_)
            set_geometry(clan::Rect(0, 0, iw + nw + pw, ih));
        const int h = get_height();
        if (icon_)
            icon_->move_to(clan::Point(iw / 2, h / 2), kAlignCentre);
        if (picture_)
            picture_->move_to(clan::Point(get_width() - pw / 2, h / 2), kAlignCentre);
        if (number_ && icon_)
            number_->move_to(clan::Point(iw + nw / 2, h / 2), kAlignCentre);
        return;
    }
    // Icon kinds 0 to 3 are laid out from their icon; without one the tip stays as made.
    if (a < 0 || b < 0 || b > 3 || !icon_)
        return;
    set_geometry(clan::Rect(0, 0, iw + nw + pw, ih));
    const int h = get_height();
    icon_->move_to(clan::Point(iw / 2, h / 2), kAlignCentre);
    // Without a number the picture is left where MakeView put it.
    if (number_ && picture_)
        picture_->move_to(clan::Point(iw + nw + pw / 2, h / 2), kAlignCentre);
    if (number_)
        number_->move_to(clan::Point(iw + nw / 2, h / 2), kAlignCentre);
}

// The period is the duration divided by the count: 1000 ms and 4 give 250 ms, each half of it
// brightening or dimming.
void GetThingsShowTip::Thing::StartPulse(int32_t durationMs, int32_t count)
{
    // No pulses asked for: nothing to divide the time into.
    if (count <= 0)
        return;
    pulsing_ = true;
    pulseLeft_ = durationMs;
    pulseCount_ = float(count);
    pulsePeriod_ = int32_t(float(durationMs) / pulseCount_);
}

// Restarts the remaining pulse time and raises the lifetime to at least that time, so the tip does
// not expire mid-blink.
void GetThingsShowTip::Thing::ExtendPulse(int32_t ms)
{
    if (!pulsing_)
        return;
    lifetime_ = std::max(lifetime_, ms);
    pulseLeft_ = ms;
}

// Only hides the tip; the list deletes it on its next Update.
void GetThingsShowTip::Thing::Finish()
{
    finished_ = true;
    set_visible(false);
}

void GetThingsShowTip::Thing::Update(int32_t ms)
{
    // Lifetime runs down while pulsing as well.
    lifetime_ -= ms;
    if (pulsing_) {
        pulseLeft_ -= ms;
        // A period too short to halve swings the whole way at once.
        const float swing = pulsePeriod_ >= 2 ? float(ms) / (float(pulsePeriod_) / 2.0f) : 1.0f;
        if (pulseLeft_ >= 0) {
            if (icon_) {
                clan::Image image = icon_->get_image();
                float alpha = image.get_alpha();
                if (pulseDirection_ == 0) {
                    alpha += swing;
                    if (alpha >= 1) {
                        alpha = 1;
                        pulseDirection_ = 1;
                    }
                } else {
                    alpha -= swing;
                    if (alpha <= 0) {
                        alpha = 0;
                        pulseDirection_ = 0;
                    }
                }
                image.set_alpha(alpha);
                icon_->set_image(image);
            }
            return;
        }
        // Once the pulse time is spent, the icon is brought back to full and held there until the
        // lifetime ends.
        if (lifetime_ > 0) {
            if (icon_) {
                clan::Image image = icon_->get_image();
                if (image.get_alpha() < 1) {
                    image.set_alpha(std::min(1.0f, image.get_alpha() + swing));
                    icon_->set_image(image);
                }
            }
            return;
        }
        Finish();
        return;
    }
    if (lifetime_ > 0) {
        if (lifetime_ <= fadeMs_) {
            // The alpha falls from 1 to 0 over the fade: with 250 of 500 ms left it is 0.5.
            const float alpha = float(lifetime_) / float(fadeMs_);
            if (number_) {
                clan::Image strip = number_->get_image();
                strip.set_alpha(alpha);
                number_->request_repaint();
            }
            if (picture_) {
                clan::Image image = picture_->get_image();
                image.set_alpha(alpha);
                picture_->request_repaint();
            }
            if (icon_) {
                clan::Image image = icon_->get_image();
                image.set_alpha(alpha);
                icon_->request_repaint();
            }
        }
        return;
    }
    Finish();
}

// Only tips still alive are deleted, and their actions are removed first so the action manager
// keeps no pointer to a deleted target.
GetThingsShowTip::~GetThingsShowTip()
{
    for (Entry& e : things_) {
        if (e.alive.expired())
            continue;
        ActionManager::remove_all_actions_from_target(e.thing);
        delete e.thing;
    }
}

void GetThingsShowTip::ShowThing(const Record& record)
{
    Thing* thing = record.thing;
    if (!thing)
        return;
    // The entry holds a weak handle from the component, so Update and the destructor can tell when
    // the parent has already deleted the tip.
    things_.push_back({thing, thing->get_lifetime()});
    thing->set_visible(true);
    thing->move_to(record.start, record.align);

    // Defaults of a zero wait and a zero move let a record without steps still run a sequence.
    // When steps repeat a kind, the last wait and the last fly win.
    auto wait = std::make_shared<ActionInterval>();
    wait->init_with_duration(0);
    auto flight = std::make_shared<Action_MoveBy>();
    flight->init(0, clan::Pointf(0, 0));
    auto sequence = std::make_shared<Action_Sequence>();
    if (record.steps) {
        for (const Step& step : *record.steps) {
            switch (step.kind) {
            case Step::kWait: wait->init_with_duration(uint32_t(std::max(0, step.value))); break;
            case Step::kFly: flight->init(uint32_t(std::max(0, step.value)), clan::Pointf(step.dx, step.dy)); break;
            case Step::kPulse: {
                const int32_t ms = step.pulseMs, count = step.pulseCount;
                // The pulse starts when the flight ends; the raw tip pointer is captured.
                flight->func_done.set([thing, ms, count] { thing->StartPulse(ms, count); });
                break;
            }
            default: break;
            }
        }
    }
    sequence->init(wait, flight);
    ActionManager::add_action(thing, sequence, false);
}

void GetThingsShowTip::Update(int32_t ms)
{
    // Indexed so that entries can be erased while walking.
    for (size_t i = 0; i < things_.size();) {
        Entry& e = things_[i];
        // The parent has already deleted this tip; the entry is dropped without a delete.
        if (e.alive.expired()) {
            things_.erase(things_.begin() + long(i));
            continue;
        }
        if (!e.thing->IsFinished()) {
            e.thing->Update(ms);
            ++i;
            continue;
        }
        ActionManager::remove_all_actions_from_target(e.thing);
        delete e.thing;
        things_.erase(things_.begin() + long(i));
    }
}

// Dead entries are skipped. With duplicate ids the first live match is returned.
GetThingsShowTip::Thing* GetThingsShowTip::FindThing(int32_t id) const
{
    for (const Entry& e : things_)
        if (!e.alive.expired() && e.thing->GetId() == id)
            return e.thing;
    return nullptr;
}
