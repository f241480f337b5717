/*
 * Builds an exchange amount from four step buttons or from typing, and hands it out through
 * FuncExchange. SetWealth sets the total and marks the amount fresh, so the next step click starts
 * from 0 rather than from the figure shown. SetWealth and AddAmount both go through UpdateAmounts,
 * which writes both edits, selects and focuses the amount, and enables only the steps that still
 * fit in the remaining wealth. The bank and recharge clicks only invoke their callbacks; the
 * pop-up's close and confirm keys come through PopupKeyReleased.
 */
#include "dialogs/ExchangeLayer.h"

#include "app/SoundManager.h"
#include "clan/CheckBox.h"
#include "clan/LineEdit.h"
#include "dialogs/DialogResources.h"
#include "dialogs/PopupRules.h"
#include "ui/DrawHelpers.h"
#include "ui/ImageButton.h"

namespace {

const char* const kTypeName = "ExchangeLayer";
const char* const kLayoutFile = "exchange_layer.xml";
const char* const kBackImage = "popdlg_back";
const char* const kEditorImage = "popdlg_editor_back";
const char* const kSound = "popdlg";
const char* const kCheckBoxClass = "class1";

const char* const kStepIds[4] = {"exchange_btn_1k", "exchange_btn_1w", "exchange_btn_10w", "exchange_btn_100w"};
const uint32_t kSteps[4] = {1000, 10000, 100000, 1000000};

const clan::Rect kAmountFrame(clan::Point(115, 115), clan::Size(200, 25));
const clan::Rect kWealthFrame(clan::Point(155, 285), clan::Size(150, 25));

} // namespace

ExchangeLayer::ExchangeLayer(clan::GUIComponent* parent) : DragComponent(parent, kTypeName) {}

ExchangeLayer* ExchangeLayer::get_named_item(clan::GUIComponent* reference, const std::string& id) {
    return clan::get_named_item_as<ExchangeLayer>(reference, id, kTypeName);
}

void ExchangeLayer::Init() {
    amount_ = 0;
    // Init clears fresh_, so until the first SetWealth the steps add to whatever is typed.
    fresh_ = false;
    const DialogResources& res = GetDialogResources();
    back_ = res.GetImage(kBackImage);
    // The layer takes the background's size and keeps its position.
    if (!back_.is_null()) set_geometry(clan::Rect(get_geometry().get_top_left(), back_.get_size()));
    editor_back_ = res.GetImage(kEditorImage);
    create_components(res.LayoutPath(kLayoutFile));

    ImageButton* close = ImageButton::get_named_item(this, "exchange_btn_close");
    for (int i = 0; i < 4; ++i) btn_step_[i] = ImageButton::get_named_item(this, kStepIds[i]);
    ImageButton* exchange = ImageButton::get_named_item(this, "exchange_btn_exchange");
    ImageButton* bank = ImageButton::get_named_item(this, "popdlg_btn_bank");
    ImageButton* recharge = ImageButton::get_named_item(this, "popdlg_btn_recharge");
    auto_exchange_ = clan::CheckBox::get_named_item(this, "exchange_auto_exchange");
    edit_wealth_ = clan::LineEdit::get_named_item(this, "exchange_edit_wealth");
    edit_amount_ = clan::LineEdit::get_named_item(this, "exchange_edit_exchangegold");

    auto_exchange_->set_class_name(kCheckBoxClass);
    edit_wealth_->set_read_only(true);
    edit_amount_->set_numeric_mode(true, false);
    close->func_clicked.set([this] { set_visible(false); });
    for (int i = 0; i < 4; ++i) {
        const uint32_t step = kSteps[i];
        // Each button captures its own step, so the loop index is not read at click time.
        btn_step_[i]->func_clicked.set([this, step] { AddAmount(step); });
    }
    exchange->func_clicked.set([this] { OnExchange(); });
    bank->func_clicked.set([this] { OnBank(); });
    recharge->func_clicked.set([this] { OnRecharge(); });
}

void ExchangeLayer::SetWealth(uint32_t wealth) {
    wealth_ = wealth;
    fresh_ = true;
    // Shows amount_ with the full wealth beside it; the remaining figure is worked out only when a
    // step is clicked.
    UpdateAmounts(wealth_, amount_);
}

void ExchangeLayer::RaiseExchangeAmount(uint32_t value) {
    if (value > amount_) amount_ = value;
}

uint32_t ExchangeLayer::TypedAmount() const {
    // Never throws; a negative number counts as nothing typed.
    const int typed = edit_amount_ ? edit_amount_->get_text_int() : 0;
    return typed > 0 ? uint32_t(typed) : 0;
}

void ExchangeLayer::AddAmount(uint32_t step) {
    if (!edit_amount_) return;
    const uint32_t start = fresh_ ? 0 : TypedAmount();
    fresh_ = false;
    // The sum is taken in 64 bits so start plus a step cannot wrap. A step that would pass the
    // wealth keeps the start: with wealth 25000 and 20000 typed, a 10000 step leaves 20000 and
    // shows 5000 remaining. A 1000 step instead gives 21000 with 4000 remaining.
    if (uint64_t(start) + step > wealth_) {
        UpdateAmounts(wealth_ - start, start);
        return;
    }
    const uint32_t amount = start + step;
    UpdateAmounts(wealth_ - amount, amount);
    edit_amount_->set_text(int32_t(amount)); // clears the selection
}

void ExchangeLayer::UpdateAmounts(uint32_t remaining, uint32_t amount) {
    if (!edit_amount_) return;
    edit_amount_->set_text(int32_t(amount));
    edit_wealth_->set_text(int32_t(remaining));
    edit_amount_->select_all();
    edit_amount_->set_focus();
    // For example, 4000 remaining enables only the 1000 step.
    for (int i = 0; i < 4; ++i) btn_step_[i]->set_enabled(remaining >= kSteps[i]);
}

void ExchangeLayer::OnExchange() {
    // This reads what is typed rather than amount_, so hand edits count.
    amount_ = TypedAmount();
    func_exchange_.invoke(amount_);
    SoundManager::Instance().PlayEffect(kSound);
}

void ExchangeLayer::OnBank() { func_open_bank_.invoke(); }

void ExchangeLayer::OnRecharge() {
    func_recharge_.invoke();
    SoundManager::Instance().PlayEffect(kSound);
}

void ExchangeLayer::on_render(clan::Canvas& canvas, const clan::Rect&) {
    if (!back_.is_null()) back_.draw(canvas, 0, 0);
    if (editor_back_.is_null()) return;
    DrawImage3Slice(canvas, editor_back_, kAmountFrame);
    DrawImage3Slice(canvas, editor_back_, kWealthFrame);
}

bool ExchangeLayer::is_drag_area(int x, int y) {
    // Focus goes back to the amount edit on every check of the drag area, before the shared pop-up
    // rule decides.
    if (edit_amount_) edit_amount_->set_focus();
    return IsPopupDragArea(x, y);
}

void ExchangeLayer::on_input(clan::GUIMessage& msg) {
    DragComponent::on_input(msg);
    if (msg.type != clan::GUIMessage::input) return;
    // Presses are consumed so they do not reach components beneath the pop-up.
    if (msg.input_event.type == clan::InputEvent::pressed) msg.set_consumed();
    // Close and confirm keys count only while the pop-up is shown.
    if (!is_visible()) return;
    switch (PopupKeyReleased(msg)) {
    case PopupKey::close: set_visible(false); break;
    case PopupKey::confirm: OnExchange(); break;
    case PopupKey::none: break;
    }
}
