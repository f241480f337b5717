/*
 * One test checks that the lock panel draws nothing until it has a picture, and then centres the
 * picture in the panel, shifted by the offset rounded to whole pixels.
 */
#include "HudFixture.h"

#include "view/hud/ShowLockFishLayer.h"

namespace {

TEST_F(HudFixture, TheLockPanelCentresItsPictureShiftedByTheRoundedOffset)
{
    auto* panel = new ShowLockFishLayer(root);
    panel->set_geometry(clan::Rect(200, 100, 300, 200));
    Paint();
    EXPECT_TRUE(canvas.records().empty()) << "no picture, nothing drawn";

    panel->SetPicture(Picture("lockfish", 60, 40));
    const struct {
        clan::Pointf offset;
        clan::Point at;
    } cases[] = {{{0, 0}, {20, 30}}, {{2.7f, -1.2f}, {23, 29}}, {{-0.5f, 0.5f}, {20, 31}}, {{-0.6f, 1.5f}, {19, 32}}};
    for (const auto& c : cases) {
        panel->SetOffset(c.offset);
        Paint();
        const auto draws = Draws("lockfish");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].dest, clan::Rectf(float(200 + c.at.x), float(100 + c.at.y), float(200 + c.at.x + 60),
                                             float(100 + c.at.y + 40)))
            << c.offset.x << "," << c.offset.y;
    }
}

} // namespace
