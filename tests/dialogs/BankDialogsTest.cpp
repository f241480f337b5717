// The bank's two dialogs: the withdraw amount, the password or verification
// code, the code button's wait, and the drag and key rules they share.
#include "PopupTestSupport.h"

#include "clan/Label.h"
#include "clan/LineEdit.h"
#include "dialogs/BankLayer.h"
#include "dialogs/BankPswLayer.h"
#include "ui/ImageButton.h"
#include "ui/TextComponent.h"

#include <climits>
#include <optional>

using popups_test::PopupFixture;

namespace {

// Each withdrawal the dialog sends is recorded. The dialog starts visible so the tests can see it
// hide.
struct BankTest : PopupFixture {
    BankLayer* bank = Make<BankLayer>();
    std::vector<int32_t> withdrawn;

    BankTest() {
        bank->SigWithdraw.set([this](int32_t amount) { withdrawn.push_back(amount); });
        bank->set_visible(true);
    }
    clan::LineEdit* Edit(const std::string& id) { return clan::LineEdit::get_named_item(bank, id); }
};

TEST_F(BankTest, InitTakesThePanelSizeAndSetsTheEditModes) {
    EXPECT_EQ(bank->get_size(), popups_test::PictureSize("popdlg_back"));
    EXPECT_TRUE(Edit("bank_edit_curwealth")->is_read_only());
    EXPECT_TRUE(Edit("bank_edit_bankwealth")->is_read_only());
    EXPECT_TRUE(Edit("bank_edit_withdraw")->is_numeric_mode());
    EXPECT_FALSE(clan::Label::get_named_item(bank, "bank_edit_withdraw_rect")->is_visible());
}

// A lookup from root with a missing id throws, and the message names the class.
TEST_F(BankTest, LookupNamesTheClassWhenTheIdIsMissing) {
    try {
        BankLayer::get_named_item(root, "banklayer");
        FAIL() << "no throw";
    } catch (const clan::Exception& e) {
        EXPECT_EQ(e.get_message(), "Cannot find BankLayer named item: banklayer");
    }
    bank->set_id("banklayer");
    EXPECT_EQ(BankLayer::get_named_item(root, "banklayer"), bank);
}

// Empty, zero, negative and partly numeric input send nothing and keep the dialog open. Positive
// amounts are sent and hide it, even above the balance. Amounts beyond int32 range are clamped to
// INT_MAX, and surrounding spaces are dropped.
TEST_F(BankTest, WithdrawAmounts) {
    struct Case {
        const char* typed;
        std::optional<int32_t> sent; // nothing: the dialog stays open and sends nothing
    } cases[] = {
        {"", std::nullopt},         {"0", std::nullopt},      {"-20", std::nullopt},
        {"12abc", std::nullopt},    {"500", 500},             {"5000", 5000}, // over a balance of 1000: the lobby decides
        {"99999999999", INT_MAX},   {" 42 ", 42},
    };
    bank->SetWealth(1000, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        withdrawn.clear();
        // The dialog is shown again each time because an accepted amount hides it.
        bank->set_visible(true);
        Edit("bank_edit_withdraw")->set_text(c.typed);
        ImageButton::get_named_item(bank, "bank_btn_ok")->func_clicked.invoke();
        if (c.sent) {
            EXPECT_EQ(withdrawn, std::vector<int32_t>{*c.sent});
            EXPECT_FALSE(bank->is_visible());
        } else {
            EXPECT_TRUE(withdrawn.empty());
            EXPECT_TRUE(bank->is_visible());
        }
    }
}

// A call with either value negative is refused as a whole: neither edit is filled and the focus
// stays where it was. A valid call fills both edits and focuses the amount without clearing it.
TEST_F(BankTest, SetWealthShowsBothOrNothing) {
    clan::LineEdit* amount = Edit("bank_edit_withdraw");
    amount->set_text("77");
    bank->SetWealth(-1, 300);
    bank->SetWealth(1000, -5);
    EXPECT_EQ(Edit("bank_edit_bankwealth")->get_text(), "");
    EXPECT_EQ(Edit("bank_edit_curwealth")->get_text(), "");
    EXPECT_FALSE(amount->has_focus()) << "a refused call does not even move the focus";

    bank->SetWealth(1000, 300);
    EXPECT_EQ(Edit("bank_edit_bankwealth")->get_text(), "1000");
    EXPECT_EQ(Edit("bank_edit_curwealth")->get_text(), "300");
    EXPECT_TRUE(amount->has_focus());
    EXPECT_EQ(amount->get_text(), "77") << "the amount typed stays";
}

// Both keys act only on release. Enter submits like OK, and Esc hides without sending.
TEST_F(BankTest, EnterAndEscActOnTheirRelease) {
    bank->SetWealth(1000, 300);
    Edit("bank_edit_withdraw")->set_text("250");
    Key(clan::InputEvent::pressed, clan::keycode_enter);
    EXPECT_TRUE(withdrawn.empty()) << "not on the press";
    Key(clan::InputEvent::released, clan::keycode_enter);
    EXPECT_EQ(withdrawn, std::vector<int32_t>{250});
    EXPECT_FALSE(bank->is_visible());

    bank->set_visible(true);
    Edit("bank_edit_withdraw")->set_focus();
    Key(clan::InputEvent::pressed, clan::keycode_escape);
    EXPECT_TRUE(bank->is_visible());
    Key(clan::InputEvent::released, clan::keycode_escape);
    EXPECT_FALSE(bank->is_visible());
    EXPECT_EQ(withdrawn.size(), 1u) << "Esc withdraws nothing";
}

TEST_F(BankTest, CloseAndCancelHideWithoutWithdrawing) {
    for (const char* id : {"bank_btn_close", "bank_btn_cancel"}) {
        bank->set_visible(true);
        Edit("bank_edit_withdraw")->set_text("100");
        ImageButton::get_named_item(bank, id)->func_clicked.invoke();
        EXPECT_FALSE(bank->is_visible()) << id;
    }
    EXPECT_TRUE(withdrawn.empty());
}

// The points at (37, 25) and (38, 25) sit on either side of a boundary. Focus is cleared before
// every case, which shows that each is_drag_area call focuses the amount edit, whether or not the
// point drags.
TEST_F(BankTest, DragAreaIsTheTitleBandAndTheGripAndFocusesTheAmount) {
    struct Case {
        int x, y;
        bool drags;
    } cases[] = {{20, 10, true}, {50, 10, false}, {300, 60, true}, {20, 71, false},
                 {11, 0, true},  {37, 25, true},  {38, 25, false}, {400, 26, true}, {400, 70, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        manager.set_focus_component(nullptr);
        EXPECT_EQ(bank->is_drag_area(c.x, c.y), c.drags);
        EXPECT_TRUE(Edit("bank_edit_withdraw")->has_focus());
    }
}

// The press at (300, 60) is in the drag area. Moving 40 right and 30 down moves the dialog by the
// same offset.
TEST_F(BankTest, APressInTheBandDragsTheDialog) {
    const clan::Point start = bank->get_geometry().get_top_left();
    Press(start + clan::Point(300, 60));
    manager.deliver_input([&] {
        clan::InputEvent e;
        e.type = clan::InputEvent::pointer_moved;
        e.device = clan::InputEvent::pointer;
        e.mouse_pos = start + clan::Point(340, 90);
        return e;
    }());
    Release(start + clan::Point(340, 90));
    EXPECT_EQ(bank->get_geometry().get_top_left(), start + clan::Point(40, 30));
}

// The hidden label only marks a place. The frame counts as drawn if a quad starts at the label's
// top-left and is as tall as the editor background picture.
TEST_F(BankTest, TheEditFrameIsDrawnWhereTheHiddenLabelLies) {
    const clan::Rect frame = clan::Label::get_named_item(bank, "bank_edit_withdraw_rect")->get_geometry();
    const clan::Size editor = popups_test::PictureSize("popdlg_editor_back");
    bool left_end = false;
    for (const clan::DrawRecord& r : Draw(bank))
        if (r.kind == clan::DrawRecord::quad && int(r.dest.left) == frame.left && int(r.dest.top) == frame.top &&
            int(r.dest.get_height()) == editor.height)
            left_end = true;
    EXPECT_TRUE(left_end);
}

// Submitted text and verify type are recorded in pairs, and code requests are counted.
struct BankPswTest : PopupFixture {
    BankPswLayer* psw = Make<BankPswLayer>();
    std::vector<std::pair<std::string, int32_t>> submitted;
    int code_requests = 0;

    BankPswTest() {
        psw->SigSubmit.set([this](const std::string& text, int32_t type) { submitted.emplace_back(text, type); });
        psw->SigRequestCode.set([this] { ++code_requests; });
        psw->set_visible(true);
    }
    clan::LineEdit* Edit(const std::string& id) { return clan::LineEdit::get_named_item(psw, id); }
    ImageButton* Button(const std::string& id) { return ImageButton::get_named_item(psw, id); }
    bool Shown(const std::string& id) { return psw->get_named_item(id)->is_visible(); }
};

// Verify type 0 shows only the password form. The code edit, the code button and its frame stay
// hidden.
TEST_F(BankPswTest, StartsInThePasswordForm) {
    EXPECT_TRUE(Edit("bankpsw_edit_password")->is_password_mode());
    EXPECT_TRUE(Edit("bankpsw_edit_verify_code")->is_numeric_mode());
    EXPECT_TRUE(Shown("text_password"));
    EXPECT_TRUE(Shown("bankpsw_edit_password"));
    for (const char* id : {"text_verify_code", "bankpsw_edit_verify_code", "bankpsw_btn_verify_code",
                           "bankpsw_edit_back_rect"})
        EXPECT_FALSE(Shown(id)) << id;
    EXPECT_EQ(Button("bankpsw_btn_verify_code")->get_text(), "获取验证码");
}

TEST_F(BankPswTest, VerifyTypeSwitchesTheForm) {
    // Setting the type already in force is a no-op.
    psw->SetVerifyType(0);
    EXPECT_TRUE(Shown("bankpsw_edit_password")) << "the same type changes nothing";
    psw->SetVerifyType(1);
    EXPECT_FALSE(Shown("text_password"));
    EXPECT_FALSE(Shown("bankpsw_edit_password"));
    EXPECT_TRUE(Shown("text_verify_code"));
    EXPECT_TRUE(Shown("bankpsw_edit_verify_code"));
    EXPECT_TRUE(Shown("bankpsw_btn_verify_code"));
    psw->SetVerifyType(0);
    EXPECT_TRUE(Shown("bankpsw_edit_password"));
    EXPECT_FALSE(Shown("bankpsw_btn_verify_code"));
}

// OK sends the visible form's text with the current type. Under type 0 the password goes out even
// though the code edit also has text. Type 2 shows the code form, which is why "4711" goes out
// with 2. Unlike the bank dialog, this one stays open after a submit.
TEST_F(BankPswTest, SubmitsTheVisibleFormsTextAndStaysOpen) {
    ImageButton* ok = Button("bankpsw_btn_ok");
    ok->func_clicked.invoke();
    EXPECT_TRUE(submitted.empty()) << "an empty password sends nothing";

    Edit("bankpsw_edit_password")->set_text("s3cret");
    Edit("bankpsw_edit_verify_code")->set_text("4711");
    ok->func_clicked.invoke();
    psw->SetVerifyType(2);
    Edit("bankpsw_edit_verify_code")->set_focus();
    Key(clan::InputEvent::released, clan::keycode_enter);
    const std::vector<std::pair<std::string, int32_t>> expected = {{"s3cret", 0}, {"4711", 2}};
    EXPECT_EQ(submitted, expected);
    EXPECT_TRUE(psw->is_visible());
}

// ClearInput empties and focuses only the edit of the visible form. The other edit keeps its text.
TEST_F(BankPswTest, ClearInputEmptiesAndFocusesTheVisibleEdit) {
    Edit("bankpsw_edit_password")->set_text("abc");
    Edit("bankpsw_edit_verify_code")->set_text("123");
    psw->ClearInput();
    EXPECT_EQ(Edit("bankpsw_edit_password")->get_text(), "");
    EXPECT_TRUE(Edit("bankpsw_edit_password")->has_focus());
    EXPECT_EQ(Edit("bankpsw_edit_verify_code")->get_text(), "123");

    psw->SetVerifyType(1);
    psw->ClearInput();
    EXPECT_EQ(Edit("bankpsw_edit_verify_code")->get_text(), "");
    EXPECT_TRUE(Edit("bankpsw_edit_verify_code")->has_focus());
}

// A click requests a code once, then disables the button and counts down from 90 on each 1000 ms
// tick. The count runs while the dialog is hidden: 1 s + 88 s + 1 s reaches 90, which restores the
// label and the button.
TEST_F(BankPswTest, CodeButtonWaitsNinetySeconds) {
    psw->SetVerifyType(1);
    ImageButton* code = Button("bankpsw_btn_verify_code");
    code->func_clicked.invoke();
    EXPECT_EQ(code_requests, 1);
    EXPECT_EQ(code->get_text(), "重新获取( 90 )");
    EXPECT_FALSE(code->is_enabled());
    Tick(1000);
    EXPECT_EQ(code->get_text(), "重新获取( 89 )");
    psw->set_visible(false);
    Tick(88000);
    EXPECT_EQ(code->get_text(), "重新获取( 1 )") << "the wait goes on while the dialog is hidden";
    EXPECT_FALSE(code->is_enabled());
    Tick(1000);
    EXPECT_EQ(code->get_text(), "获取验证码");
    EXPECT_TRUE(code->is_enabled());
    Tick(5000);
    EXPECT_EQ(code->get_text(), "获取验证码") << "the timer stopped";
}

// Stderr is captured across a submit and an Esc hide. The password must not appear in the log or
// in any drawn text, and hiding empties the edit.
TEST_F(BankPswTest, ThePasswordIsNeitherKeptNorLogged) {
    testing::internal::CaptureStderr();
    Edit("bankpsw_edit_password")->set_text("Hunter2pw");
    Button("bankpsw_btn_ok")->func_clicked.invoke();
    Edit("bankpsw_edit_password")->set_focus();
    Key(clan::InputEvent::released, clan::keycode_escape);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_FALSE(psw->is_visible());
    EXPECT_EQ(Edit("bankpsw_edit_password")->get_text(), "") << "hiding wipes the password";
    EXPECT_EQ(log.find("Hunter2pw"), std::string::npos);
    for (const std::string& text : Texts(Draw(psw))) EXPECT_EQ(text.find("Hunter2pw"), std::string::npos);
}

TEST_F(BankPswTest, ThePasswordEditShowsAMask) {
    Edit("bankpsw_edit_password")->set_text("abc");
    const std::vector<std::string> texts = Texts(Draw(psw));
    // Password mode draws one '*' per character: "abc" gives "***".
    EXPECT_NE(std::find(texts.begin(), texts.end(), "***"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "abc"), texts.end());
}

// is_drag_area focuses the edit of the shown form even for a point that does not drag, such as
// (50, 10) under type 1.
TEST_F(BankPswTest, APressOnTheDialogFocusesTheEditOfTheFormShown) {
    EXPECT_TRUE(psw->is_drag_area(300, 60));
    EXPECT_TRUE(Edit("bankpsw_edit_password")->has_focus());
    psw->SetVerifyType(1);
    EXPECT_FALSE(psw->is_drag_area(50, 10));
    EXPECT_TRUE(Edit("bankpsw_edit_verify_code")->has_focus()) << "not the hidden password edit";
}

} // namespace
