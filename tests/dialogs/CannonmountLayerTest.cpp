// The cannon mount's picture by level and seat.
#include "PopupTestSupport.h"

#include "dialogs/CannonmountLayer.h"

using popups_test::PopupFixture;

namespace {

struct CannonmountTest : PopupFixture {
    CannonmountLayer* mount = nullptr;

    CannonmountTest() {
        mount = new CannonmountLayer(root);
        // The mount sits at (500, 600) with a 200 × 100 area. The drawing is centred within that
        // area.
        mount->set_geometry(clan::Rect(clan::Point(500, 600), clan::Size(200, 100)));
        mount->SetCannonLevel(0); // as the view does before Init
        mount->Init();
    }
    // Only quad records are kept, the picture drawings; other record kinds are ignored.
    std::vector<clan::DrawRecord> Quads() {
        std::vector<clan::DrawRecord> quads;
        for (const clan::DrawRecord& r : Draw(mount))
            if (r.kind == clan::DrawRecord::quad) quads.push_back(r);
        return quads;
    }
};

TEST_F(CannonmountTest, NothingIsDrawnUntilASeatIsSet) {
    EXPECT_FALSE(mount->get_accept_input_msg());
    EXPECT_EQ(mount->GetLevel(), 0);
    EXPECT_TRUE(Quads().empty());
    // Seats 0 to 5 are valid. Seat 6 leaves the mount drawing nothing.
    mount->SetSeat(6);
    EXPECT_TRUE(Quads().empty()) << "not a seat";
}

TEST_F(CannonmountTest, SeatsPickTheRowAndTheCellIsCentred) {
    const clan::Size picture = popups_test::PictureSize("cannonmount");
    const int cell_h = picture.height / 2;
    for (uint16_t seat : {0, 1, 2, 3, 4, 5}) {
        mount->SetSeat(seat);
        // The picture has two rows, each half its height. Seats 2, 3 and 5 use the lower row. The
        // cell is centred: a 120 × 80 picture gives a 40-high cell drawn at ((200 − 120) / 2, (100
        // − 40) / 2) = (40, 30).
        const bool far = seat == 2 || seat == 3 || seat == 5;
        const std::vector<clan::DrawRecord> quads = Quads();
        ASSERT_EQ(quads.size(), 1u) << seat;
        EXPECT_EQ(int(quads[0].src.top), far ? cell_h : 0) << seat;
        EXPECT_EQ(int(quads[0].src.get_height()), cell_h);
        EXPECT_EQ(quads[0].dest, clan::Rectf(clan::Rect(clan::Point((200 - picture.width) / 2, (100 - cell_h) / 2),
                                                        clan::Size(picture.width, cell_h))));
    }
}

// Levels 0 to 6 share one texture, while 7 and 9 each differ from it and from each other. 10 and
// −1 are ignored and keep the level at 7.
TEST_F(CannonmountTest, LevelsPickThePicture) {
    mount->SetSeat(0);
    const std::string plain = Quads().at(0).texture;
    mount->SetCannonLevel(7);
    EXPECT_EQ(mount->GetLevel(), 7);
    const std::string seven = Quads().at(0).texture;
    EXPECT_NE(seven, plain) << "levels above 6 have a sprite of their own";
    struct Case {
        int32_t level;
        int32_t kept;
    } ignored[] = {{7, 7}, {10, 7}, {-1, 7}};
    for (const Case& c : ignored) {
        mount->SetCannonLevel(c.level);
        EXPECT_EQ(mount->GetLevel(), c.kept) << c.level;
    }
    mount->SetCannonLevel(6);
    EXPECT_EQ(mount->GetLevel(), 6);
    EXPECT_EQ(Quads().at(0).texture, plain);
    mount->SetCannonLevel(9);
    EXPECT_NE(Quads().at(0).texture, seven);
}

TEST_F(CannonmountTest, ALockedMountKeepsItsPicture) {
    mount->SetSeat(4);
    // While locked, level changes are refused and level 0 is kept. Once unlocked, the same call
    // takes effect.
    mount->SetLocked(true);
    mount->SetCannonLevel(8);
    EXPECT_EQ(mount->GetLevel(), 0);
    mount->SetLocked(false);
    mount->SetCannonLevel(8);
    EXPECT_EQ(mount->GetLevel(), 8);
}

TEST_F(CannonmountTest, HiddenDrawsNothing) {
    mount->SetSeat(1);
    mount->set_visible(false);
    EXPECT_TRUE(Quads().empty());
}

} // namespace
