/*
 * Shows the first-recharge offer: a background picture that sets the layer's size, and a layout
 * with recharge and close buttons and two number displays. Recharge opens the payment page and
 * then hides the layer; close only hides it.
 */
#include "dialogs/FirstRecharge.h"

#include "dialogs/DialogResources.h"
#include "dialogs/ShopPages.h"
#include "ui/ImageButton.h"
#include "ui/NumberComponent.h"

namespace {
const char* const kLayoutFile = "recharge_dlg.xml";
const char* const kBackImage = "recharge_dlg_back";
const int kAlignCentre = 4;
} // namespace

FirstRecharge::FirstRecharge(clan::GUIComponent* parent) : clan::GUIComponent(parent) {
    func_render().set([this](clan::Canvas& canvas, const clan::Rect&) {
        if (!back_.is_null()) back_.draw(canvas, 0, 0);
    });
}

void FirstRecharge::Init() {
    back_ = GetDialogResources().GetImage(kBackImage);
    if (!back_.is_null()) set_geometry(clan::Rect(get_geometry().get_top_left(), back_.get_size()));
    create_components(GetDialogResources().LayoutPath(kLayoutFile));
    ImageButton::get_named_item(this, "btn_recharge")->func_clicked.set([this] { OnRecharge(); });
    ImageButton::get_named_item(this, "btn_close")->func_clicked.set([this] { set_visible(false); });
    // Both number displays are drawn centred.
    NumberComponent::get_named_item(this, "fishgold")->set_align(kAlignCentre);
    NumberComponent::get_named_item(this, "cannon_patch")->set_align(kAlignCentre);
}

void FirstRecharge::OnRecharge() {
    OpenPaymentPage();
    set_visible(false);
}
