#pragma once
#include "clan/Callback.h"
#include "clan/Image.h"
#include "clan/Timer.h"
#include "ui/DragComponent.h"

#include <cstdint>
#include <string>

namespace clan {
class Label;
class LineEdit;
} // namespace clan
class ImageButton;
class TextComponent;

// The draggable dialog that guards the bank: the bank password, or a
// verification code that the player asks for with a button which then waits
// 90 seconds before it can be used again.
//
// The password is never logged or kept by the dialog: its edit is wiped when
// the dialog hides (the dialog owns its visibility-change callback for this).
class BankPswLayer : public DragComponent {
public:
    static constexpr int kCodeWaitSeconds = 90;

    explicit BankPswLayer(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find BankPswLayer named item: %1".
    static BankPswLayer* get_named_item(clan::GUIComponent* reference, const std::string& id);

    void on_input(clan::GUIMessage& msg) override;
    void on_render(clan::Canvas& canvas, const clan::Rect& clip) override;
    bool is_drag_area(int x, int y) override;

    // Pictures, "bankpsw_layer.xml", buttons; leaves the password form shown.
    virtual void Init();
    // Empties the visible edit and focuses it.
    virtual void ClearInput();
    // 0 shows the password form, anything else the verification-code form.
    virtual void SetVerifyType(int32_t type);
    virtual void Close();
    // Submits the text of the form shown, when it is not empty; stays open.
    virtual void OnOk();
    virtual void Cancel();
    // Opens "RechargeUrl" of config.ini; no control of the dialog offers it.
    virtual void OpenRecharge();
    virtual void RequestVerifyCode();
    virtual void OnTimer();

    int32_t GetVerifyType() const { return verify_type_; }
    int32_t GetSeconds() const { return seconds_; }

    // (entered text, verify type), bound by the frame view.
    clan::Callback<void(const std::string&, int32_t)> SigSubmit;
    clan::Callback<void()> SigRequestCode;

private:
    void ShowForm(bool password);

    clan::Image back_;
    clan::Image editor_back_;
    TextComponent* text_password_ = nullptr;
    TextComponent* text_verify_code_ = nullptr;
    ImageButton* btn_verify_code_ = nullptr;
    clan::LineEdit* edit_password_ = nullptr;
    clan::LineEdit* edit_verify_code_ = nullptr;
    clan::Label* edit_back_rect_ = nullptr;
    int32_t verify_type_ = 0;
    int32_t seconds_ = 0;
    clan::Timer timer_;
};
