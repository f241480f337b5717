/*
 * Runs the bank password or verification-code popup. Init builds the layout and wires buttons,
 * timer and edits, leaving the code widgets hidden; SetVerifyType switches forms, and OnOk sends
 * the text of the edit chosen by verify_type_ through SigSubmit. RequestVerifyCode fires
 * SigRequestCode and starts a repeating one-second timer whose OnTimer counts seconds_ down on the
 * button caption and re-enables the button at zero. Hiding the dialog by any route wipes the
 * password edit.
 */
#include "dialogs/BankPswLayer.h"

#include "clan/Label.h"
#include "clan/LineEdit.h"
#include "clan/StringFormat.h"
#include "dialogs/DialogResources.h"
#include "dialogs/PopupRules.h"
#include "dialogs/ShopPages.h"
#include "ui/DrawHelpers.h"
#include "ui/ImageButton.h"
#include "ui/TextComponent.h"

namespace {

const char* const kTypeName = "BankPswLayer";
const char* const kLayoutFile = "bankpsw_layer.xml";
const char* const kBackImage = "popdlg_back";
const char* const kEditorImage = "popdlg_editor_back";
const char* const kCodeCaption = "获取验证码";
const char* const kWaitCaption = "重新获取( %1 )";
const unsigned kTickMs = 1000;

// Overwrites the edit's text in place before emptying it, so the secret does
// not linger in the freed buffer.
void Wipe(clan::LineEdit* edit) {
    // A null edit or empty text needs no wipe.
    if (!edit || edit->get_text().empty()) return;
    edit->set_text(std::string(edit->get_text().size(), '\0'));
    edit->set_text(std::string());
}

// Zeroes a local copy before it is freed (volatile: the stores must stay).
void Scrub(std::string& text) {
    // p stays null for an empty string, and the loop then runs zero times.
    volatile char* p = text.empty() ? nullptr : &text[0];
    for (size_t i = 0; i < text.size(); ++i) p[i] = '\0';
}

} // namespace

BankPswLayer::BankPswLayer(clan::GUIComponent* parent) : DragComponent(parent, kTypeName) {
    // Installed before Init so the wipe applies from the start; Wipe ignores the still-null edit.
    func_visibility_change().set([this] {
        if (!is_visible()) Wipe(edit_password_);
    });
}

BankPswLayer* BankPswLayer::get_named_item(clan::GUIComponent* reference, const std::string& id) {
    return clan::get_named_item_as<BankPswLayer>(reference, id, kTypeName);
}

void BankPswLayer::Init() {
    const DialogResources& res = GetDialogResources();
    back_ = res.GetImage(kBackImage);
    editor_back_ = res.GetImage(kEditorImage);
    if (!back_.is_null()) set_geometry(clan::Rect(get_geometry().get_top_left(), back_.get_size()));
    create_components(res.LayoutPath(kLayoutFile));

    text_password_ = TextComponent::get_named_item(this, "text_password");
    text_verify_code_ = TextComponent::get_named_item(this, "text_verify_code");
    ImageButton* close = ImageButton::get_named_item(this, "bankpsw_btn_close");
    ImageButton* ok = ImageButton::get_named_item(this, "bankpsw_btn_ok");
    ImageButton* cancel = ImageButton::get_named_item(this, "bankpsw_btn_cancel");
    btn_verify_code_ = ImageButton::get_named_item(this, "bankpsw_btn_verify_code");
    edit_password_ = clan::LineEdit::get_named_item(this, "bankpsw_edit_password");
    edit_verify_code_ = clan::LineEdit::get_named_item(this, "bankpsw_edit_verify_code");
    edit_back_rect_ = clan::Label::get_named_item(this, "bankpsw_edit_back_rect");

    close->func_clicked.set([this] { Close(); });
    ok->func_clicked.set([this] { OnOk(); });
    cancel->func_clicked.set([this] { Cancel(); });
    btn_verify_code_->set_text(kCodeCaption);
    btn_verify_code_->func_clicked.set([this] { RequestVerifyCode(); });

    edit_password_->set_password_mode(true);
    // The timer runs only after RequestVerifyCode starts it.
    timer_.func_expired().set([this] { OnTimer(); });

    edit_verify_code_->set_numeric_mode(true, false);
    text_verify_code_->set_visible(false);
    edit_verify_code_->set_visible(false);
    btn_verify_code_->set_visible(false);
    // Marks where on_render stretches the editor background; it stays hidden.
    edit_back_rect_->set_visible(false);
}

