// The window-message link's receive path over arbitrary datagrams: each is
// u16 length then that many bytes (sender id, dwData, frame).
#include "net/CopyDataClient.h"
#include "net/IpcClientSession.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IpcClientSession session;
    CopyDataClient client(&session);
    size_t at = 0;
    while (at + 2 <= size) {
        size_t n = data[at] | data[at + 1] << 8;
        at += 2;
        if (n > size - at)
            n = size - at;
        const uint8_t* d = data + at;
        at += n;
        if (n < 8)
            continue;
        uint32_t sender = d[0] | d[1] << 8 | d[2] << 16 | static_cast<uint32_t>(d[3]) << 24;
        uint32_t dwData = d[4] | d[5] << 8 | d[6] << 16 | static_cast<uint32_t>(d[7]) << 24;
        client.OnCopyData(sender, dwData, d + 8, n - 8);
        client.DrainReceiveQueue();
    }
    ClientPacket* p = nullptr;
    while (session.TryPopPacket(p)) {
        // A body can never be longer than the frame that brought it.
        if (p->Size() > CopyDataClient::kMaxBody)
            std::abort();
        delete p;
    }
    session.ProcessEvents();
    return 0;
}
