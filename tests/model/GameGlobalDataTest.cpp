/*
 * Checks that GetGameGlobalData always returns one shared object whose reward-text and
 * catalogue-item tables have no entry at first, create one on first access and reuse it
 * afterwards.
 */
#include "model/GameGlobalData.h"

#include <gtest/gtest.h>

TEST(GameGlobalData, RewardTextsInsertAndReplace)
{
    GameGlobalData& g = GetGameGlobalData();
    EXPECT_EQ(&g, &GetGameGlobalData());
    EXPECT_EQ(g.FindRewardText(424242), nullptr);
    g.RewardText(424242).text = "a";
    g.RewardText(424242).text = "b";
    ASSERT_NE(g.FindRewardText(424242), nullptr);
    EXPECT_EQ(g.FindRewardText(424242)->text, "b");
    EXPECT_EQ(g.FindCatalogueItem(99999), nullptr);
    g.CatalogueItem(99999).price = 3;
    EXPECT_EQ(g.FindCatalogueItem(99999)->price, 3);
}
