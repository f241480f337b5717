#pragma once

class ClientPacket;
class TcpConnection;

// Frames a packet as the pipe link does, scrambles its packet part with the
// connection's scrambler, puts the check value in the trailer and queues the
// frame on the connection.
class TcpPacketSender {
public:
    // 0 queued; -1 connection not open or not connected, or compression
    // failed; -2 body too long.
    int Send(ClientPacket& packet, TcpConnection& connection);
};
