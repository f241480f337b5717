/*
 * Runs the bank withdraw popup. Init loads the background pictures, builds the children from the
 * layout file and binds the buttons; the edit pointers stay null until it has run. SetWealth fills
 * the two read-only amounts, and OnOk passes a positive typed amount to SigWithdraw before hiding.
 * Released popup keys are mapped by PopupKeyReleased to confirm or close after the drag handling
 * has seen the message.
 */
#include "dialogs/BankLayer.h"

#include "clan/Label.h"
#include "clan/LineEdit.h"
#include "dialogs/DialogResources.h"
#include "dialogs/PopupRules.h"
#include "dialogs/ShopPages.h"
#include "ui/DrawHelpers.h"
#include "ui/ImageButton.h"

namespace {
const char* const kTypeName = "BankLayer";
const char* const kLayoutFile = "bank_layer.xml";
const char* const kBackImage = "popdlg_back";
const char* const kEditorImage = "popdlg_editor_back";
} // namespace

BankLayer::BankLayer(clan::GUIComponent* parent) : DragComponent(parent, kTypeName) {}

BankLayer* BankLayer::get_named_item(clan::GUIComponent* reference, const std::string& id) {
    return clan::get_named_item_as<BankLayer>(reference, id, kTypeName);
}

void BankLayer::Init() {
    const DialogResources& res = GetDialogResources();
    back_ = res.GetImage(kBackImage);
    editor_back_ = res.GetImage(kEditorImage);
    // Sized to the background picture; without one the geometry is left unchanged.
    if (!back_.is_null()) set_geometry(clan::Rect(get_geometry().get_top_left(), back_.get_size()));
    create_components(res.LayoutPath(kLayoutFile));

    ImageButton::get_named_item(this, "bank_btn_close")->func_clicked.set([this] { Close(); });
    ImageButton::get_named_item(this, "bank_btn_ok")->func_clicked.set([this] { OnOk(); });
    ImageButton::get_named_item(this, "bank_btn_cancel")->func_clicked.set([this] { Cancel(); });
    cur_wealth_ = clan::LineEdit::get_named_item(this, "bank_edit_curwealth");
    bank_wealth_ = clan::LineEdit::get_named_item(this, "bank_edit_bankwealth");
    withdraw_ = clan::LineEdit::get_named_item(this, "bank_edit_withdraw");
    withdraw_rect_ = clan::Label::get_named_item(this, "bank_edit_withdraw_rect");
    // The label only marks where on_render stretches the editor background; it is never shown.
    withdraw_rect_->set_visible(false);
    bank_wealth_->set_read_only(true);
    cur_wealth_->set_read_only(true);
    withdraw_->set_numeric_mode(true, false);
}

void BankLayer::SetWealth(int32_t bank, int32_t wealth) {
    // withdraw_ is null before Init, so an earlier call does nothing.
    if (bank < 0 || wealth < 0 || !withdraw_) return;
    bank_wealth_->set_text(bank);
    cur_wealth_->set_text(wealth);
    withdraw_->set_focus();
}

void BankLayer::Close() { set_visible(false); }

void BankLayer::Cancel() { set_visible(false); }

void BankLayer::OnOk() {
    if (!withdraw_) return;
    const int32_t amount = withdraw_->get_text_int(); // never throws; clamped to int
    if (amount <= 0) return;
    const std::weak_ptr<void> alive = get_lifetime(); // the handler may close the view
    SigWithdraw.invoke(amount);
    // Hiding is skipped when the handler destroyed the dialog, since this would then be freed.
    if (!alive.expired()) set_visible(false);
}

void BankLayer::OpenRecharge() { OpenRechargePage(); }

void BankLayer::on_render(clan::Canvas& canvas, const clan::Rect&) {
    if (!back_.is_null()) back_.draw(canvas, 0, 0);
    // The editor background is drawn in three slices across the hidden label's rectangle.
    if (!editor_back_.is_null() && withdraw_rect_) DrawImage3Slice(canvas, editor_back_, withdraw_rect_->get_geometry());
}

bool BankLayer::is_drag_area(int x, int y) {
    // A press that reaches the drag test also puts the focus back on the amount, so typing keeps
    // going there.
    if (withdraw_) withdraw_->set_focus();
    return IsPopupDragArea(x, y);
}

void BankLayer::on_input(clan::GUIMessage& msg) {
    DragComponent::on_input(msg);
    // Keys are acted on only while the dialog is visible.
    if (!is_visible()) return;
    switch (PopupKeyReleased(msg)) {
    case PopupKey::close: Close(); break;
    case PopupKey::confirm: OnOk(); break;
    case PopupKey::none: break;
    }
}
