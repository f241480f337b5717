// Arbitrary fish-game and table messages through the client: the first byte
// picks the channel, the next two the sub id, the rest is the body. The client
// sits on a session whose own user is seated, so user lookups run too.
#include "model/GameRoom.h"
#include "model/GameUser.h"
#include "base/ByteArchive.h"
#include "net/GameClient.h"
#include "net/GameIpcSession.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
constexpr uint32_t kSelf = 100;

GameIpcSession& Session()
{
    static GameIpcSession session;
    static bool ready = false;
    if (!ready) {
        ready = true;
        ClientPacket room(0, GameIpcSession::kMainRoom, GameIpcSession::kSubRoomRecord);
        ByteArchive ar(room);
        ar.WriteU32(kSelf).WriteU32(0).WriteU16(0).WriteU16(1).WriteU16(0).WriteU32(6);
        const std::string zeros(30 + 292, '\0');
        ar.WriteBytes(zeros.data(), zeros.size()).WriteU32(0);
        session.HandlePacket(room);
        GameRoom* r = session.GetRoom();
        session.GetSelfUser()->SitDown(0, 2);
        for (uint32_t id = 1; id <= 3; ++id)
            r->AddUser(std::make_unique<GameUser>(id, r))->SitDown(0, static_cast<uint16_t>(id - 1 + 3));
    }
    return session;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static GameClient client(Session());
    const bool table = data[0] & 1;
    const uint16_t sub = static_cast<uint16_t>(data[1] | (data[2] << 8));
    ClientPacket p(0, table ? GameFrame::kTableMainId : GameFrame::kGameMainId, sub);
    p.Write(data + 3, size - 3);
    try {
        if (table)
            client.DispatchTableMessage(p);
        else
            client.OnGameMessage(p);
    } catch (const ByteArchiveException&) {
        // A short message: the session's pump logs and drops it.
    }
    // Requests built from whatever state the messages left.
    client.SendCannonMultiple(static_cast<uint16_t>(sub % 30));
    client.SendHitFish(1, 2, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 0, {}, {9});
    (void)client.GetUsableMultipleIndex();
    return 0;
}
