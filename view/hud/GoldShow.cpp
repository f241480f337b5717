/*
 * Stacks coin images one layer per interval until all layers are shown, then shows the amount won.
 * Set stores the pile, Update adds layers as time passes, DrawCoins draws the stack and DrawAmount
 * draws the number once the pile is complete. A side of -1 stands for no pile: it neither moves
 * nor draws.
 */
#include "view/hud/GoldShow.h"

#include "ui/DrawHelpers.h"

#include <algorithm>

namespace {
const int kTopCentre = 1;
const int kSideTop = 1;
} // namespace

void GoldShow::Reset()
{
    complete_ = false;
    layerInterval_ = kLayerIntervalMs;
    layersShown_ = 0;
    elapsed_ = 0;
}

void GoldShow::SetImages(const clan::Image& coin, const clan::Image& digits)
{
    if (coin.is_null() || digits.is_null())
        return;
    coin_ = coin.clone();
    digits_ = digits.clone();
}

void GoldShow::Set(int32_t amount, uint16_t layers, int32_t side, const clan::Point& position,
                   const clan::Point& amountPosition)
{
    amount_ = amount;
    layers_ = layers;
    side_ = side;
    position_ = position;
    amountPosition_ = amountPosition;
}

void GoldShow::MoveTo(const clan::Point& point)
{
    if (side_ == -1)
        return;
    amountPosition_ = amountPosition_ + (point - position_);
    position_ = point;
}

void GoldShow::Update(int32_t ms)
{
    if (complete_)
        return;
    elapsed_ += ms;
    // A long step adds several layers. With 35 ms and a 10 ms interval, three layers are added and
    // 5 ms carries over. With zero layers the pile completes on the first call.
    while (layerInterval_ < elapsed_) {
        if (layersShown_ < layers_)
            ++layersShown_;
        if (layersShown_ >= layers_) {
            complete_ = true;
            return;
        }
        elapsed_ -= layerInterval_;
    }
}

void GoldShow::DrawCoins(clan::Canvas& canvas)
{
    if (coin_.is_null() || side_ == -1)
        return;
    layersShown_ = std::min(layersShown_, layers_);
    const int h = coin_.get_height();
    // Side 1 draws each layer one coin height lower; any other side draws each layer one coin
    // height higher.
    const int step = side_ == kSideTop ? h : -h;
    for (int i = 0; i < layersShown_; ++i)
        coin_.draw(canvas, position_.x, position_.y + i * step);
}

void GoldShow::DrawAmount(clan::Canvas& canvas) const
{
    if (!complete_ || side_ == -1)
        return;
    DrawNumber(canvas, digits_, amount_, amountPosition_.x, amountPosition_.y, kTopCentre, false);
}
