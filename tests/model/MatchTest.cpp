/*
 * Tests the match model held by a GameRoom. A Match owns its instances, and each MatchInstance
 * links users to teams and score objects and keeps clocks and counts. The fixture builds a Match
 * from a Definition and gives it to the room, keeping only a raw pointer that stays valid until
 * the next SetMatch. Records built by MaskRecord feed the Read methods of MatchObject and
 * MatchGameTeam. The later tests check that resetting an instance, dropping the match or removing
 * a user clears the links between users and match objects.
 */
#include "model/GameRoom.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "model/MatchGameTeam.h"
#include "model/MatchInstance.h"
#include "model/MatchObject.h"
#include "base/ByteArchive.h"

#include <gtest/gtest.h>

namespace {
struct MatchFixture : ::testing::Test {
    GameRoom room{1};
    Match* match = nullptr;

    void MakeMatch(uint32_t type, uint8_t teamMode, uint16_t instances = 3, uint16_t stages = 2)
    {
        Match::Definition d;
        d.id = 9;
        d.matchType = type;
        d.teamMode = teamMode;
        d.matchingStageCount = stages;
        auto m = std::make_unique<Match>(d, &room);
        m->SetInstanceCount(instances);
        match = m.get();
        room.SetMatch(std::move(m));
    }
    GameUser* Add(uint32_t id) { return room.AddUser(std::make_unique<GameUser>(id, &room)); }
};

// One field of a field-mask record: number, size, value bytes.
struct Field {
    uint32_t number;
    std::string bytes;
};

// Layout: a 16-bit word count; then four mask bytes per word, with bit n%8 of byte n/8 set for
// field n; then each field as a 16-bit size and its bytes, in list order. Field 40 falls in byte
// 5, so its record needs two words. With one word only fields 0 to 31 fit.
ClientPacket MaskRecord(const std::vector<Field>& fields, uint16_t words = 1)
{
    ClientPacket p;
    ByteArchive ar(p);
    std::vector<uint8_t> mask(size_t(words) * 4, 0);
    for (const auto& f : fields)
        mask[f.number / 8] |= uint8_t(1u << (f.number % 8));
    ar.WriteU16(words);
    ar.WriteBytes(mask.data(), mask.size());
    for (const auto& f : fields) {
        ar.WriteU16(static_cast<uint32_t>(f.bytes.size()));
        ar.WriteBytes(f.bytes.data(), f.bytes.size());
    }
    return p;
}

// Little-endian byte strings, lowest byte first, for 32-bit and 16-bit field values.
std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string U16(uint32_t v) { return std::string{char(v), char(v >> 8)}; }
} // namespace

TEST_F(MatchFixture, ScoreRecordSkipsUnknownFields)
{
    MakeMatch(4, 0);
    MatchObject o(77, match->GetInstance(0));
    // Field 0 is a string stored as a 32-bit length followed by its characters. MatchObject does
    // not know fields 12 and 20, so it skips them by their sizes, and that is why no bytes are
    // left afterwards.
    ClientPacket p = MaskRecord({{0, U32(3) + "abc"},
                                 {1, U32(500)},
                                 {5, U16(2)},
                                 {8, U32(uint32_t(-9))},
                                 {12, "xxxxxx"},
                                 {20, U32(1)}});
    ByteArchive ar(p);
    o.Read(ar);
    EXPECT_EQ(p.Remaining(), 0u);
    EXPECT_EQ(o.GetName(), "abc");
    EXPECT_EQ(o.GetValue1(), 500);
    EXPECT_EQ(o.GetPayChallengeUsed(), 2);
    // The value of field 8 lands in round score 2 and is read as signed, so uint32_t(-9) comes
    // back as -9.
    EXPECT_EQ(o.GetRoundScore(2), -9);
    EXPECT_EQ(o.GetRoundScore(3), 0);
    EXPECT_TRUE(o.IsChanged(0));
    EXPECT_FALSE(o.IsChanged(2));
    EXPECT_TRUE(o.IsChanged(8));

    MatchGameTeam t(5, match->GetInstance(0));
    ClientPacket q = MaskRecord({{1, U16(7)}, {3, U32(2) + "tm"}, {4, U32(11)}, {40, "zz"}}, 2);
    ByteArchive qa(q);
    t.Read(qa);
    EXPECT_EQ(t.GetValue2(), 7);
    EXPECT_EQ(t.GetName(), "tm");
    EXPECT_EQ(t.GetValue4(), 11u);
    EXPECT_EQ(q.Remaining(), 0u);

    // A skipped field longer than what is left is a short record.
    ClientPacket cut = MaskRecord({{12, "xxxxxx"}});
    // Dropping two bytes leaves only four of the six bytes that field 12 claims.
    cut.SetPayload(cut.GetPayload().substr(0, cut.Size() - 2));
    ByteArchive ca(cut);
    EXPECT_THROW(o.Read(ca), ByteArchiveException);
}

