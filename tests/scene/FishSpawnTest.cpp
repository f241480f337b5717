/*
 * Checks how OnFishSpawn turns one spawn message into queued SpawnRecords by formation group, and
 * how Update later turns due records into fish. Each case compares the queue, record by record,
 * with tables of kind, mark, offset and delay, while id, path and transform must pass through
 * unchanged. Later tests run Update in 16 ms frames to watch records wait out their delay, hold
 * through a scene switch and tide, and saturate at the ends of the int32 range.
 */
#include "TableFixture.h"

using table::TableTest;

namespace {

// One expected expansion: the group sent and, for each queued record in queue order, its kind,
// mark, offset and delay; the four vectors have one entry per record.
struct Formation {
    int16_t group;
    std::vector<int> kinds;
    std::vector<int> marks;
    std::vector<clan::Point> offsets;
    std::vector<int> delays;
};

TEST_F(TableTest, FormationsQueueTheirRecords)
{
    const clan::Point o(100, 200);
    // Every case spawns kind 5 at o with delay 300, so the rows show what each group changes: -1
    // and 0 give one record marked with the group, 1 adds four kind 7 fish around a kind 18
    // leader, 2 gives three kind 5 fish at (100, 50) instead of o, 3 spaces four kind 6 fish 1000
    // ms apart, and 4 queues nothing.
    const std::vector<Formation> cases = {
        {-1, {5}, {-1}, {o}, {300}},
        {0, {5}, {0}, {o}, {300}},
        {1, {18, 7, 7, 7, 7}, {3, 1, 1, 1, 1}, {o, {35, 185}, {165, 185}, {60, 260}, {140, 260}}, {300, 300, 300, 300, 300}},
        {2, {5, 5, 5}, {2, 2, 2}, {{100, 50}, {100, 50}, {100, 50}}, {300, 300, 300}},
        {3, {6, 6, 6, 6}, {2, 2, 2, 2}, {o, o, o, o}, {300, 1300, 2300, 3300}},
        {4, {}, {}, {}, {}},
    };
    for (const Formation& f : cases) {
        layer_->Clear();
        layer_->OnFishSpawn(77, 5, table::kAcross, 2, o, 300, f.group);
        const auto& queue = layer_->GetSpawnQueue();
        // ASSERT ends the test before the loop below could index the expected vectors past their
        // end.
        ASSERT_EQ(queue.size(), f.kinds.size()) << "group " << f.group;
        size_t i = 0;
        for (const SpawnRecord& r : queue) {
            EXPECT_EQ(r.id, 77u);
            EXPECT_EQ(r.path, table::kAcross);
            EXPECT_EQ(r.transform, 2);
            EXPECT_EQ(r.kind, f.kinds[i]) << "group " << f.group << " record " << i;
            EXPECT_EQ(r.mark, f.marks[i]) << "group " << f.group << " record " << i;
            EXPECT_EQ(r.offset, f.offsets[i]) << "group " << f.group << " record " << i;
            EXPECT_EQ(r.delay, f.delays[i]) << "group " << f.group << " record " << i;
            ++i;
        }
    }
}

TEST_F(TableTest, RecordsSpawnWhenDueAndBadOnesAreDropped)
{
    // A delay of 40 in 16 ms frames leaves 24 after the first Update and 8 after the second, and
    // the third makes it due, so all five spawn together.
    layer_->OnFishSpawn(1, 4, table::kAcross, FishData::kNoMirror, {}, 40, 1);   // five fish, one id
    layer_->OnFishSpawn(2, 4, 12345, FishData::kNoMirror, {}, 0, -1);           // no such path
    layer_->OnFishSpawn(3, 77, table::kAcross, FishData::kNoMirror, {}, 0, -1); // no such kind
    layer_->Update(16);
    EXPECT_TRUE(layer_->GetFish().empty());
    // Five records remain, so the two bad records were removed on the first Update, although their
    // delay of 0 made them due.
    EXPECT_EQ(layer_->GetSpawnQueue().size(), 5u) << "the bad records are dropped at once";
    layer_->Update(16);
    EXPECT_EQ(layer_->GetSpawnQueue().size(), 5u);
    layer_->Update(16);  // 48 ms: due
    ASSERT_EQ(layer_->GetFish().size(), 5u);
    for (const auto& fish : layer_->GetFish()) EXPECT_EQ(fish->GetId(), 1);
    // Queue order carries over to the fish list: the kind 18 leader with mark 3 comes first and a
    // mark 1 follower last.
    EXPECT_EQ(layer_->GetFish().front()->GetKind(), 18);
    EXPECT_EQ(layer_->GetFish().front()->GetEffectMark(), 3);
    EXPECT_EQ(layer_->GetFish().back()->GetEffectMark(), 1);
}

TEST_F(TableTest, SwitchAndTideHoldTheQueue)
{
    Spawn(1, 4);
    layer_->BeginSceneSwitch(1);
    layer_->OnFishSpawn(2, 4, table::kAcross, FishData::kNoMirror, {}, 0, -1);
    layer_->Update(16);
    EXPECT_EQ(layer_->GetSpawnQueue().size(), 1u) << "records wait while the fish leave";
    EXPECT_EQ(layer_->GetSpawnQueue().front().delay, 0) << "and their delays do not count down";
    // The 2000-frame caps keep both loops finite, and each stops as soon as the counter reaches
    // zero or the tide stops.
    for (int i = 0; i < 2000 && layer_->GetSwitchCounter() > 0; ++i) layer_->Update(16);
    EXPECT_TRUE(layer_->IsTideRunning());
    EXPECT_EQ(layer_->GetSpawnQueue().size(), 1u);
    for (int i = 0; i < 2000 && layer_->IsTideRunning(); ++i) layer_->Update(16);
    EXPECT_FALSE(layer_->IsTideRunning());
    layer_->Update(16);
    EXPECT_EQ(layer_->GetFish().size(), 1u);
}

} // namespace

