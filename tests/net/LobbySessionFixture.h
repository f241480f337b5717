/*
 * Fixture for GameIpcSession tests. Lobby frames built with lobbywire go straight into
 * HandlePacket. Anything the session would send back lands in RecordingLobbySession::sent, while
 * SessionEventLog records its signals. EnterRoom brings the session to a known room and seat
 * before a test begins.
 */
#pragma once
#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "net/GameIpcSession.h"
#include "tools/lobby/LobbyWire.h"
#include "tools/lobby/SessionEventLog.h"

#include <gtest/gtest.h>

#include <vector>

// A session whose requests are kept instead of sent.
class RecordingLobbySession : public GameIpcSession {
public:
    std::vector<ClientPacket> sent;

protected:
    void SendToLobby(ClientPacket& p) override { sent.push_back(p); }
};

struct LobbySessionFixture : ::testing::Test {
    static constexpr uint32_t kSelf = 1001;
    RecordingLobbySession session;
    // Declared after session so it is built from an already constructed session, because members
    // initialise in declaration order.
    SessionEventLog events{session};

    void Feed(uint16_t main, uint16_t sub, const std::string& body)
    {
        ClientPacket p = lobbywire::Packet(main, sub, body);
        session.HandlePacket(p);
    }
    // Room messages reach the session inside a main 1, sub 2 frame, wrapped by lobbywire::Relay
    // with 101 and the room sub-id.
    void FeedRoom(uint16_t sub, const std::string& body) { Feed(1, 2, lobbywire::Relay(101, sub, body)); }
    void FeedUser(uint32_t id, const std::vector<std::pair<uint16_t, std::string>>& pairs)
    {
        Feed(3, 1, lobbywire::UserRecord(id, pairs));
    }
    // A room of six chairs with table 0, the own user seated on chair `chair`.
    void EnterRoom(uint16_t type = 1, int chair = 0)
    {
        lobbywire::RoomRecord r;
        r.selfId = kSelf;
        r.table = 0;
        r.roomId = 12;
        r.roomType = type;
        r.name = "room";
        Feed(2, 1, r.Body());
        // A negative chair skips feeding the own user's record entirely.
        if (chair >= 0)
            FeedUser(kSelf, {{100, "0"}, {101, std::to_string(chair)}, {103, "5"}});
        // The events produced by setup are taken here and discarded, so later checks look only at
        // what the test itself causes.
        events.Take();
    }
    GameRoom* Room() { return session.GetRoom(); }
    GameUser* Self() { return session.GetSelfUser(); }
};