TEST_F(MatchFixture, MatchingUserCount)
{
    MakeMatch(1, 0);
    MatchInstance* inst = match->GetInstance(0);
    for (uint32_t id = 1; id <= 5; ++id) {
        GameUser* u = Add(id);
        if (id <= 2)
            u->SetMatchFlags(MatchInstance::kMatchFlagCounted);
        inst->AddUser(u);
    }
    EXPECT_EQ(inst->GetMatcherCount(), 5u);
    // Two of the five users carry kMatchFlagCounted, so the matching count is the three without
    // it.
    EXPECT_EQ(inst->GetMatchingUserCount(), 3u);
    // A nonzero value replaces the count worked out from the users.
    inst->SetMatchingUserCount(40);
    EXPECT_EQ(inst->GetMatchingUserCount(), 40u);
    EXPECT_TRUE(inst->TestFlag(1));
    EXPECT_FALSE(inst->TestFlag(2));
    // With the value back at 0, the count comes from the users again. After user 1 leaves, four
    // users remain and one is flagged, which gives 3.
    inst->SetMatchingUserCount(0);
    room.RemoveUser(1); // a flagged user leaves with its count
    EXPECT_EQ(inst->GetMatchingUserCount(), 3u);
}

TEST_F(MatchFixture, Clocks)
{
    MakeMatch(1, 0);
    MatchInstance* inst = match->GetInstance(1);
    // The room clock is fixed at 1000. Times 900 to 1200 give 200 seconds left and 100 elapsed. A
    // start after the end, 1100 to 900, reads 0 for both. Under status 2 only the matching-stage
    // remainder drops to 0.
    room.SetTimeOverride(1000);
    struct Case {
        uint32_t status;
        int64_t begin, end;
        uint32_t stageRemain, matchingRemain;
        int64_t elapsed;
    } cases[] = {
        {3, 900, 1200, 200, 200, 100},
        {3, 1100, 900, 0, 0, 0},
        {2, 900, 1200, 200, 0, 100},
    };
    for (const auto& c : cases) {
        inst->SetStatus(c.status);
        inst->SetMatchStageTimes(c.begin, c.end);
        inst->SetMatchingStageTimes(c.begin, c.end);
        EXPECT_EQ(inst->GetMatchStageRemainSeconds(), c.stageRemain);
        EXPECT_EQ(inst->GetMatchingStageRemainSeconds(), c.matchingRemain);
        EXPECT_EQ(inst->GetMatchStageElapseSeconds(), c.elapsed);
        EXPECT_EQ(inst->GetMatchingStageElapseSeconds(), c.elapsed);
    }
}

