// The timed prompt: how long it stays, what its corner shows, how it sizes
// itself around its centre, and its close callback.
#include "PopupTestSupport.h"

#include "dialogs/PromptLayer.h"

#include <algorithm>

using popups_test::PopupFixture;

namespace {

// Each test gets a fresh prompt, made at (400, 300) through the fixture's Make, so the test
// component factory is bound and Init has already run before any test body.
struct PromptTest : PopupFixture {
    PromptLayer* prompt = Make<PromptLayer>(clan::Point(400, 300));

    // The prompt is made visible after Show, so every test that checks hiding starts from a shown
    // prompt.
    void ShowFor(const std::string& text, int32_t seconds) {
        prompt->Show(text, seconds);
        prompt->set_visible(true);
    }
    // The number in the bottom-right corner, or "" when none is drawn.
    std::string Corner() {
        // Any text run whose text differs from the prompt's own text counts as the corner number;
        // the last such run in drawing order wins, and with none the result stays empty.
        std::string corner;
        for (const clan::DrawRecord& r : Draw(prompt))
            if (r.kind == clan::DrawRecord::text_run && r.text != prompt->GetText()) corner = r.text;
        return corner;
    }
};

// Traced: shown with 3, each Tick(1000) lowers the corner by one (3, 2, 1), and the third tick
// hides the prompt and leaves GetSeconds at 0.
TEST_F(PromptTest, CountsDownInItsCornerAndHides) {
    ShowFor("您的金币不足", 3);
    EXPECT_EQ(Corner(), "3");
    Tick(1000);
    EXPECT_EQ(Corner(), "2");
    Tick(1000);
    EXPECT_EQ(Corner(), "1");
    EXPECT_TRUE(prompt->is_visible());
    Tick(1000);
    EXPECT_FALSE(prompt->is_visible());
    EXPECT_EQ(prompt->GetSeconds(), 0);
}

// With 0 no number is drawn; 999 ms fire nothing, and the next millisecond completes the first
// second of the fixture's clock, whose timer hides the prompt.
TEST_F(PromptTest, ZeroSecondsShowsNoNumberAndHidesAtTheFirstTick) {
    ShowFor("再见", 0);
    EXPECT_EQ(Corner(), "");
    Tick(999);
    EXPECT_TRUE(prompt->is_visible());
    Tick(1);
    EXPECT_FALSE(prompt->is_visible());
}

// kUntilClosed draws no number and outlasts ten seconds of ticks.
TEST_F(PromptTest, UntilClosedStays) {
    ShowFor("比赛即将开始", PromptLayer::kUntilClosed);
    Tick(10000);
    EXPECT_TRUE(prompt->is_visible());
    EXPECT_EQ(Corner(), "");
}

// Traced: a 5-second prompt runs 2 s, then kUntilClosed replaces it; ten more seconds, which pass
// the first prompt's end, leave it shown with its seconds unchanged, and a later 2-second prompt
// hides after 2000 ms.
TEST_F(PromptTest, UntilClosedIsNotHiddenByAnEarlierTimedPrompt) {
    ShowFor("第一条", 5);
    Tick(2000);
    ShowFor("第二条", PromptLayer::kUntilClosed);
    Tick(10000);
    EXPECT_TRUE(prompt->is_visible()) << "the earlier prompt's timer must not hide this one";
    EXPECT_EQ(prompt->GetSeconds(), PromptLayer::kUntilClosed);

    ShowFor("第三条", 2);
    Tick(2000);
    EXPECT_FALSE(prompt->is_visible()) << "a later timed prompt counts again";
}

// The restart at 1500 ms counts from the new 2: one second later the corner shows 1, and only a
// second after that is the prompt hidden.
TEST_F(PromptTest, ARestartedCountStartsFromTheNewValue) {
    ShowFor("甲", 2);
    Tick(1500);
    ShowFor("乙", 2);
    Tick(1000);
    EXPECT_TRUE(prompt->is_visible());
    EXPECT_EQ(Corner(), "1");
    Tick(1000);
    EXPECT_FALSE(prompt->is_visible());
}

// Expected sizing: width is text width + 200 and height is max(text height + 100, background
// height), while the centre stays within 1 px of where Init placed it.
TEST_F(PromptTest, SizedToTheTextAroundItsCentre) {
    const clan::Size back = popups_test::PictureSize("prompt_back");
    EXPECT_EQ(prompt->get_size(), back) << "Init takes the background's size";
    const clan::Point centre = prompt->get_geometry().get_center();

    prompt->Show("短", 1);
    EXPECT_EQ(prompt->get_size(), back) << "a short text keeps the background's size";
    EXPECT_EQ(prompt->get_geometry().get_center(), centre);

    const std::string long_text(60, 'W');
    const clan::Size text = prompt->GetFont().get_text_size(long_text);
    // Guards the case: if this text were no wider than the background, the width check below would
    // test nothing.
    ASSERT_GT(text.width + 200, back.width);
    prompt->Show(long_text, 1);
    EXPECT_EQ(prompt->get_width(), text.width + 200);
    EXPECT_EQ(prompt->get_height(), std::max(text.height + 100, back.height));
    const clan::Point now = prompt->get_geometry().get_center();
    EXPECT_LE(std::abs(now.x - centre.x), 1) << "halves truncate";
    EXPECT_LE(std::abs(now.y - centre.y), 1);
}

TEST_F(PromptTest, TheTextIsCentredAndClippedInsideTheMargin) {
    ShowFor("提示", 2);
    bool found = false;
    for (const clan::DrawRecord& r : Draw(prompt)) {
        if (r.kind != clan::DrawRecord::text_run || r.text != "提示") continue;
        found = true;
        EXPECT_TRUE(r.clipped);
        // The clip rectangle is inset 15 px on each side, and the text's horizontal middle lies
        // within 2 px of the layer's middle.
        EXPECT_EQ(r.clip, clan::Rect(15, 15, prompt->get_width() - 15, prompt->get_height() - 15));
        EXPECT_NEAR((r.dest.left + r.dest.right) / 2, prompt->get_width() / 2.f, 2.f);
    }
    EXPECT_TRUE(found);
}

TEST_F(PromptTest, SetFontTakesEffectForTheNextShow) {
    ShowFor("比赛消息", 2);
    const clan::Size before = prompt->get_size();
    clan::FontDescription big;
    big.typeface = "黑体";
    big.height = 30;
    big.weight = 800;
    prompt->SetFont(clan::Font(big));
    // SetFont alone does not resize the prompt already shown; only the next Show measures with the
    // new font.
    EXPECT_EQ(prompt->get_size(), before);
    prompt->Show(std::string(40, 'M'), 2);
    EXPECT_EQ(prompt->get_height(), std::max(clan::Font(big).get_text_size("M").height + 100,
                                             popups_test::PictureSize("prompt_back").height));
}

TEST_F(PromptTest, DraggedFromAnywhereAndTheDragEndsWhenItHides) {
    ShowFor("拖动", 1);
    const clan::Point at = prompt->get_geometry().get_top_left();
    // A press 5 px inside the bottom-right corner starts a drag; the timer's hide must end it and
    // release the manager's mouse capture.
    Press(at + clan::Point(prompt->get_width() - 5, prompt->get_height() - 5));
    EXPECT_TRUE(prompt->is_dragging());
    Tick(1000);
    EXPECT_FALSE(prompt->is_visible());
    EXPECT_FALSE(prompt->is_dragging());
    EXPECT_EQ(manager.get_capture_component(), nullptr);
}

TEST_F(PromptTest, CloseMessageCallsTheCloseCallback) {
    int closed = 0;
    prompt->func_close().set([&] { ++closed; });
    clan::GUIMessage msg;
    msg.type = clan::GUIMessage::close;
    msg.target = prompt;
    // A close message delivered through the manager is expected to call func_close exactly once.
    manager.deliver_message(msg);
    EXPECT_EQ(closed, 1);
}

TEST_F(PromptTest, LookupNamesTheClass) {
    prompt->set_id("matchpromptlayer");
    EXPECT_EQ(PromptLayer::get_named_item(root, "matchpromptlayer"), prompt);
    // A missing id throws clan::Exception whose message names the class and the id asked for.
    try {
        PromptLayer::get_named_item(root, "promptlayer");
        FAIL() << "no throw";
    } catch (const clan::Exception& e) {
        EXPECT_EQ(e.get_message(), "Cannot find PromptLayer named item: promptlayer");
    }
}

} // namespace
