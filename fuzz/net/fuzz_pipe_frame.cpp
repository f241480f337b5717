// The pipe link's frame reader over arbitrary bytes, fed in arbitrary pieces.
#include "net/PipeFrame.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte sets the piece size, so frames also arrive split.
    const size_t piece = 1 + data[0] % 64;
    data += 1;
    size -= 1;

    PipeFrameReader reader;
    size_t frames = 0, bodyBytes = 0;
    for (size_t at = 0; at < size; at += piece) {
        size_t n = size - at < piece ? size - at : piece;
        bool ok = reader.Feed(data + at, n, [&](std::unique_ptr<ClientPacket> p) {
            ++frames;
            bodyBytes += p->Size();
        });
        if (!ok)
            break;
    }
    // A frame is at least both headers and the trailer's length field besides
    // its body, and nothing past the input is held.
    constexpr size_t kSmallestParts = PipeFrame::kFrameHeaderLength + PipeFrame::kPacketHeaderLength + 2;
    if (frames * kSmallestParts + bodyBytes > size || reader.Pending() > size)
        std::abort();

    // The same bytes in one go must give the same count of frames.
    size_t used = 0, whole = 0, pos = 0;
    for (;;) {
        std::unique_ptr<ClientPacket> out;
        std::string error;
        auto r = PipeFrame::ParseOne(data + pos, size - pos, used, out, error);
        if (r != PipeFrame::Parse::Frame)
            break;
        ++whole;
        pos += used;
    }
    if (whole != frames)
        std::abort();
    return 0;
}