namespace {

// Delays at the ends of their range count down and add up without overflowing.
TEST_F(TableTest, ExtremeDelaysSaturate)
{
    // Each case gives the unsigned delay sent, the group, and the int32 delays expected in the
    // queue before one frame and after it.
    const struct {
        uint32_t delay;
        int16_t group;
        std::vector<int32_t> queued;
        std::vector<int32_t> afterFrame;  // after one 16 ms frame; gone when due
    } cases[] = {
        {0x7FFFFFFFu, 3, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
         {INT32_MAX - 16, INT32_MAX - 16, INT32_MAX - 16, INT32_MAX - 16}},
        {0x7FFFF000u, 3, {0x7FFFF000, 0x7FFFF000 + 1000, 0x7FFFF000 + 2000, 0x7FFFF000 + 3000},
         {0x7FFFF000 - 16, 0x7FFFF000 + 984, 0x7FFFF000 + 1984, 0x7FFFF000 + 2984}},
        {0x7FFFFC18u, 3, {0x7FFFFC18, INT32_MAX, INT32_MAX, INT32_MAX},
         {0x7FFFFC18 - 16, INT32_MAX - 16, INT32_MAX - 16, INT32_MAX - 16}},
        // The unsigned delays past the signed range read as overdue: they come at once.
        {0x80000000u, 0, {INT32_MIN}, {}},
        {0xFFFFFFFFu, 3, {-1, 999, 1999, 2999}, {983, 1983, 2983}},
    };
    // Worked numbers: 0x7FFFFC18 is INT32_MAX - 999, so adding group 3's step of 1000 would pass
    // INT32_MAX, and the later records stop there. With 0xFFFFFFFF the first delay reads as -1 and
    // is due after one frame, and the next record, at 999, is left with 983.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        layer_->Clear();
        layer_->OnFishSpawn(9, 4, table::kAcross, FishData::kNoMirror, {}, c.delay, c.group);
        std::vector<int32_t> delays;
        for (const SpawnRecord& r : layer_->GetSpawnQueue()) delays.push_back(r.delay);
        EXPECT_EQ(delays, c.queued);
        layer_->Update(16);
        delays.clear();
        for (const SpawnRecord& r : layer_->GetSpawnQueue()) delays.push_back(r.delay);
        EXPECT_EQ(delays, c.afterFrame);
    }
    // Each case starts with Clear, so only the fish of the last case remain, and their kind 6
    // matches group 3's formation.
    EXPECT_EQ(layer_->GetFish().back()->GetKind(), 6) << "the overdue fish of the last formation swims";

    // A seat without a summon effect queues its fish for when the effect would have ended.
    layer_->Clear();
    layer_->StartSummon(4, 88, 4, table::kAcross, FishData::kNoMirror, 0, 0, INT32_MAX, -1, {640, 367});
    ASSERT_EQ(layer_->GetSpawnQueue().size(), 1u);
    // The queued delay must stay at INT32_MAX rather than wrap to a negative, overdue value.
    EXPECT_EQ(layer_->GetSpawnQueue().front().delay, INT32_MAX);
}

} // namespace
