// Every picture the dialogs and their layouts name is drawn by the art tool.
#include "PopupTestSupport.h"

#include "app/ResManager2.h"
#include "clan/Sprite.h"

namespace {

// Loads the dialog art once, checks that every listed picture exists, then checks that each
// strip's width divides into its cells, states or slices.
TEST(PopupArt, EveryNamedPictureExists) {
    popups_test::EnsureDialogArt();
    ResManager2* res = ResManager2::Instance();
    const char* const images[] = {
        "popdlg_back", "popdlg_editor_back", "popdlg_btn", "popdlg_btn_step", "popdlg_btn_mini", "popdlg_btn_close",
        "exitwarn_back", "exitwarn_number", "buy_vip_dlg_back", "recharge_dlg_back", "Yhlb_back", "vip_is_recharge",
        "vip_mall_tip", "dlg_number", "cannonmount", "prompt_back", "reward_back", "btn_rewardclose", "match_back",
        "match_RestTime", "match_LeftTime", "match_timeback", "match_dayback", "match_numbertime", "challenge_result",
        "rechallenge_info", "challenge_pic_record", "challenge_pic_first_ok", "challenge_pic_first_fail",
        "challenge_pic_failed"};
    for (const char* name : images) EXPECT_FALSE(res->GetImage(name, false).is_null()) << name;
    for (const char* strip : {"exitwarn_number", "match_numbertime", "dlg_number"})
        EXPECT_EQ(res->GetImage(strip, false).get_width() % 12, 0) << strip << ": twelve cells";
    for (const char* buttons : {"popdlg_btn", "popdlg_btn_step", "popdlg_btn_mini", "popdlg_btn_close", "btn_rewardclose"})
        EXPECT_EQ(res->GetImage(buttons, false).get_width() % 4, 0) << buttons << ": four states";
    EXPECT_EQ(res->GetImage("popdlg_editor_back", false).get_width() % 3, 0) << "three slices";
    EXPECT_EQ(res->GetImage("cannonmount", false).get_height() % 2, 0) << "two rows";
    for (const char* sprite : {"cannonmount7", "cannonmount8", "cannonmount9"})
        EXPECT_FALSE(res->GetSprite(sprite).is_null()) << sprite;
}

} // namespace
