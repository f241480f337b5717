/*
 * Tests for the system message layer. Each test adds texts and steps Update by milliseconds, then
 * reads each message's y and alpha and whether the layer is visible. One test instead paints the
 * layer and reads its text draw records. Every expected position is the strip height minus whole
 * line heights, where lineHeight is measured in the layer's own font.
 */
#include "HudFixture.h"

#include "clan/Exception.h"
#include "view/hud/SysmsgLayer.h"

namespace {

struct SysmsgLayerTest : HudFixture {
    SysmsgLayer* layer = new SysmsgLayer(root);
    int lineHeight = 0;  // a text's height in the layer's font plus the padding

    SysmsgLayerTest()
    {
        layer->set_geometry(clan::Rect(0, 0, 400, 100));
        layer->set_id("sysmsg");
        layer->Init();
        // Measured with the same text the tests add, so the expected values follow whatever font
        // the layer holds.
        lineHeight = layer->GetFont().get_text_size(canvas, "系统消息").height + SysmsgLayer::kLinePadding;
    }
    // At walks from begin with std::next, so it needs no random access. Index 0 is the oldest
    // message.
    const SysmsgLayer::Message& At(size_t i) const { return *std::next(layer->GetMessages().begin(), long(i)); }
};

TEST_F(SysmsgLayerTest, AMessageHoldsAtTheBottomForASecondThenRisesAndFades)
{
    ASSERT_GT(lineHeight, SysmsgLayer::kLinePadding);
    // Adding a message shows a hidden layer.
    layer->set_visible(false);
    layer->AddMessage("系统消息");
    EXPECT_TRUE(layer->is_visible());
    EXPECT_FLOAT_EQ(At(0).y, float(100 - lineHeight));
    EXPECT_FLOAT_EQ(At(0).alpha, 255);

    layer->Update(900);
    EXPECT_FLOAT_EQ(At(0).y, float(100 - lineHeight));
    layer->Update(100);  // the hold ends in this update: 30 px/s for 100 ms
    EXPECT_FLOAT_EQ(At(0).y, float(100 - lineHeight) - 3);

    // Its alpha follows its bottom edge up the strip.
    layer->Update(500);
    // The alpha is the bottom edge's share of the 100 px height: a bottom at 50 gives 127.5.
    const float bottom = At(0).y + float(lineHeight);
    EXPECT_NEAR(At(0).alpha, bottom / 100 * 255, 0.01);
    EXPECT_LT(At(0).alpha, 255);
}

TEST_F(SysmsgLayerTest, ANewMessagePushesTheOlderOneUp)
{
    layer->AddMessage("系统消息");
    layer->Update(300);
    layer->AddMessage("系统消息");
    ASSERT_EQ(layer->GetMessages().size(), 2u);
    // The new text takes the bottom line and the older one moves up exactly one line, although its
    // hold had 700 ms left.
    EXPECT_FLOAT_EQ(At(1).y, float(100 - lineHeight));
    EXPECT_FLOAT_EQ(At(0).y, float(100 - 2 * lineHeight));
}

TEST_F(SysmsgLayerTest, AnEntryLeavesOnlyOnceItsBottomIsAboveTheTop)
{
    // A 90 px strip: the bottom starts at 90, rises 30 in the update that ends
    // the hold and 60 more in the next, landing exactly on the top edge.
    layer->set_geometry(clan::Rect(0, 0, 400, 90));
    layer->Init();
    layer->AddMessage("系统消息");
    layer->Update(1000);
    layer->Update(2000);
    ASSERT_EQ(layer->GetMessages().size(), 1u);
    EXPECT_FLOAT_EQ(At(0).y + float(lineHeight), 0);
    EXPECT_FLOAT_EQ(At(0).alpha, 0);
    // An entry that sits exactly on the top edge stays; one more ms lifts its bottom above the top
    // and removes it.
    layer->Update(1);
    EXPECT_TRUE(layer->GetMessages().empty());
    // The layer stays visible through the update that removed its last message, and hides on the
    // next one.
    EXPECT_TRUE(layer->is_visible());
    layer->Update(16);
    EXPECT_FALSE(layer->is_visible());
}

TEST_F(SysmsgLayerTest, EachTextIsDrawnTwiceInShadowThenInGoldCentredAtTheTop)
{
    layer->AddMessage("系统消息");
    Paint();
    // One message gives three runs: black shadows at (+1, +1) and (-1, -1), then gold. Each starts
    // at 200 - width / 2 to centre it in the 400 px layer, and each is clipped.
    const auto texts = canvas.records_of_kind(clan::DrawRecord::text_run);
    ASSERT_EQ(texts.size(), 3u);
    const int width = layer->GetFont().get_text_size(canvas, "系统消息").width;
    const int y = 100 - lineHeight;
    const struct {
        int x, y;
        clan::Color color;
    } expected[] = {{200 + 1, y + 1, clan::Color(0, 0, 0, 255)},
                    {200 - 1, y - 1, clan::Color(0, 0, 0, 255)},
                    {200, y, clan::Color(255, 200, 0, 255)}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i].text, "系统消息");
        EXPECT_FLOAT_EQ(texts[i].dest.left, float(expected[i].x - width / 2));
        EXPECT_FLOAT_EQ(texts[i].dest.top, float(expected[i].y));
        EXPECT_EQ(clan::Color(texts[i].color), expected[i].color);
        EXPECT_TRUE(texts[i].clipped);
    }
}

TEST_F(SysmsgLayerTest, LooksUpByIdOrNamesItsClass)
{
    EXPECT_EQ(SysmsgLayer::get_named_item(root, "sysmsg"), layer);
    try {
        SysmsgLayer::get_named_item(root, "nothere");
        FAIL();
    } catch (const clan::Exception& e) {
        // The error names the class and the missing id.
        EXPECT_EQ(e.get_message(), "Cannot find SysmsgLayer named item: nothere");
    }
    EXPECT_FALSE(layer->get_accept_input_msg());
}

} // namespace
