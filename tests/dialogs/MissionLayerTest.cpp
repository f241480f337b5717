/*
 * Tests the timed mission popup. The fixture sets its background, initialises it and hides it.
 * Start takes a time in ms and a map from fish kind to done and needed counts, and shows the
 * popup. Update counts down and writes the minute and second digits. SetProgress replaces the
 * counts but keeps the sprites, and End hides the popup and clears it. Rows are drawn one per kind
 * in ascending kind order: a sprite frame chosen by kind, then "done/needed" text.
 */
#include "dialogs/MissionLayer.h"

#include "DialogTestSupport.h"
#include "clan/Font.h"

namespace {

using dialogs_test::DialogTest;

const clan::Point kAt(500, 300);

class MissionLayerTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        popup_ = Make<MissionLayer>(kAt);
        popup_->SetBackground(dialogs_test::NamedImage("mission_layer_back"));
        popup_->Init();
        // Hidden so tests can see Start turn it on.
        popup_->set_visible(false);
    }

    MissionLayer* popup_ = nullptr;
};

TEST_F(MissionLayerTest, CountdownIsFirstShownByUpdate)
{
    EXPECT_EQ(popup_->get_size(), clan::Size(260, 140));
    // Before any Start the time left is the idle constant, not 0.
    EXPECT_EQ(popup_->GetTimeLeft(), MissionLayer::kIdleTimeMs);
    NumberComponent* minutes = popup_->GetMinutesNumber();
    NumberComponent* seconds = popup_->GetSecondsNumber();
    EXPECT_EQ(minutes->get_geometry(), clan::Rect(20, 89, 44, 105)) << "the middle of its left edge at (20, 97)";
    EXPECT_EQ(seconds->get_geometry(), clan::Rect(50, 89, 74, 105));

    // The minute and second digits come only from Update, so right after Start they still read 0.
    popup_->Start(65000, {{3, {0, 5}}});
    EXPECT_TRUE(popup_->is_visible());
    EXPECT_EQ(seconds->get_number(), 0) << "Start sets no digits";
    struct Step {
        int ms;
        // The digits are whole minutes and the whole seconds left over: 64984 ms gives 1 and 4,
        // 59999 gives 0 and 59. Time held at 0 stays 0 after more updates.
        int left, min, sec;
    } steps[] = {{16, 64984, 1, 4}, {4984, 60000, 1, 0}, {1, 59999, 0, 59}, {59000, 999, 0, 0}, {999, 0, 0, 0},
                 {500, 0, 0, 0}};
    for (const Step& s : steps) {
        popup_->Update(s.ms);
        EXPECT_EQ(popup_->GetTimeLeft(), s.left);
        EXPECT_EQ(minutes->get_number(), s.min);
        EXPECT_EQ(seconds->get_number(), s.sec);
    }
    EXPECT_TRUE(popup_->is_visible()) << "stays until the mission ends";

    // A restart while running takes the new time and fish.
    popup_->Start(30000, {{1, {2, 3}}, {9, {1, 1}}});
    popup_->Update(3000);
    EXPECT_EQ(seconds->get_number(), 27);
    EXPECT_EQ(popup_->GetSprites().size(), 2u);
}

TEST_F(MissionLayerTest, RowsFollowTheKindsInOrder)
{
    // Kinds given as 7, 2, 5 come out as rows 2, 5, 7. Each row is 35 pixels below the last, and
    // its sprite frame starts at kind × 32 in the texture.
    popup_->Start(60000, {{7, {1, 9}}, {2, {3, 4}}, {5, {0, 12}}});
    Paint();
    const auto fish = canvas_.records_of_texture("mission_fish_spr");
    ASSERT_EQ(fish.size(), 3u);
    const int frames[] = {2, 5, 7};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fish[i].dest.get_top_left(), clan::Pointf(500 + 130, 300 + 25 + 35 * float(i)));
        EXPECT_EQ(fish[i].src.left, frames[i] * 32.0f) << "the kind's frame";
    }
    const auto texts = canvas_.records_of_kind(clan::DrawRecord::text_run);
    ASSERT_EQ(texts.size(), 3u);
    const clan::Font font(clan::FontDescription{"黑体", 20, 2000});
    const char* expected[] = {"3/4", "0/12", "1/9"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i].text, expected[i]);
        // Text starts at window x 670, 40 pixels right of the sprite's left edge, with its
        // baseline at y 330 + 35 per row.
        EXPECT_EQ(texts[i].dest.left, 670.0f);
        EXPECT_FLOAT_EQ(texts[i].dest.top + float(font.get_ascent()), 330.0f + 35 * float(i)) << "the font's point";
    }

    // New counts change only the text. The second row, kind 5, now reads 1/12.
    popup_->SetProgress({{7, {2, 9}}, {2, {4, 4}}, {5, {1, 12}}});
    EXPECT_EQ(popup_->GetSprites().size(), 3u) << "the sprites stay";
    Paint();
    EXPECT_EQ(canvas_.records_of_kind(clan::DrawRecord::text_run)[1].text, "1/12");
}

TEST_F(MissionLayerTest, KindsPastTheSpritesFramesKeepItsFrame)
{
    // Kind 39 keeps frame 39, but 40 and 65535 fall back to frame 0.
    popup_->Start(60000, {{39, {0, 1}}, {40, {0, 1}}, {65535, {0, 1}}});
    const auto& sprites = popup_->GetSprites();
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[0].get_current_frame(), 39);
    EXPECT_EQ(sprites[1].get_current_frame(), 0);
    EXPECT_EQ(sprites[2].get_current_frame(), 0);
    // Each row has its own sprite.
    EXPECT_NE(sprites[0], sprites[1]);
}

TEST_F(MissionLayerTest, EndHidesAndClears)
{
    popup_->Start(60000, {{1, {0, 1}}});
    popup_->End();
    EXPECT_FALSE(popup_->is_visible());
    EXPECT_EQ(popup_->GetTimeLeft(), 0);
    EXPECT_TRUE(popup_->GetSprites().empty());
    EXPECT_TRUE(popup_->GetFish().empty());
    popup_->Update(16);
    EXPECT_EQ(popup_->GetTimeLeft(), 0);
}

// A null background is skipped. The countdown digits are all that draw, since the fixture's popup
// is hidden and contributes nothing.
TEST_F(MissionLayerTest, WithoutABackgroundOnlyTheNumbersDraw)
{
    MissionLayer* bare = Make<MissionLayer>(kAt);
    bare->SetBackground(clan::Image());
    bare->Init();
    bare->Start(60000, {{1, {0, 1}}});
    bare->Update(16);
    popup_->set_visible(false);
    const auto& records = Paint();
    ASSERT_FALSE(records.empty());
    for (const auto& r : records) EXPECT_EQ(r.texture, "mission_num");
}

} // namespace
