// Arbitrary lobby messages through the lobby session's dispatch, with the
// room model checked for consistency after every message.
#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "model/MatchInstance.h"
#include "base/ByteArchive.h"
#include "net/GameIpcSession.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
class FuzzSession : public GameIpcSession {
protected:
    void SendToLobby(ClientPacket& p) override { sentBytes += p.Size(); }

public:
    size_t sentBytes = 0;
};

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Every link between users, tables and instances points both ways.
void CheckModel(const GameIpcSession& s)
{
    const GameRoom* room = s.GetRoom();
    if (!room)
        return;
    for (size_t n = 0; n < room->GetTableSlotCount(); ++n) {
        const GameTable* t = room->GetTable(static_cast<uint32_t>(n));
        if (!t)
            continue;
        for (uint32_t c = 0; c < t->GetChairCount(); ++c)
            if (const GameUser* u = t->GetChairUser(c))
                Check(u->GetTable() == t && u->GetChairId() == c && room->FindUser(u->GetId()) == u);
        for (const GameUser* u : t->GetWatchers())
            Check(u->GetTable() == t && room->FindUser(u->GetId()) == u);
    }
    for (const auto& [id, u] : room->GetUsers()) {
        if (const GameTable* t = u->GetTable())
            Check(t->GetChairUser(u->GetChairId()) == u.get() || t->GetWatchers().count(u.get()));
        if (MatchInstance* inst = u->GetMatchInstance()) {
            bool listed = false;
            for (const GameUser* m : inst->GetUsers())
                listed |= m == u.get();
            Check(listed);
        }
    }
}

void Feed(GameIpcSession& s, uint16_t main, uint16_t sub, const std::string& body)
{
    ClientPacket p(0, main, sub);
    p.SetPayload(body);
    s.HandlePacket(p);
}
} // namespace

// Input: one byte of room type, then messages of [u16 main][u16 sub][u16 length][bytes].
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzSession s;
    // A room of six-chair tables first, so that user and room messages have a model to change.
    ClientPacket room(0, GameIpcSession::kMainRoom, GameIpcSession::kSubRoomRecord);
    {
        ByteArchive ar(room);
        ar.WriteU32(1).WriteU32(0).WriteU16(0).WriteU16(1).WriteU16(data[0] & 7).WriteU32(6);
        std::string filler(30 + 292, '\0');
        ar.WriteBytes(filler.data(), filler.size());
        ar.WriteU32(0).WriteU32(258).WriteU32(257).WriteU32(9).WriteU8(1);
    }
    s.HandlePacket(room);
    size_t pos = 1;
    while (size - pos >= 6) {
        const uint16_t main = uint16_t(data[pos] | data[pos + 1] << 8);
        const uint16_t sub = uint16_t(data[pos + 2] | data[pos + 3] << 8);
        size_t len = size_t(data[pos + 4] | data[pos + 5] << 8);
        pos += 6;
        len = std::min(len, size - pos);
        Feed(s, main, sub, std::string(reinterpret_cast<const char*>(data + pos), len));
        pos += len;
        CheckModel(s);
    }
    // The requests that read the model must cope with whatever it became.
    s.SendChat("x", 0, 0xFFFFFF);
    s.SendBankWithdraw("pw", 1, 1);
    return 0;
}
