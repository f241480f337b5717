/*
 * Builds, scrambles and queues one frame on a TcpConnection, reaching its locked state as a friend
 * class.
 */
#include "net/TcpPacketSender.h"

#include "base/ClientPacket.h"
#include "net/PipeFrame.h"
#include "net/TcpConnection.h"

int TcpPacketSender::Send(ClientPacket& packet, TcpConnection& connection)
{
    if (!connection.IsOpen() || connection.GetState() != TcpConnection::kConnected)
        return -1;
    std::string body;
    if (!PipeFrame::EncodeBody(packet, body))
        return -1;
    if (body.size() > PipeFrame::kMaxBody)
        return -2;
    std::vector<uint8_t> frame;
    PipeFrame::Build(packet, body, frame);

    // Encoding ran without the lock. The state is checked again here because another thread may
    // have closed the link in between.
    std::lock_guard<std::mutex> lock(connection.writeMutex_);
    if (!connection.open_ || connection.GetState() != TcpConnection::kConnected)
        return -1;
    // Scrambled under the lock, so frames go out in the order the scrambler saw them.
    uint32_t check = connection.scrambler_.Scramble(frame.data() + PipeFrame::kPacketOffset,
                                                    PipeFrame::kPacketHeaderLength + body.size());
    // The scrambled part is the packet header plus the body, and the check goes into the last 4
    // bytes of the trailer. For a 10-byte body, bytes 16..41 are scrambled and the check is
    // written at 46..49.
    uint8_t* c = frame.data() + PipeFrame::CheckOffset(body.size());
    for (int i = 0; i < 4; ++i)
        c[i] = static_cast<uint8_t>(check >> (8 * i));
    connection.Enqueue(std::move(frame));
    return 0;
}
