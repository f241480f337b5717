/*
 * Draws one prize cell. The caption and prize sprites both take the frame of the prize type, the
 * backing and the prize picture share one spot, and a child digit component shows the amount
 * centred lower in the cell.
 */
#include "dialogs/LotteryPrize.h"

#include "clan/Canvas.h"
#include "dialogs/DialogResources.h"
#include "ui/NumberComponent.h"

namespace {

const char* const kCaptionSprite = "prize_chinese";
const char* const kBackSprite = "prize_bg";
const char* const kPrizeSprite = "prize";
const char* const kDigitsImage = "prize_num";

const int kLastType = 4;
const clan::Size kAmountSize(91, 18);
const int kAmountCentreY = 120;
const int kAlignCentre = 4;
const clan::Point kCaptionAt(0, 0), kPictureAt(0, 65);

void Draw(const clan::Sprite& sprite, clan::Canvas& canvas, const clan::Point& at)
{
    if (!sprite.is_null()) sprite.draw(canvas, at.x, at.y);
}

} // namespace

LotteryPrize::LotteryPrize(clan::GUIComponent* parent) : clan::GUIComponent(parent, "component")
{
    func_render().set([this](clan::Canvas& canvas, const clan::Rect&) { OnRender(canvas); });
}

LotteryPrize* LotteryPrize::get_named_item(clan::GUIComponent* reference, const std::string& id)
{
    return clan::get_named_item_as<LotteryPrize>(reference, id, "LotteryPrize");
}

void LotteryPrize::Init()
{
    // The cell is forced to 105 by 135 pixels whatever size the layout gave it, keeping its
    // position.
    set_geometry(clan::Rect(get_geometry().get_top_left(), clan::Size(kWidth, kHeight)));
    const DialogResources& res = GetDialogResources();
    caption_ = res.GetSprite(kCaptionSprite);
    back_ = res.GetSprite(kBackSprite);
    prize_ = res.GetSprite(kPrizeSprite);
    // The guard makes a second Init reuse the digit component instead of adding another child.
    if (!amountNumber_) amountNumber_ = new NumberComponent(this);
    amountNumber_->set_geometry(clan::Rect(clan::Point(), kAmountSize));
    amountNumber_->set_image(res.GetImage(kDigitsImage));
    amountNumber_->set_align(kAlignCentre);
    // Centred across the cell: centred on its left edge half the amount would be cut off.
    amountNumber_->move_to(clan::Point(kWidth / 2, kAmountCentreY), kAlignCentre);
    // An amount set before Init is shown now.
    amountNumber_->set_number(amount_, false);
}

void LotteryPrize::SetType(int t)
{
    if (t < 0 || t > kLastType) return;
    type_ = t;
    // type_ stays -1 until a valid type arrives, and until then the sprite frames are left
    // untouched.
    if (!prize_.is_null()) prize_.set_frame(t);
    if (!caption_.is_null()) caption_.set_frame(t);
    request_repaint();
}

void LotteryPrize::SetAmount(int a)
{
    if (a < 0) return;
    amount_ = a;
    if (amountNumber_) amountNumber_->set_number(a, false);
    request_repaint();
}

void LotteryPrize::OnRender(clan::Canvas& canvas)
{
    Draw(caption_, canvas, kCaptionAt);
    // The prize is drawn after the backing so it sits on top; the amount is a child component and
    // is not drawn here.
    Draw(back_, canvas, kPictureAt);
    Draw(prize_, canvas, kPictureAt);
}
