// The table stands still for a minute (a modal box up) while the game server
// goes on sending fish; when it runs again the sea is the sea of now.
#include "GameViewFixture.h"

#include "scene/FishData.h"
#include "scene/FishRun.h"

namespace {

using viewtest::GameViewFixture;

struct StandstillTest : GameViewFixture {
    static constexpr uint32_t kStill = 60000;
    static constexpr int16_t kX = 400, kY = 200;

    // A fish put at a point by the server, arriving now; its id.
    uint32_t FishCameAt(uint32_t at, int16_t x)
    {
        clock = at;
        ClientPacket p = server->FishAt(0, x, kY);
        const uint32_t id = viewtest::U32At(p.GetPayload(), 6);
        session.PushPacket(new ClientPacket(p));
        return id;
    }
};

TEST_F(StandstillTest, FishThatCameMeanwhileSwimSinceTheyCame)
{
    const struct {
        const char* name;
        bool readAfterTheFrame;  // the box came before the frame read the clock
    } cases[] = {{"read before the frame", false}, {"read after the frame", true}};
    // The swim paths and kinds of the built program, as the main window loads them.
    static const bool loaded = (GetFishData().Load(), true);
    ASSERT_TRUE(loaded && GetFishData().FindPath(11)) << "the built program's swim paths";
    Play();
    // The link stamps packets on the program's clock, as the view reads it.
    session.SetClock([this] { return uint64_t(clock) * 1000; });
    auto* clocked = static_cast<viewtest::ClockedGameView*>(view);
    FishLayer* sea = view->GetFishLayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sea->Clear();
        for (int i = 0; i < 10; ++i)
            view->Update(16);
        const uint32_t from = clock;
        const uint32_t old = FishCameAt(from + 1000, kX - 200);
        const uint32_t mid = FishCameAt(from + kStill - 3000, kX + 200);
        const uint32_t young = FishCameAt(from + kStill - 500, kX);
        clock = from + kStill;
        clocked->advanceClock = false;
        if (c.readAfterTheFrame) {
            view->Update(int(kStill));
            session.ProcessPackets();
            clock += 16;
            view->Update(16);
        } else {
            session.ProcessPackets();
            view->Update(int(kStill));
        }
        clocked->advanceClock = true;

        EXPECT_EQ(sea->GetFishById(old), nullptr) << "a fish of a minute ago has left the screen";
        ASSERT_NE(sea->GetFishById(young), nullptr) << "half a second ago";
        const clan::Pointf y = sea->GetFishById(young)->GetPosition();
        EXPECT_NEAR(y.x, kX, 1);
        EXPECT_NEAR(y.y, kY, 20) << "a fish is still near its start half a second after it came";
        ASSERT_NE(sea->GetFishById(mid), nullptr) << "three seconds ago";
        const clan::Pointf m = sea->GetFishById(mid)->GetPosition();
        EXPECT_NEAR(m.x, kX + 200, 1);
        // From a standstill to 150 px/s in three seconds: about 225 px down.
        EXPECT_GT(m.y, kY + 150) << "three seconds down its path";
        EXPECT_LT(m.y, kY + 300) << "three seconds down its path";
    }
}

} // namespace
