// The VIP purchase, first-recharge and gift-pack dialogs, and the payment
// page they open.
#include "PopupTestSupport.h"

#include "base/AppSettings.h"
#include "clan/ImageView.h"
#include "dialogs/BuyVIPDlg.h"
#include "dialogs/FirstRecharge.h"
#include "dialogs/ShopPages.h"
#include "dialogs/YhlbDlg.h"
#include "model/GameRoom.h"
#include "model/GameUser.h"
#include "net/GameIpcSession.h"
#include "support/TempDir.h"
#include "support/Until.h"
#include "ui/ImageButton.h"
#include "ui/NumberComponent.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

using popups_test::PopupFixture;

namespace {

// Keeps what the session would send to the lobby.
class RecordingSession : public GameIpcSession {
public:
    // Payloads in the order SendToLobby received them; tests clear it before each case.
    std::vector<std::string> sent; // payloads of relayed requests
protected:
    // Overriding SendToLobby keeps each packet's payload instead of passing it on, so the tests
    // compare exact bytes.
    void SendToLobby(ClientPacket& p) override { sent.push_back(p.GetPayload()); }
};

// Records the opener's arguments instead of starting a browser.
struct FakeOpener {
    TempDir dir;
    // Declared after dir so dir is built first; the log lives inside the temporary folder.
    std::string log = dir / "opened.txt";
    FakeOpener() {
        // The script appends each argument it gets on a line of its own, so a whole address
        // arriving as one argument shows as one line; chmod 0700 makes it runnable.
        const std::string script = dir.Write("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                                                              log + "'\n");
        chmod(script.c_str(), 0700);
        // The third argument 1 overwrites any value already set; the destructor unsets it so later
        // tests do not reach this script.
        setenv("TC_SHELL_OPENER", script.c_str(), 1);
    }
    ~FakeOpener() { unsetenv("TC_SHELL_OPENER"); }
    // The openers are not waited for and run side by side: read until
    // `count` lines are there (bounded: a hang guard, not a speed check).
    std::vector<std::string> Opened(size_t count) const {
        std::vector<std::string> lines;
        // Each poll rereads the whole log into a cleared vector, so a partly written file is never
        // counted twice; polls are 10 ms apart for at most 30 s, and lines keeps what the last
        // poll read.
        testsupport::Until(
            [&] {
                lines.clear();
                std::ifstream in(log);
                for (std::string line; std::getline(in, line);) lines.push_back(line);
                return lines.size() >= count;
            },
            std::chrono::seconds(30), std::chrono::milliseconds(10));
        return lines;
    }
};

// The user is never set here, so a test that clicks buy without SetUser runs with no own user; the
// dialog starts shown with the recording session and view.
struct VipTest : PopupFixture {
    GameRoom room{1};
    GameUser user{42, &room};
    RecordingSession session;
    struct View : RechargeOpener {
        int opened = 0;
        void OpenRecharge() override { ++opened; }
    } view;
    BuyVIPDlg* dialog = Make<BuyVIPDlg>();

