/*
 * Runs the buy-VIP popup. Init loads the background and layout, finds the buttons and hint images
 * and binds their clicks. OnBuy sends the purchase through session_ and closes when the user's
 * value passes kNeededValue; otherwise it shows the recharge hint and stops the buy button taking
 * input. OnRecharge and OnCancel hide the hint and give input back to the buy button, while the
 * close button only hides the dialog.
 */
#include "dialogs/BuyVIPDlg.h"

#include "clan/ImageView.h"
#include "dialogs/DialogResources.h"
#include "model/GameUser.h"
#include "net/GameIpcSession.h"
#include "ui/ImageButton.h"
#include "ui/NumberComponent.h"

namespace {
const char* const kLayoutFile = "buy_vip_dlg.xml";
const char* const kBackImage = "buy_vip_dlg_back";
const int kAlignCentre = 4;
const int kTipAboveHint = 50;
} // namespace

BuyVIPDlg::BuyVIPDlg(clan::GUIComponent* parent) : clan::GUIComponent(parent) {
    func_render().set([this](clan::Canvas& canvas, const clan::Rect&) {
        if (!back_.is_null()) back_.draw(canvas, 0, 0);
    });
}

void BuyVIPDlg::Init() {
    back_ = GetDialogResources().GetImage(kBackImage);
    if (!back_.is_null()) set_geometry(clan::Rect(get_geometry().get_top_left(), back_.get_size()));
    create_components(GetDialogResources().LayoutPath(kLayoutFile));

    btn_buy_ = ImageButton::get_named_item(this, "btn_buy");
    ImageButton* close = ImageButton::get_named_item(this, "btn_close");
    btn_recharge_ = ImageButton::get_named_item(this, "btn_recharge");
    btn_cancel_ = ImageButton::get_named_item(this, "btn_cancel");
    NumberComponent* fishgold = NumberComponent::get_named_item(this, "fishgold");
    NumberComponent* cannon_patch = NumberComponent::get_named_item(this, "cannon_patch");
    is_recharge_ = clan::ImageView::get_named_item(this, "is_recharge");
    mall_tip_ = clan::ImageView::get_named_item(this, "mall_tip");

    fishgold->set_align(kAlignCentre);
    cannon_patch->set_align(kAlignCentre);
    const clan::Point hint = is_recharge_->get_geometry().get_center();
    // The mall tip is centred 50 pixels above the centre of the is_recharge image, e.g. centre
    // (200,150) places it at (200,100).
    mall_tip_->move_to(clan::Point(hint.x, hint.y - kTipAboveHint), kAlignCentre);
    btn_buy_->func_clicked.set([this] { OnBuy(); });
    // Only hides; the hint and the buy button's input state stay as they are.
    close->func_clicked.set([this] { set_visible(false); });
    btn_recharge_->func_clicked.set([this] { OnRecharge(); });
    btn_cancel_->func_clicked.set([this] { OnCancel(); });
}

void BuyVIPDlg::ShowHint(bool show) {
    // The casts make a single initializer list from four pointer types; null entries, as before
    // Init, are skipped.
    for (clan::GUIComponent* c : {static_cast<clan::GUIComponent*>(is_recharge_), static_cast<clan::GUIComponent*>(mall_tip_),
                                  static_cast<clan::GUIComponent*>(btn_recharge_),
                                  static_cast<clan::GUIComponent*>(btn_cancel_)})
        if (c) c->set_visible(show);
}

bool BuyVIPDlg::IsHintShown() const { return is_recharge_ && is_recharge_->is_visible(); }

void BuyVIPDlg::OnBuy() {
    // Key 31 of the user record, compared unsigned.
    if (user_ && static_cast<uint32_t>(user_->GetExtraValue()) > kNeededValue) {
        // Without a session nothing is sent and the dialog stays open.
        if (!session_) return;
        session_->SendBuyItem(kVipItemId, kVipItemCount);
        set_visible(false);
        return;
    }
    ShowHint(true);
    // The buy button ignores input while the hint is shown, until OnRecharge or OnCancel restores
    // it.
    if (btn_buy_) btn_buy_->set_accept_input_msg(false);
}

void BuyVIPDlg::OnRecharge() {
    // view_->OpenRecharge may destroy this dialog; the weak lifetime guards the steps after it.
    const std::weak_ptr<void> alive = get_lifetime();
    if (view_) view_->OpenRecharge();
    if (alive.expired()) return;
    ShowHint(false);
    if (btn_buy_) btn_buy_->set_accept_input_msg(true);
}

void BuyVIPDlg::OnCancel() {
    if (btn_buy_) btn_buy_->set_accept_input_msg(true);
    ShowHint(false);
    set_visible(false);
}
