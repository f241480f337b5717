#pragma once
#include "clan/GUIComponent.h"
#include "clan/Image.h"

#include <string>

namespace clan {
class ImageView;
}
class GameIpcSession;
class GameUser;
class ImageButton;

// What the VIP dialog needs of the game view, which sits above the dialogs.
class RechargeOpener {
public:
    virtual ~RechargeOpener() = default;
    virtual void OpenRecharge() = 0;
};

// The table's VIP purchase pop-up. A player with enough on account (user
// record key 31 above 3000) buys the VIP item through the lobby; anyone else
// is shown a recharge hint instead.
class BuyVIPDlg : public clan::GUIComponent {
public:
    static constexpr uint32_t kVipItemId = 1;
    static constexpr uint16_t kVipItemCount = 1;
    static constexpr uint32_t kNeededValue = 3000; // more than this buys

    explicit BuyVIPDlg(clan::GUIComponent* parent);

    virtual void Init();
    void SetUser(GameUser* user) { user_ = user; }
    void SetSession(GameIpcSession* session) { session_ = session; }
    void SetView(RechargeOpener* view) { view_ = view; }

    void OnBuy();
    void OnRecharge();
    void OnCancel();
    bool IsHintShown() const;

private:
    void ShowHint(bool show);

    GameUser* user_ = nullptr;
    GameIpcSession* session_ = nullptr;
    RechargeOpener* view_ = nullptr;
    clan::Image back_;
    ImageButton* btn_buy_ = nullptr;
    ImageButton* btn_recharge_ = nullptr;
    ImageButton* btn_cancel_ = nullptr;
    clan::ImageView* is_recharge_ = nullptr;
    clan::ImageView* mall_tip_ = nullptr;
};
