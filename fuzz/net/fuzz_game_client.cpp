// Arbitrary fish-game and table messages through the client: the first byte
// picks the channel, the next two the sub id, the rest is the body.
#include "net/ByteArchive.h"
#include "net/GameClient.h"

#include <cstddef>
#include <cstdint>

namespace {
struct NullLink : GameFrameLink {
    void SendGameMessage(ClientPacket&) override {}
    void SendExitGame() override {}
    void SendGameOption(const ClientPacket*, uint8_t) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static NullLink link;
    static GameClient client(link, nullptr);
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