    VipTest() {
        dialog->SetSession(&session);
        dialog->SetView(&view);
        dialog->set_visible(true);
    }
    // Record value 31 is what the buy check reads; the assertion fails the test if the user does
    // not take the value.
    void Key31(const std::string& value) { ASSERT_TRUE(user.ApplyRecordValue(31, value)); }
    ImageButton* Button(const char* id) { return ImageButton::get_named_item(dialog, id); }
};

TEST_F(VipTest, InitCentresTheNumbersAndPlacesTheTipAboveTheHint) {
    EXPECT_EQ(dialog->get_size(), popups_test::PictureSize("buy_vip_dlg_back"));
    EXPECT_EQ(NumberComponent::get_named_item(dialog, "fishgold")->get_align(), 4);
    const clan::Point hint = clan::ImageView::get_named_item(dialog, "is_recharge")->get_geometry().get_center();
    const clan::Point tip = clan::ImageView::get_named_item(dialog, "mall_tip")->get_geometry().get_center();
    EXPECT_EQ(tip, clan::Point(hint.x, hint.y - 50));
    EXPECT_FALSE(dialog->IsHintShown());
}

TEST_F(VipTest, BuyingNeedsMoreThanThreeThousand) {
    struct Case {
        const char* key31; // null: no own user yet
        bool buys;
    } cases[] = {{nullptr, false}, {"3000", false}, {"-5", true}, {"3001", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key31 ? c.key31 : "no user");
        session.sent.clear();
        // OnCancel then showing again resets each case, clearing a hint and disabled buy button
        // left by an earlier refused case.
        dialog->OnCancel();
        dialog->set_visible(true);
        dialog->SetUser(c.key31 ? &user : nullptr);
        if (c.key31) Key31(c.key31);
        Button("btn_buy")->func_clicked.invoke();
        // A buy sends exactly one request and hides the dialog; a refusal sends nothing, shows the
        // hint, stops the buy button taking input and shows the recharge and cancel buttons.
        if (c.buys) {
            ASSERT_EQ(session.sent.size(), 1u);
            // Room server (101), request 509, item 1 (u32), count 1 (u16).
            EXPECT_EQ(session.sent[0], std::string("\x65\x00\xfd\x01\x01\x00\x00\x00\x01\x00", 10));
            EXPECT_FALSE(dialog->is_visible());
        } else {
            EXPECT_TRUE(session.sent.empty());
            EXPECT_TRUE(dialog->IsHintShown());
            EXPECT_FALSE(Button("btn_buy")->get_accept_input_msg());
            EXPECT_TRUE(Button("btn_recharge")->is_visible());
            EXPECT_TRUE(Button("btn_cancel")->is_visible());
        }
    }
}

TEST_F(VipTest, WithoutASessionNothingHappens) {
    // Without a session, a user with 5000 clicking buy changes nothing: the dialog stays shown and
    // no hint appears.
    dialog->SetSession(nullptr);
    dialog->SetUser(&user);
    Key31("5000");
    Button("btn_buy")->func_clicked.invoke();
    EXPECT_TRUE(dialog->is_visible());
    EXPECT_FALSE(dialog->IsHintShown());
}

// Recharge calls the view's OpenRecharge once and, unlike cancel, keeps the dialog shown; both
// clear the hint and let the buy button take input again.
TEST_F(VipTest, RechargeKeepsTheDialogOpenCancelClosesIt) {
    Button("btn_buy")->func_clicked.invoke();
    ASSERT_TRUE(dialog->IsHintShown());
    Button("btn_recharge")->func_clicked.invoke();
    EXPECT_EQ(view.opened, 1);
    EXPECT_TRUE(dialog->is_visible());
    EXPECT_FALSE(dialog->IsHintShown());
    EXPECT_TRUE(Button("btn_buy")->get_accept_input_msg());

    Button("btn_buy")->func_clicked.invoke();
    Button("btn_cancel")->func_clicked.invoke();
    EXPECT_FALSE(dialog->is_visible());
    EXPECT_FALSE(dialog->IsHintShown());
    EXPECT_TRUE(Button("btn_buy")->get_accept_input_msg());
}

// Close hides the dialog but, unlike cancel, leaves the hint shown.
TEST_F(VipTest, CloseKeepsTheHintState) {
    Button("btn_buy")->func_clicked.invoke();
    Button("btn_close")->func_clicked.invoke();
    EXPECT_FALSE(dialog->is_visible());
    EXPECT_TRUE(dialog->IsHintShown());
}

// An empty url marks a refusal: empty host, host carrying a path or user part or starting with a
// hyphen, an account with '&', and a key in capitals or too short all refuse.
TEST(PaymentPage, BuiltFromTheSettingsAndCheckedLikeAnAddress) {
    struct Case {
        const char* host;
        const char* account;
        const char* key;
        const char* url; // empty: refused
    } cases[] = {
        {"pay.example.com", "3086217", "9c41e07a5b2d86f3e1c04a7d925b8e60",
         "https://pay.example.com/View/AliPay?site=0&Uid=3086217&Key=9c41e07a5b2d86f3e1c04a7d925b8e60"},
        {"pay.example.com:8443", "1", "00000000000000000000000000000000",
         "https://pay.example.com:8443/View/AliPay?site=0&Uid=1&Key=00000000000000000000000000000000"},
        {"", "1", "00000000000000000000000000000000", ""},
        {"evil.example/x?", "1", "00000000000000000000000000000000", ""},
        {"user@evil.example", "1", "00000000000000000000000000000000", ""},
        {"pay.example.com", "12&Key=x", "00000000000000000000000000000000", ""},
        {"pay.example.com", "1", "9C41E07A5B2D86F3E1C04A7D925B8E60", ""},
        {"pay.example.com", "1", "9c41e07a", ""},
        {"-pay.example.com", "1", "00000000000000000000000000000000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host + std::string(" ") + c.account + " " + c.key);
        TempDir dir;
        std::ostringstream ini;
        // Three config entries in "name|value" form, plus a StaticCfg.ini with a subsite id,
        // before the command line is parsed again.
        ini << "[config]\ncount=3\nstr0=PayPageHost|" << c.host << "\nstr1=PayPageAccount|" << c.account
            << "\nstr2=PayPageKey|" << c.key << "\n";
        dir.Write("bin/config.ini", ini.str());
        dir.Write("config/original/StaticCfg.ini", "[Subsite]\nId=1\n");
        GetGlobalSettings().ParseCommandLine({dir / "bin/tableclient"}, dir / "bin/tableclient");
        // Stderr is captured around the call so the check below can require the key never to
        // appear in anything logged.
        testing::internal::CaptureStderr();
        EXPECT_EQ(PaymentPageUrl(), c.url);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find(c.key), std::string::npos) << "the key is never logged";
    }
    // Points the global settings back at the built program, so later tests read its config.ini.
    GetGlobalSettings().ParseCommandLine({popups_test::ProgramFolder() + "tableclient"}, popups_test::ProgramFolder() + "tableclient");
}

struct PaymentDialogsTest : PopupFixture {
    // Each test gets its own opener script and log, and the environment variable is unset when the
    // fixture ends.
    FakeOpener opener;
};

TEST_F(PaymentDialogsTest, FirstRechargeAndGiftPackOpenThePaymentPageThenHide) {
    const std::string url = PaymentPageUrl();
    ASSERT_EQ(url.rfind("https://", 0), 0u) << "our config.ini names a payment page";

    FirstRecharge* first = Make<FirstRecharge>();
    YhlbDlg* gift = Make<YhlbDlg>();
    EXPECT_EQ(first->get_size(), popups_test::PictureSize("recharge_dlg_back"));
    EXPECT_EQ(gift->get_size(), popups_test::PictureSize("Yhlb_back"));
    EXPECT_EQ(NumberComponent::get_named_item(gift, "skill_package")->get_align(), 4);

    // The buttons are triggered through their callbacks; each dialog hides and hands the opener
    // the whole payment address as a single argument.
    ImageButton::get_named_item(first, "btn_recharge")->func_clicked.invoke();
    ImageButton::get_named_item(gift, "btn_buy")->func_clicked.invoke();
    EXPECT_FALSE(first->is_visible());
    EXPECT_FALSE(gift->is_visible());
    EXPECT_EQ(opener.Opened(2), (std::vector<std::string>{url, url})) << "one argument each, the whole address";

    gift->set_visible(true);
    ImageButton::get_named_item(gift, "btn_close")->func_clicked.invoke();
    EXPECT_FALSE(gift->is_visible());
    // Closing the gift dialog opens nothing, so the log still holds exactly the two addresses.
    EXPECT_EQ(opener.Opened(2).size(), 2u);
}

TEST_F(PaymentDialogsTest, TheRechargePageOfTheConfigurationOpensAsItStands) {
    ASSERT_TRUE(OpenRechargePage());
    // The configured RechargeUrl reaches the opener unchanged.
    EXPECT_EQ(opener.Opened(1),
              std::vector<std::string>{GetGlobalSettings().GetConfigString("RechargeUrl")});
}

} // namespace

namespace {

// The desktop's opener runs files and any scheme: only web addresses reach it.
TEST(RechargePage, OnlyWebAddressesReachTheOpener) {
    // Only http and https addresses, in either case, reach the opener; files, paths, other schemes
    // and an empty value are refused.
    FakeOpener opener;
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://pay.example.com/recharge?u=1", true},
        {"HTTP://pay.example.com/", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"smb://host/share", false},
        {"", false},
    };
    // Only accepted addresses are expected; both lists are sorted because the openers may finish
    // in any order.
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        TempDir dir;
        dir.Write("bin/config.ini", std::string("[config]\ncount=1\nstr0=RechargeUrl|") + c.url + "\n");
        GetGlobalSettings().ParseCommandLine({dir / "bin/tableclient"}, dir / "bin/tableclient");
        EXPECT_EQ(OpenRechargePage(), c.opens);
        if (c.opens)
            expected.push_back(c.url);
    }
    // The openers run side by side: in either order.
    std::vector<std::string> opened = opener.Opened(expected.size());
    std::sort(opened.begin(), opened.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened, expected);
    // Restores the built program's settings for the tests after this one.
    GetGlobalSettings().ParseCommandLine({popups_test::ProgramFolder() + "tableclient"}, popups_test::ProgramFolder() + "tableclient");
}

} // namespace
