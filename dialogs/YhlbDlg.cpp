/*
 * A gift-pack pop-up loaded from a layout file: Init sizes it to its background, binds the buy and
 * close buttons and centres three number displays; buy opens the payment page and hides.
 */
#include "dialogs/YhlbDlg.h"

#include "dialogs/DialogResources.h"
#include "dialogs/ShopPages.h"
#include "ui/ImageButton.h"
#include "ui/NumberComponent.h"

namespace {
const char* const kLayoutFile = "Yhlb.xml";
const char* const kBackImage = "Yhlb_back";
const int kAlignCentre = 4;
} // namespace

YhlbDlg::YhlbDlg(clan::GUIComponent* parent) : clan::GUIComponent(parent) {
    func_render().set([this](clan::Canvas& canvas, const clan::Rect&) {
        if (!back_.is_null()) back_.draw(canvas, 0, 0);
    });
}

void YhlbDlg::Init() {
    back_ = GetDialogResources().GetImage(kBackImage);
    if (!back_.is_null()) set_geometry(clan::Rect(get_geometry().get_top_left(), back_.get_size()));
    create_components(GetDialogResources().LayoutPath(kLayoutFile));
    ImageButton::get_named_item(this, "btn_buy")->func_clicked.set([this] { OnBuy(); });
    ImageButton::get_named_item(this, "btn_close")->func_clicked.set([this] { set_visible(false); });
    for (const char* id : {"fishgold", "cannon_patch", "skill_package"})
        NumberComponent::get_named_item(this, id)->set_align(kAlignCentre);
}

void YhlbDlg::OnBuy() {
    // The result is ignored: the dialog hides even when no page opened, such as when the payment
    // page is not configured.
    OpenPaymentPage();
    set_visible(false);
}