void BankPswLayer::ShowForm(bool password) {
    text_password_->set_visible(password);
    edit_password_->set_visible(password);
    text_verify_code_->set_visible(!password);
    edit_verify_code_->set_visible(!password);
    btn_verify_code_->set_visible(!password);
}

void BankPswLayer::ClearInput() {
    // Only the visible form is cleared: the password by wiping, the code by a plain reset.
    if (edit_password_ && edit_password_->is_visible()) {
        Wipe(edit_password_);
        edit_password_->set_focus();
    } else if (edit_verify_code_ && edit_verify_code_->is_visible()) {
        edit_verify_code_->set_text(std::string());
        edit_verify_code_->set_focus();
    }
}

void BankPswLayer::SetVerifyType(int32_t type) {
    // An unchanged type returns early, so ShowForm runs only on a change; before Init the type is
    // just stored.
    if (type == verify_type_) return;
    verify_type_ = type;
    if (edit_password_) ShowForm(type == 0);
}

void BankPswLayer::Close() { set_visible(false); }

void BankPswLayer::Cancel() { set_visible(false); }

void BankPswLayer::OnOk() {
    // Any non-zero type picks the code edit, matching the form chosen by ShowForm(type == 0).
    clan::LineEdit* edit = verify_type_ != 0 ? edit_verify_code_ : edit_password_;
    if (!edit || edit->get_text().empty()) return;
    // A copy: the handler may clear the edit while it runs. Wiped afterwards.
    std::string text = edit->get_text();
    SigSubmit.invoke(text, verify_type_);
    Scrub(text);
}

void BankPswLayer::OpenRecharge() { OpenRechargePage(); }

void BankPswLayer::RequestVerifyCode() {
    // The SigRequestCode handler may destroy the dialog; alive tells whether this is still usable
    // afterward.
    const std::weak_ptr<void> alive = get_lifetime();
    SigRequestCode.invoke();
    if (alive.expired() || !btn_verify_code_) return;
    // The caption gets seconds_ in place of %1 and the button is disabled until OnTimer counts
    // back to 0.
    seconds_ = kCodeWaitSeconds;
    btn_verify_code_->set_text(clan::string_format(kWaitCaption, seconds_));
    btn_verify_code_->set_enabled(false);
    timer_.start(kTickMs, true);
}

void BankPswLayer::OnTimer() {
    // Decremented first, so the first tick shows 89 and the 90th tick, at 0, restores the button.
    --seconds_;
    if (!btn_verify_code_) return;
    if (seconds_ > 0) {
        btn_verify_code_->set_text(clan::string_format(kWaitCaption, seconds_));
        return;
    }
    // Stopping the repeating timer keeps seconds_ from running below zero on later ticks.
    timer_.stop();
    btn_verify_code_->set_enabled(true);
    btn_verify_code_->set_text(kCodeCaption);
}

void BankPswLayer::on_render(clan::Canvas& canvas, const clan::Rect&) {
    if (!back_.is_null()) back_.draw(canvas, 0, 0);
    if (!editor_back_.is_null() && edit_back_rect_) DrawImage3Slice(canvas, editor_back_, edit_back_rect_->get_geometry());
}

bool BankPswLayer::is_drag_area(int x, int y) {
    // The edit of the form shown: keys typed into the hidden one would be lost.
    clan::LineEdit* edit = verify_type_ != 0 ? edit_verify_code_ : edit_password_;
    if (edit) edit->set_focus();
    return IsPopupDragArea(x, y);
}

void BankPswLayer::on_input(clan::GUIMessage& msg) {
    DragComponent::on_input(msg);
    // Keys are acted on only while the dialog is visible.
    if (!is_visible()) return;
    switch (PopupKeyReleased(msg)) {
    case PopupKey::close: Close(); break;
    case PopupKey::confirm: OnOk(); break;
    case PopupKey::none: break;
    }
}
