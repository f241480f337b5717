/*
 * Tests for the rune item button. A fixture builds one item with three charges, the Q key cap and
 * a callback that counts uses. Each test drives it by handing key and mouse input messages
 * straight to the item, stepping its cooldown with update, and painting the screen into fresh draw
 * records. The checks cover spending a charge, the click filter, an empty item, and where the
 * shadow, key cap, count and hint land.
 */
#include "HudFixture.h"

#include "ui/NumberComponent.h"
#include "view/hud/RuneItem.h"

namespace {

struct RuneItemTest : HudFixture {
    RuneItem* item = nullptr;
    int uses = 0;
    std::vector<std::string> filtered;

    RuneItemTest()
    {
        // The fixture hands out pictures only for names in these maps, so they are filled before
        // the item is built and asks for its key cap and count digits.
        images["shadow"] = clan::Size(64, 64);
        images["rune_item_hot_key_q"] = clan::Size(38, 18);
        images["rune_item_count_number"] = clan::Size(12 * 9, 14);
        item = new RuneItem(root);
        item->set_id("rune_freeze");
        // Only the corner matters to the later checks: each expected draw is 500 or 600 plus an
        // offset inside the 64 px cell.
        item->set_geometry(clan::Rect(500, 600, 500, 600));
        // Four 64 px cells side by side; an empty item shows the last one.
        item->set_image_4s(Picture("rune_cells", 64 * 4, 64));
        item->SetHotKey('Q');
        item->SetCount(3);
        item->func_clicked.set([this] { ++uses; });
    }
    // The click filter is reached through a free function, not through the item, so a filter set
    // by one test would outlast its fixture unless it is cleared here.
    ~RuneItemTest() override { GetButtonClickFilter().clear(); }
};

TEST_F(RuneItemTest, TheHotKeyUsesTheItemAndStartsTheCooldown)
{
    EXPECT_TRUE(Asked("rune_item_hot_key_q"));
    EXPECT_FALSE(item->GetKeyCap().is_null());
    // Send returns whether the message was consumed.
    EXPECT_TRUE(Send(item, Key(clan::InputEvent::pressed, 'Q')));
    EXPECT_EQ(uses, 1);
    EXPECT_EQ(item->GetCount(), 2);
    EXPECT_EQ(item->GetCooldownRemaining(), RuneItem::kCooldownMs);
    EXPECT_TRUE(Send(item, Key(clan::InputEvent::released, 'Q'))) << "consumed, but nothing more";
    EXPECT_EQ(uses, 1);
    EXPECT_EQ(item->GetCount(), 2);
}

TEST_F(RuneItemTest, AClickUsesItOnReleaseAndIsIgnoredWhileRecharging)
{
    EXPECT_TRUE(Send(item, Mouse(clan::InputEvent::pressed, {10, 10})));
    EXPECT_TRUE(item->is_pressed());
    EXPECT_EQ(uses, 0);
    Send(item, Mouse(clan::InputEvent::released, {10, 10}));
    EXPECT_EQ(uses, 1);
    EXPECT_FALSE(item->is_pressed());

    // While the cooldown runs, a press is neither consumed nor marks the item pressed.
    EXPECT_FALSE(Send(item, Mouse(clan::InputEvent::pressed, {10, 10}))) << "a press while recharging is not taken";
    EXPECT_FALSE(item->is_pressed());
    // The cooldown drops by the ms given: kCooldownMs - 1 leaves 1, and a further 100 ms stops at
    // 0 rather than going below.
    item->update(RuneItem::kCooldownMs - 1);
    EXPECT_EQ(item->GetCooldownRemaining(), 1);
    item->update(100);
    EXPECT_EQ(item->GetCooldownRemaining(), 0);
    Send(item, Key(clan::InputEvent::pressed, 'Q'));
    EXPECT_EQ(uses, 2);
}

TEST_F(RuneItemTest, ASwallowedUseStillRechargesButKeepsTheCount)
{
    // A filter returning true swallows the use: the callback is not run and the count stays at 3,
    // yet the cooldown still starts.
    GetButtonClickFilter().set([this](const std::string& id) {
        filtered.push_back(id);
        return true;
    });
    Send(item, Key(clan::InputEvent::pressed, 'Q'));
    EXPECT_EQ(filtered, (std::vector<std::string>{"rune_freeze"}));
    EXPECT_EQ(uses, 0);
    EXPECT_EQ(item->GetCount(), 3);
    EXPECT_EQ(item->GetCooldownRemaining(), RuneItem::kCooldownMs);
}

TEST_F(RuneItemTest, TheCountEnablesTheItemAndAnEmptyItemDoesNothing)
{
    item->SetCount(0);
    EXPECT_FALSE(item->is_enabled());
    EXPECT_EQ(item->current_cell(), 3) << "the last cell of the strip";
    item->SetCount(3);
    EXPECT_TRUE(item->is_enabled());

    // The last charge disables the item, and a Q press after the cooldown ends then changes
    // nothing.
    item->SetCount(1);
    Send(item, Key(clan::InputEvent::pressed, 'Q'));
    EXPECT_EQ(item->GetCount(), 0);
    EXPECT_FALSE(item->is_enabled());
    item->update(RuneItem::kCooldownMs);
    Send(item, Key(clan::InputEvent::pressed, 'Q'));
    EXPECT_EQ(uses, 1);

    // The count display catches up only on update.
    item->update(10);
    EXPECT_EQ(item->GetCountDisplay()->get_number(), 0);
    item->SetCount(7);
    item->update(10);
    EXPECT_EQ(item->GetCountDisplay()->get_number(), 7);
}

TEST_F(RuneItemTest, TheShadowShrinksFromTheTopAsTheCooldownRuns)
{
    Send(item, Key(clan::InputEvent::pressed, 'Q'));
    // The shadow spans rows 4 to 60, 56 px. Half the cooldown later its top has moved down 28 px,
    // from 4 to 32.
    EXPECT_EQ(item->ShadowRect(), clan::Rect(4, 4, 60, 60));
    item->update(RuneItem::kCooldownMs / 2);
    EXPECT_EQ(item->ShadowRect(), clan::Rect(4, 32, 60, 60));
    Paint();
    const auto shadow = Draws("shadow");
    ASSERT_EQ(shadow.size(), 1u);
    EXPECT_EQ(shadow[0].src, clan::Rectf(4, 32, 60, 60));
    // The draw is the shadow rect moved by the item's corner: 500 + 4 and 600 + 32.
    EXPECT_EQ(shadow[0].dest, clan::Rectf(504, 632, 560, 660));
    item->update(RuneItem::kCooldownMs / 2);
    Paint();
    EXPECT_TRUE(Draws("shadow").empty());
}

TEST_F(RuneItemTest, TheKeyCapSitsAboveTheMiddleAndTheCountInTheCorner)
{
    Paint();
    const auto cap = Draws("rune_item_hot_key_q");
    ASSERT_EQ(cap.size(), 1u);
    // The 38 x 18 cap is centred on the 64 px cell (500 + 32 - 19) and sits half its height above
    // the top (600 - 9).
    EXPECT_FLOAT_EQ(cap[0].dest.left, 500 + 32 - 19);
    EXPECT_FLOAT_EQ(cap[0].dest.top, 600 - 9);
    EXPECT_EQ(item->GetCountDisplay()->get_geometry(), clan::Rect(10, 40, 64, 64));
}

TEST_F(RuneItemTest, TheHintShowsWhileThePointerRestsOnAnEnabledItem)
{
    item->SetTipImage(Picture("rune_tip", 80, 30));
    // The tip position is relative to the item, so -20 puts the tip's left edge at 500 - 20 = 480.
    item->SetTipPosition(clan::Point(-20, -40));
    Paint();
    EXPECT_TRUE(Draws("rune_tip").empty());
    clan::GUIMessage enter;
    enter.type = clan::GUIMessage::pointer;
    enter.pointer_type = clan::GUIMessage::pointer_enter;
    item->process_message(enter);
    EXPECT_TRUE(item->is_hover());
    Paint();
    ASSERT_EQ(Draws("rune_tip").size(), 1u);
    EXPECT_FLOAT_EQ(Draws("rune_tip")[0].dest.left, 480);
    item->SetCount(0);
    EXPECT_FALSE(item->is_hover()) << "a disabled item loses its hover";
}

} // namespace
