/*
 * Shows a timed mission: a minutes-and-seconds countdown in two number components made by Init,
 * and one row per fish kind with a sprite frame and a caught/needed text. Start copies the fish
 * map and builds sprites_ in the same ascending key order, so sprite row i and text row i match;
 * SetProgress replaces only fish_. Update counts timeLeft_ down, and End zeroes it so updates stop
 * until the next Start.
 */
#include "dialogs/MissionLayer.h"

#include "clan/Canvas.h"
#include "clan/StringFormat.h"
#include "dialogs/DialogResources.h"
#include "ui/NumberComponent.h"

namespace {

const char* const kFishSprite = "mission_fish_spr";
const char* const kDigitsImage = "mission_num";
const char* const kTypeface = "黑体";
const int kFontHeight = 20;
const int kFontWeight = 2000;

const clan::Size kNumberSize(24, 16);
const clan::Point kMinutesAt(20, 97), kSecondsAt(50, 97);  // middle of the left edge
const int kAlignLeftMiddle = 3, kAlignCentre = 4;
const int kMinDigits = 2;

const int kRowStep = 35;
const clan::Point kFirstSpriteAt(130, 25), kFirstTextAt(170, 30);

const int kMinuteMs = 60000, kSecondMs = 1000;

// Makes a 24 x 16 digit display asking for at least two digits, then places it so that its
// left-middle point sits on `at`.
NumberComponent* MakeNumber(clan::GUIComponent* parent, const clan::Image& digits, const clan::Point& at)
{
    auto* n = new NumberComponent(parent);
    n->set_geometry(clan::Rect(clan::Point(), kNumberSize));
    n->set_image(digits);
    n->set_align(kAlignCentre);
    n->set_min_digits(kMinDigits);
    n->move_to(at, kAlignLeftMiddle);
    return n;
}

} // namespace

MissionLayer::MissionLayer(clan::GUIComponent* parent) : clan::GUIComponent(parent, "component")
{
    font_ = clan::Font(clan::FontDescription{kTypeface, kFontHeight, kFontWeight});
    func_render().set([this](clan::Canvas& canvas, const clan::Rect&) { OnRender(canvas); });
}

void MissionLayer::SetBackground(const clan::Image& image)
{
    // An empty image is ignored; otherwise the layer takes the image's size and keeps its top-left
    // corner.
    if (image.is_null()) return;
    back_ = image;
    set_geometry(clan::Rect(get_geometry().get_top_left(), image.get_size()));
    request_repaint();
}

void MissionLayer::Init()
{
    if (!back_.is_null()) set_geometry(clan::Rect(get_geometry().get_top_left(), back_.get_size()));
    const clan::Image digits = GetDialogResources().GetImage(kDigitsImage);
    minutes_ = MakeNumber(this, digits, kMinutesAt);
    seconds_ = MakeNumber(this, digits, kSecondsAt);
}

void MissionLayer::Start(int timeMs, const MissionFishMap& fish)
{
    fish_.clear();
    sprites_.clear();
    timeLeft_ = timeMs;
    fish_ = fish;
    const DialogResources& res = GetDialogResources();
    for (const auto& entry : fish_) {
        clan::Sprite sprite = res.GetSprite(kFishSprite);
        // The kind picks the frame; a kind at or beyond the frame count leaves the sprite's frame
        // as fetched.
        if (!sprite.is_null() && entry.first < sprite.get_frame_count()) sprite.set_frame(entry.first);
        sprites_.push_back(sprite);
    }
    set_visible(true);
}

void MissionLayer::End()
{
    set_visible(false);
    timeLeft_ = 0;
    sprites_.clear();
    fish_.clear();
}

void MissionLayer::Update(int ms)
{
    // At zero or below, after End or a finished count, nothing changes.
    if (timeLeft_ <= 0) return;
    timeLeft_ -= ms;
    if (timeLeft_ > 0) {
        // For 125000 ms left: 125000 / 60000 = 2 minutes, and 125000 % 60000 = 5000, / 1000 = 5
        // seconds.
        if (minutes_) minutes_->set_number(timeLeft_ / kMinuteMs, false);
        if (seconds_) seconds_->set_number(timeLeft_ % kMinuteMs / kSecondMs, false);
    } else {
        timeLeft_ = 0;
    }
}

void MissionLayer::OnRender(clan::Canvas& canvas)
{
    if (back_.is_null()) return;
    back_.draw(canvas, 0, 0);
    // Row i is 35 pixels below row i - 1: the third kind (i = 2) draws its sprite at (130, 95) and
    // its text at (170, 100).
    for (size_t i = 0; i < sprites_.size(); ++i)
        if (!sprites_[i].is_null())
            sprites_[i].draw(canvas, kFirstSpriteAt.x, kFirstSpriteAt.y + kRowStep * int(i));
    if (font_.is_null()) return;
    int row = 0;
    for (const auto& entry : fish_) {
        const std::string text = clan::string_format("%1/%2", entry.second.first, entry.second.second);
        font_.draw_text(canvas, float(kFirstTextAt.x), float(kFirstTextAt.y + kRowStep * row), text,
                        clan::Colorf::white());
        ++row;
    }
}
