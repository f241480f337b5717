/*
 * Shows one seat's coin piles: each catch adds a pile whose height grows with the catch's
 * multiple, at most three stand side by side, and the oldest leaves once the newest has stood for
 * the lifetime. AddPile drops the oldest piles when the strip is full, puts the rest back in slots
 * from zero, and builds the new pile in the next slot. Update runs the countdown, removes the
 * front pile when it ends, slides the others toward its place, then passes the time to every pile.
 * SetSeat and Init must run before AddPile, because positions depend on side_ and piles need the
 * loaded images.
 */
#include "view/hud/GoldShowLayer.h"

#include "clan/Canvas.h"
#include "scene/SceneResources.h"

#include <limits>

namespace {
const char* const kCoinImage = "JinbiShow";
const char* const kDigitImage = "JinbiShowNum";
const int kLastSeat = 5;
} // namespace

GoldShowLayer::GoldShowLayer(clan::GUIComponent* parent) : clan::GUIComponent(parent, "GoldShowLayer")
{
    // Drawing goes through Render, which draws only while piles exist.
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { Render(canvas, clip); });
    // The layer takes no input messages.
    set_accept_input_msg(false);
}

GoldShowLayer* GoldShowLayer::get_named_item(clan::GUIComponent* reference, const std::string& id)
{
    return clan::get_named_item_as<GoldShowLayer>(reference, id, "GoldShowLayer");
}

// Loads the coin and digit pictures; AddPile does nothing until both exist.
void GoldShowLayer::Init()
{
    lifetime_ = kLifetimeMs;
    countdown_ = lifetime_;
    slideSpeed_ = kSlideSpeed;
    sliding_ = false;
    coin_ = GetSceneResources().GetImage(kCoinImage);
    digits_ = GetSceneResources().GetImage(kDigitImage);
}

// Seats 0, 1 and 4 use the bottom edge and 2, 3 and 5 the top; any other seat gives kNoSide, which
// puts every pile at (0,0) and each amount on its pile.
void GoldShowLayer::SetSeat(int viewSeat)
{
    switch (viewSeat) {
    case 0: case 1: case 4: side_ = kBottom; break;
    case 2: case 3: case 5: side_ = kTop; break;
    default: side_ = kNoSide; break;
    }
}

// Worked values: 10 gives 10 layers, 50 gives (50-10)/5+10 = 18, 99 gives 27, 100 gives 30 and 600
// gives 500/50+30 = 40. Below zero gives none and zero gives one.
uint16_t GoldShowLayer::LayersOfMultiple(int32_t m)
{
    int64_t layers;
    if (m < 0)
        layers = 0;
    else if (m == 0)
        layers = 1;
    else if (m <= 10)
        layers = m;
    else if (m <= 99)
        layers = (m - 10) / 5 + 10;
    else
        layers = (int64_t(m) - 100) / 50 + 30;
    // A huge multiple from the server still gives a pile the counter can hold.
    return uint16_t(std::min<int64_t>(layers, std::numeric_limits<uint16_t>::max()));
}

// Top strips fill from the left edge and bottom strips from the right. With coin width 60 and
// strip width 400, bottom slot 0 is at x = 400-60-30 = 310 and slot 1 at 250. Slots past 2 return
// (0,0).
clan::Point GoldShowLayer::PilePosition(size_t slot) const
{
    if (slot > 2 || side_ == kNoSide || coin_.is_null())
        return clan::Point(0, 0);
    const int w = coin_.get_width(), h = coin_.get_height(), i = int(slot);
    if (side_ == kTop)
        return clan::Point(i * w + kSlotMargin, 0);
    return clan::Point(get_width() - (i + 1) * w - kSlotMargin, get_height() - h);
}

