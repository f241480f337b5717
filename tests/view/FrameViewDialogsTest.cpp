// The frame view with the real dialog layers of the program, built from the
// program's own layouts: the bank and prompt flows reach them.
#include "ViewFixture.h"

#include "base/AppSettings.h"
#include "dialogs/BankLayer.h"
#include "dialogs/BankPswLayer.h"
#include "dialogs/MatchInfoLayer.h"
#include "dialogs/PromptLayer.h"

#include <filesystem>

namespace viewtest {
namespace {

// Checks that the frame view, given the program's own dialog makers and built from the program's
// own layout files, holds the real prompt, bank, bank-password and match dialogs, and that room
// messages open and close them. BuiltProgram walks up from the running test binary to the first
// folder holding game/bin/Resources and returns the program path inside it. If none is found it
// returns a path that does not exist, so the asset check fails with a message. The fixture swaps
// in DialogLayerMakers before each test, so BuildScreen makes these dialog classes from the
// layout.
std::string BuiltProgram()
{
    // The build folder is the nearest folder above the test that holds the program.
    std::filesystem::path at = std::filesystem::canonical("/proc/self/exe").parent_path();
    // At the filesystem root has_relative_path is false, which ends the walk; the root's
    // parent_path is the root itself, so without this test the loop would never end.
    for (; at.has_relative_path(); at = at.parent_path())
        if (std::filesystem::is_directory(at / "game/bin/Resources"))
            return (at / "game/bin/tableclient").string();
    return "/nonexistent/tableclient";
}

struct DialogsTest : ViewFixture {
    DialogsTest() { GetFrameLayerMakers() = DialogLayerMakers(); }
};

TEST_F(DialogsTest, TheFramesLayersAreTheProgramsDialogs)
{
    const std::string program = BuiltProgram();
    if (!std::filesystem::exists(std::filesystem::path(program).parent_path() / "Resources/bank_layer.xml"))
        FAIL() << "the program's assets are not laid out beside " << program;
    GetGlobalSettings().ParseCommandLine({program}, program);
    ASSERT_NO_THROW(BuildScreen());
    auto* prompt = PromptLayer::get_named_item(view, "promptlayer");
    auto* matchPrompt = PromptLayer::get_named_item(view, "matchpromptlayer");
    auto* bank = BankLayer::get_named_item(view, "banklayer");
    auto* password = BankPswLayer::get_named_item(view, "bankpswlayer");
    EXPECT_NE(MatchInfoLayer::get_named_item(view, "matchinfolayer"), nullptr);
    // The height of 30 can only come from the program's layout, so this shows the layout's
    // attributes reached the match prompt.
    EXPECT_EQ(matchPrompt->GetFont().get_description().height, 30);
    for (clan::GUIComponent* layer : {static_cast<clan::GUIComponent*>(prompt), static_cast<clan::GUIComponent*>(bank),
                                      static_cast<clan::GUIComponent*>(password)})
        EXPECT_FALSE(layer->is_visible());

    EnterRoom();
    AttachFrame();
    // Opening the bank first shows only the password dialog; the bank itself appears once the 701
    // reply arrives, and the password dialog is hidden then.
    view->OpenBank();
    EXPECT_TRUE(password->is_visible());
    FeedRoom(701, Bytes().U32(0).U32(5000).Str());
    EXPECT_TRUE(bank->is_visible());
    EXPECT_FALSE(password->is_visible());
    // The 702 reply closes the bank and opens the ordinary prompt, with -1 as its seconds.
    FeedRoom(702, Bytes().U32(8).U32(0).Str());
    EXPECT_FALSE(bank->is_visible());
    EXPECT_TRUE(prompt->is_visible());
    EXPECT_EQ(prompt->GetText(), "取款失败,余额不足");
    EXPECT_EQ(prompt->GetSeconds(), -1);

    // An 804 with an empty body goes to the separate match prompt, not to the ordinary prompt.
    FeedRoom(804, "");
    EXPECT_TRUE(matchPrompt->is_visible());
    EXPECT_EQ(matchPrompt->GetText(), "比赛已经结束!");
}

} // namespace
} // namespace viewtest
