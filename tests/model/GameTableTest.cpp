/*
 * Tests a GameRoom with its tables and users. Tables appear only when asked for, and seating moves
 * a user between chairs and the watcher list. Removing a user, rebuilding the tables or replacing
 * a user under its id must leave no chair pointing at a user that is gone. The fixture room owns
 * every user added through Add, which returns a raw pointer that lasts as long as the room keeps
 * that user.
 */
#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/GameUser.h"

#include <gtest/gtest.h>

namespace {
struct RoomFixture : ::testing::Test {
    GameRoom room{7};
    RoomFixture() { room.SetTables(0, 6); }
    GameUser* Add(uint32_t id) { return room.AddUser(std::make_unique<GameUser>(id, &room)); }
};
} // namespace

TEST_F(RoomFixture, TablesAreCreatedOnDemand)
{
    // 0xFFFF is the table id a user reports when at no table; asking for it creates nothing and
    // leaves the slot list empty.
    EXPECT_EQ(room.GetOrCreateTable(0xFFFF), nullptr);
    EXPECT_EQ(room.GetTableSlotCount(), 0u);
    GameTable* t = room.GetOrCreateTable(3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetId(), 3);
    EXPECT_EQ(t->GetChairCount(), 6);
    EXPECT_EQ(t->GetMinRound(), 1);
    EXPECT_EQ(t->GetGameTimes(), 1);
    // Creating id 3 grows the slot list to four entries, 0 through 3, while slots 0 to 2 stay
    // empty.
    EXPECT_EQ(room.GetTableSlotCount(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(room.GetTable(i), nullptr);
    EXPECT_EQ(room.GetOrCreateTable(3), t);
    // With six chairs the valid chair ids are 0 to 5, so chair 6 reads as empty.
    EXPECT_EQ(t->GetChairUser(6), nullptr);
}

TEST_F(RoomFixture, SeatingAnOccupiedChairFreesTheOccupant)
{
    room.GetOrCreateTable(1);
    GameUser* a = Add(1);
    GameUser* b = Add(2);
    a->SitDown(1, 2);
    EXPECT_TRUE(a->InSit());
    EXPECT_EQ(room.GetTable(1)->GetChairUser(2), a);
    // b takes chair 2 from a, which goes back to free with no table and chair 0xFFFF; its last
    // status remembers that it had been sitting.
    b->SitDown(1, 2);
    EXPECT_EQ(room.GetTable(1)->GetChairUser(2), b);
    EXPECT_TRUE(a->InFree());
    EXPECT_EQ(a->GetChairId(), 0xFFFF);
    EXPECT_EQ(a->GetTable(), nullptr);
    EXPECT_EQ(a->GetLastStatus(), GameUser::kSit);
}

TEST_F(RoomFixture, SitDownOnTheSameSeat)
{
    room.GetOrCreateTable(0);
    GameUser* a = Add(1);
    a->SitDown(0, 1);
    a->SetStatus(GameUser::kPlay);
    a->SitDown(0, 1); // seated there already: nothing changes
    EXPECT_TRUE(a->InPlay());
    // The repeated sit changed nothing, so no last table was recorded. w below does record table 0
    // and chair 3 when it moves from watching to a chair.
    EXPECT_EQ(a->GetLastTableId(), 0xFFFF);

    GameUser* w = Add(2);
    w->Watch(0, 3);
    EXPECT_TRUE(w->InLookon());
    EXPECT_EQ(room.GetTable(0)->FindUser(2), w);
    w->SitDown(0, 3); // watching there: now seated
    EXPECT_TRUE(w->InSit());
    EXPECT_EQ(room.GetTable(0)->GetChairUser(3), w);
    EXPECT_TRUE(room.GetTable(0)->GetWatchers().empty());
    EXPECT_EQ(w->GetLastTableId(), 0);
    EXPECT_EQ(w->GetLastChairId(), 3);
}

TEST_F(RoomFixture, NoLinkOutlivesAUserOrATable)
{
    room.GetOrCreateTable(0);
    room.GetOrCreateTable(1);
    GameUser* a = Add(1);
    a->SitDown(0, 0);
    // The lobby may leave a user at a table with a free status word.
    a->SetStatus(0);
    // The move to table 1 must still clear chair 0 of table 0, even though the status word says
    // free.
    a->SitDown(1, 4);
    EXPECT_EQ(room.GetTable(0)->GetChairUser(0), nullptr);
    EXPECT_EQ(room.GetTable(1)->GetChairUser(4), a);
    a->SetStatus(0);
    // RemoveUser returns true only the first time; after that the id is unknown.
    EXPECT_TRUE(room.RemoveUser(1));
    EXPECT_EQ(room.GetTable(1)->GetChairUser(4), nullptr);
    EXPECT_FALSE(room.RemoveUser(1));

    GameUser* b = Add(2);
    GameUser* c = Add(3);
    b->SitDown(1, 0);
    c->Watch(1, 0);
    // Rebuilding the tables drops both the seated b and the watching c from table 1.
    room.SetTables(2, 6); // old tables go; their users become free
    EXPECT_EQ(b->GetTable(), nullptr);
    EXPECT_EQ(c->GetTable(), nullptr);
    EXPECT_TRUE(b->InFree());
    EXPECT_TRUE(c->InFree());
    // Replacing a user under its id unlinks the old one.
    b->SitDown(0, 1);
    room.AddUser(std::make_unique<GameUser>(2, &room));
    EXPECT_EQ(room.GetTable(0)->GetChairUser(1), nullptr);
}

TEST_F(RoomFixture, FindUserByTexts)
{
    GameUser* a = Add(10);
    GameUser* b = Add(4);
    // Key 2 sets the name that FindUser(string) searches. Both users share it, and the one with
    // the lower id, 4, is returned.
    a->ApplyRecordValue(2, "same");
    b->ApplyRecordValue(2, "same");
    a->ApplyRecordValue(4, "nick");
    EXPECT_EQ(room.FindUser(std::string("same")), b); // user-id order
    // An empty name or a null pointer matches no user, not even a user whose name is empty.
    EXPECT_EQ(room.FindUser(std::string()), nullptr);
    EXPECT_EQ(room.FindUser(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(room.FindUserByNickname("nick"), a);
    EXPECT_EQ(room.FindUserByNickname(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(room.FindUser(10u), a);
    EXPECT_EQ(room.FindUser(11u), nullptr);
}

TEST_F(RoomFixture, RoomRulesAndLock)
{
    // 0x5000 contains the 0x4000 bit, so that rule holds. 0x4001 also needs the 0x0001 bit, which
    // is not set.
    room.SetRoomRule(0x5000);
    EXPECT_TRUE(room.HasRoomRule(0x4000));
    EXPECT_FALSE(room.HasRoomRule(0x4001));
    GameTable* t = room.GetOrCreateTable(0);
    t->SetLocked(true);
    EXPECT_TRUE(t->IsLocked());
    t->SetLocked(false);
    EXPECT_FALSE(t->IsLocked());
    // The previous status keeps the locked flag from before the unlock.
    EXPECT_EQ(t->GetPreviousStatus(), GameTable::kFlagLocked);
}
