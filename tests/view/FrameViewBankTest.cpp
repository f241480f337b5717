// The bank: the password or verification code, the withdrawal and the
// lobby's answers, through the real session.
#include "ViewFixture.h"

namespace viewtest {
namespace {

// Holds the two bank layers found once the frame is attached.
struct BankTest : ViewFixture {
    BankStandIn* bank = nullptr;
    BankPswStandIn* password = nullptr;

    // Builds the screen, enters the room and feeds the own user before attaching the frame. In the
    // tests, the user's "120" reappears in SetWealth, the "3" becomes the last byte of a
    // withdrawal, and verifyType decides when a dialog is needed. The layer log and the sent
    // requests are cleared last, so each test sees only what it causes.
    void Open(bool newLobby, const std::string& verifyType)
    {
        BuildScreen();
        EnterRoom(1, 0, 0, newLobby);
        FeedUser(kSelf, {{14, "120"}, {134, "3"}, {135, verifyType}});
        AttachFrame();
        bank = Layer<BankStandIn>("banklayer");
        password = Layer<BankPswStandIn>("bankpswlayer");
        layers.Take();
        session.sent.clear();
    }
    // The room request's body after its server kind and sub id.
    std::string Body(size_t i) const { return session.sent.at(i).GetPayload().substr(4); }
    static std::string PasswordField(const std::string& text, uint8_t verifyType)
    {
        // The text is written into a fixed 32-byte field, followed by one byte for the verify
        // type.
        return Bytes().Fixed(text, 32).U8(verifyType).Str();
    }
};

TEST_F(BankTest, PasswordWithdrawalAndResults)
{
    Open(true, "0");
    // Stderr is captured from here on, so the password can later be checked against everything
    // printed.
    testing::internal::CaptureStderr();
    view->OpenBank();
    // With no stored password, opening clears and sets up the password dialog and sends nothing.
    EXPECT_EQ(layers.Take(), (Lines{"bankpswlayer ClearInput", "bankpswlayer SetVerifyType(0)"}));
    EXPECT_TRUE(Visible("bankpswlayer"));
    EXPECT_TRUE(session.sent.empty());

    password->submit("s3cret-pw", 0);
    ASSERT_EQ(session.Requests(), (Lines{"room/701"}));
    EXPECT_EQ(Body(0), PasswordField("s3cret-pw", 0));

    // A zero result with 5000 shows the bank with 5000 and the user's 120, and hides the password
    // dialog.
    FeedRoom(701, Bytes().U32(0).U32(5000).Str());
    EXPECT_EQ(layers.Take(), (Lines{"banklayer SetWealth(5000,120)"}));
    EXPECT_TRUE(Visible("banklayer"));
    EXPECT_FALSE(Visible("bankpswlayer"));

    bank->withdraw(300);
    ASSERT_EQ(session.Requests(), (Lines{"room/701", "room/702"}));
    // The withdrawal reuses the password already sent, together with the amount and the user's
    // grade byte.
    EXPECT_EQ(Body(1), Bytes().Fixed("s3cret-pw", 32).U32(300).U8(3).Str()) << "the stored password and the VIP grade";

    FeedRoom(702, Bytes().U32(0).U32(0).Str());
    // Result 0 hides the bank and prompts with its success text.
    EXPECT_EQ(layers.Take(), (Lines{"promptlayer Show(取款成功,-1)"}));
    EXPECT_TRUE(Visible("promptlayer"));
    EXPECT_FALSE(Visible("banklayer"));

    // Known now: the bank opens without asking again.
    view->OpenBank();
    EXPECT_TRUE(layers.Take().empty());
    ASSERT_EQ(session.Requests().back(), "room/701");
    EXPECT_EQ(Body(2), PasswordField("s3cret-pw", 0));

    // Asking for a code sends request 704.
    password->requestCode();
    EXPECT_EQ(session.Requests().back(), "room/704");
    // Both stderr and the script log are searched for any part of the password.
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("s3cret"), std::string::npos) << "never logged";
    EXPECT_TRUE(std::none_of(scriptLog.begin(), scriptLog.end(),
                             [](const std::string& l) { return l.find("s3cret") != std::string::npos; }));
}

// Every non-zero password result clears the stored password and prompts with its text; results 1
// and 6 prompt with empty text. Result 2 also sends request 4/6.
TEST_F(BankTest, AFailedPasswordIsForgottenAndEachResultHasItsText)
{
    const struct {
        int result;
        const char* text;
        bool opensLobbyBank;
    } cases[] = {
        {1, "", false},
        {2, "银行密码未初始化! \n请到大厅保险箱中初始化银行密码.", true},
        {3, "密码错误! 请重新输入.", false},
        {4, "验证码错误.", false},
        {5, "验证码已过期.", false},
        {6, "", false},
    };
    Open(true, "0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        password->submit("pw", 0);
        // The password is stored on submit, before any reply comes.
        EXPECT_TRUE(view->HasBankPassword());
        session.sent.clear();
        FeedRoom(701, Bytes().U32(uint32_t(c.result)).U32(0).Str());
        EXPECT_FALSE(view->HasBankPassword());
        EXPECT_EQ(session.Requests(), c.opensLobbyBank ? Lines{"4/6"} : Lines{});
        EXPECT_EQ(layers.Take(), (Lines{std::string("promptlayer Show(") + c.text + ",-1)"}));
        view->OpenBank();
        // With the password forgotten, the next open shows the dialog again.
        EXPECT_EQ(layers.Take(), (Lines{"bankpswlayer ClearInput", "bankpswlayer SetVerifyType(0)"}))
            << "asks again";
    }
}

TEST_F(BankTest, EveryWithdrawResultHasItsText)
{
    Open(true, "0");
    const struct {
        int result;
        const char* text;
    } cases[] = {
        {0, "取款成功"},
        {7, "取款失败,密码错误"},
        {8, "取款失败,余额不足"},
        {9, "取款失败,验证码不匹配"},
        {10, "取款失败,验证码已过期"},
        {11, "取款失败,访问令牌错误"},
        {12, "取款失败,访问令牌已过期"},
        {13, "取款失败,错误码:13"},
        {15, "取款失败,密码未初始化"},
        {-2, "取款失败,错误码:-2"},
    };
    for (const auto& c : cases) {
        // Made visible on each pass, because every reply hides it. Codes with no text of their
        // own, 13 and -2, put the number itself in the prompt.
        view->get_named_item("banklayer")->set_visible(true);
        FeedRoom(702, Bytes().U32(uint32_t(c.result)).U32(0).Str());
        EXPECT_EQ(layers.Take(), (Lines{std::string("promptlayer Show(") + c.text + ",-1)"})) << c.result;
        EXPECT_FALSE(Visible("banklayer"));
    }
}

// A lobby kind and a verify type from the user data, whether reopening shows the dialog, and the
// type submitted with the password.
struct VerifyCase {
    bool newLobby;
    const char* verifyType;
    bool dialog;  // else the stored password goes again at once
    int typeUsed;
};

struct BankVerifyTest : BankTest, ::testing::WithParamInterface<VerifyCase> {};

TEST_P(BankVerifyTest, AStoredPasswordGoesAgainOnlyForPasswordBanks)
{
    const VerifyCase& c = GetParam();
    Open(c.newLobby, c.verifyType);
    password->submit("pw", c.typeUsed);
    session.sent.clear();
    view->OpenBank();
    // When the dialog is shown, it is set to the type used and nothing is sent.
    if (c.dialog) {
        EXPECT_EQ(layers.Take(),
                  (Lines{"bankpswlayer ClearInput", clan::string_format("bankpswlayer SetVerifyType(%1)", c.typeUsed)}));
        EXPECT_TRUE(session.sent.empty());
    } else {
        EXPECT_TRUE(layers.Take().empty());
        ASSERT_EQ(session.sent.size(), 1u);
        EXPECT_EQ(Body(0), PasswordField("pw", uint8_t(c.typeUsed)));
    }
}

// In the cases, an old lobby with type "1" and a new lobby with type "0" send the stored password
// again at once, while a new lobby with "1" and an old lobby with "2" ask again.
INSTANTIATE_TEST_SUITE_P(VerifyTypes, BankVerifyTest,
                         ::testing::Values(VerifyCase{false, "1", false, 0},  // an old lobby knows no type 1
                                           VerifyCase{true, "1", true, 1}, VerifyCase{false, "2", true, 2},
                                           VerifyCase{true, "0", false, 0}));

TEST_F(BankTest, NothingOpensWithoutTheOwnUserOrTheDialogs)
{
    BuildScreen();
    // Nothing opens before the frame is attached.
    view->OpenBank();
    EXPECT_TRUE(layers.Take().empty()) << "the table is not attached yet";
    // With the bank layer deleted, neither opening nor a password reply may show anything.
    delete view->get_named_item("banklayer");
    EnterRoom();
    AttachFrame();
    layers.Take();
    view->OpenBank();
    EXPECT_TRUE(layers.Take().empty()) << "no withdraw dialog";
    FeedRoom(701, Bytes().U32(0).U32(10).Str());
    EXPECT_TRUE(layers.Take().empty());
}

} // namespace
} // namespace viewtest