TEST_F(MatchFixture, PrepareInstanceFollowsStages)
{
    struct Case {
        uint32_t type;
        uint32_t stage;
        bool prepares;
    } cases[] = {
        {1, 1, true}, {1, 2, true}, {1, 3, false}, {4, 3, true}, {4, 4, false}, {4, 1, true},
    };
    for (const auto& c : cases) {
        // Type 1 prepares in stages 1 and 2 but not 3. Type 4 prepares in stages 1 and 3 but not
        // 4.
        MakeMatch(c.type, 0);
        MatchInstance* inst = match->GetInstance(1);
        inst->SetStatus(c.stage);
        EXPECT_EQ(match->GetPrepareInstance(), c.prepares ? inst : nullptr) << c.type << "/" << c.stage;
        inst->SetStatus(0x100 | c.stage); // same stage byte: no move
        EXPECT_EQ(match->GetPrepareInstance(), c.prepares ? inst : nullptr);
        inst->SetStatus(0);
        EXPECT_EQ(match->GetPrepareInstance(), nullptr);
        // The match is dropped so that the next case starts with new instances.
        room.SetMatch(nullptr);
    }
    MakeMatch(2, 0);
    // Type 2 returns instance 0 whatever its status, as status 5 shows.
    EXPECT_EQ(match->GetPrepareInstance(), match->GetInstance(0));
    match->GetInstance(0)->SetStatus(5);
    EXPECT_EQ(match->GetPrepareInstance(), match->GetInstance(0));
    EXPECT_EQ(match->GetInstance(3), nullptr);
    // Two matching stages give indices 0 and 1, so index 2 is out of range, just as instance 3 is
    // when there are three instances.
    EXPECT_EQ(match->GetMatchingStage(2), nullptr);
    ASSERT_NE(match->GetMatchingStage(1), nullptr);
}

TEST_F(MatchFixture, TeamsAndScoreRecordsLinkAndUnlink)
{
    MakeMatch(4, 2);
    MatchInstance* inst = match->GetInstance(0);
    MatchGameTeam* team = inst->AddTeam(std::make_unique<MatchGameTeam>(8, inst));
    GameUser* u = Add(1);
    // Key 121 gives the user team id 8, and in this team-mode match AddUser attaches the user to
    // the team with that id.
    u->ApplyRecordValue(121, "8");
    inst->AddUser(u);
    EXPECT_EQ(u->GetMatchTeam(), team);
    EXPECT_EQ(team->GetMembers().size(), 1u);
    EXPECT_EQ(u->GetMatchInstance(), inst);
    inst->AddUser(u); // already in: nothing
    EXPECT_EQ(inst->GetMatcherCount(), 1u);
    EXPECT_TRUE(inst->RemoveTeam(team));
    EXPECT_EQ(u->GetMatchTeam(), nullptr);
    EXPECT_FALSE(inst->RemoveTeam(team));

    room.SetMatch(nullptr);
    EXPECT_EQ(u->GetMatchInstance(), nullptr);
    EXPECT_EQ(u->GetLastMatchInstance(), nullptr);

    MakeMatch(4, 0);
    inst = match->GetInstance(0);
    MatchObject* o = inst->AddObject(std::make_unique<MatchObject>(1, inst));
    inst->AddUser(u);
    // On AddUser, the object with id 1 is paired with user 1.
    EXPECT_EQ(u->GetMatchObject(), o);
    EXPECT_EQ(o->GetUser(), u);
    inst->SetStatus(3);
    inst->SetMatchingStageIndex(1);
    // Reset keeps the match status, sets the matching stage index to 255, drops the score objects
    // and detaches users. The instance stays recorded as each detached user's last instance.
    inst->Reset();
    EXPECT_EQ(inst->GetMatchStatus(), 3u);
    EXPECT_EQ(inst->GetMatchingStageIndex(), 255);
    EXPECT_EQ(inst->GetMatchObjectCount(), 0u);
    EXPECT_EQ(u->GetMatchObject(), nullptr);
    EXPECT_EQ(u->GetMatchInstance(), nullptr);
    EXPECT_EQ(u->GetLastMatchInstance(), inst);

    // A user deleted while in an instance leaves no link behind.
    o = inst->AddObject(std::make_unique<MatchObject>(1, inst));
    inst->AddUser(u);
    room.RemoveUser(1);
    EXPECT_EQ(o->GetUser(), nullptr);
    EXPECT_EQ(inst->GetMatcherCount(), 0u);
}