// Top piles grow downward, so the amount goes under the last layer. Bottom piles grow upward, so
// it goes above the top layer: with coin height 10, 3 layers and digits 20 high, it is 10*2+20 =
// 40 above p.
clan::Point GoldShowLayer::AmountPosition(const clan::Point& p, uint16_t layers) const
{
    const int w = coin_.get_width(), h = coin_.get_height();
    if (side_ == kTop)
        return clan::Point(p.x + w / 2, p.y + h * layers);
    if (side_ == kBottom)
        return clan::Point(p.x + w / 2, p.y - (h * (layers - 1) + digits_.get_height()));
    return p;
}

void GoldShowLayer::AddPile(int viewSeat, int32_t multiple, int32_t amount)
{
    // Also returns before Init, or when either picture failed to load.
    if (viewSeat < 0 || viewSeat > kLastSeat || coin_.is_null() || digits_.is_null())
        return;
    // Leaves at most two piles, so the new one makes three.
    while (piles_.size() > kMaxPiles - 1)
        piles_.pop_front();
    // Puts the kept piles back into slots 0 and 1 at once, so any slide still running ends where
    // it is.
    size_t slot = 0;
    for (auto& pile : piles_)
        pile->MoveTo(PilePosition(slot++));
    auto pile = std::make_shared<GoldShow>();
    pile->Reset();
    pile->SetImages(coin_, digits_);
    const clan::Point p = PilePosition(piles_.size());
    const uint16_t layers = LayersOfMultiple(multiple);
    pile->Set(amount, layers, side_, p, AmountPosition(p, layers));
    // Each new pile restarts the countdown, so the oldest stays until a full lifetime after the
    // newest pile came.
    countdown_ = lifetime_;
    piles_.push_back(pile);
    request_repaint();
}

void GoldShowLayer::Update(int32_t ms)
{
    // An empty strip hides itself and skips the countdown.
    if (piles_.empty()) {
        set_visible(false);
        return;
    }
    set_visible(true);
    // The countdown stands still while piles slide.
    if (!sliding_)
        countdown_ -= ms;
    if (countdown_ <= 0) {
        sliding_ = true;
        // The remaining piles slide toward the spot of the pile that left.
        slideTarget_ = piles_.front()->GetPosition();
        piles_.pop_front();
        countdown_ = lifetime_;
    }
    if (piles_.empty())
        sliding_ = false;
    if (sliding_) {
        for (auto& pile : piles_) {
            if (pile->GetSide() == kNoSide)
                return;
            // At 300 px/s a 16 ms frame gives int(4.8) = 4 pixels.
            const int d = int(float(slideSpeed_) / 1000.0f * float(ms));
            const clan::Point at = pile->GetPosition();
            // Bottom slots run leftward from the right edge, so the piles move right toward the
            // freed slot, and top piles move left. Every pile moves by the same step, and the
            // slide ends in the frame when the front pile reaches the target.
            if (pile->GetSide() == kBottom) {
                const int x = at.x + d;
                if (x < slideTarget_.x) {
                    pile->MoveTo(clan::Point(x, at.y));
                } else {
                    pile->MoveTo(slideTarget_);
                    sliding_ = false;
                }
            } else {
                const int x = at.x - d;
                if (x > slideTarget_.x) {
                    pile->MoveTo(clan::Point(x, at.y));
                } else {
                    pile->MoveTo(slideTarget_);
                    sliding_ = false;
                }
            }
        }
    }
    for (auto& pile : piles_)
        pile->Update(ms);
    request_repaint();
}

void GoldShowLayer::Clear()
{
    piles_.clear();
    set_visible(false);
}

void GoldShowLayer::Render(clan::Canvas& canvas, const clan::Rect&)
{
    if (piles_.empty())
        return;
    // Keeps coins and amounts inside the layer. All coins are drawn before any amount, so no pile
    // covers a neighbour's number.
    canvas.push_cliprect(get_size_rect());
    for (auto& pile : piles_)
        pile->DrawCoins(canvas);
    for (auto& pile : piles_)
        pile->DrawAmount(canvas);
    canvas.pop_cliprect();
}
