/*
 * Tests the TCP send path, first the scrambler alone and then TcpPacketSender writing frames into
 * a real loopback connection. Loopback connects a client socket to an acceptor on a system-chosen
 * port. It wraps the client in a TcpConnection that posts events to a queue, and keeps the
 * accepted socket so frames can be read back. Run starts an I/O thread; without it, queued frames
 * are never written, and the refusal and overflow tests depend on that. Frames read back show a
 * plain 16-byte frame header, a scrambled packet part, and a trailing check value equal to what
 * Unscramble returns.
 */
#include "base/ClientPacket.h"
#include "net/PipeFrame.h"
#include "net/TcpConnection.h"
#include "net/TcpPacketSender.h"
#include "net/TcpScrambler.h"

#include <boost/asio/read.hpp>

#include <gtest/gtest.h>

#include <thread>

namespace {

using boost::asio::ip::tcp;

// A loopback pair: the sender's connection and the socket we read it from.
struct Loopback {
    boost::asio::io_context io;
    tcp::socket peer{io};
    std::shared_ptr<TcpConnection> connection;
    TcpConnection::EventQueue events;
    std::thread runner;

    Loopback()
    {
        // Port 0 lets the system pick a free port. The connect completes against the listen
        // backlog before accept runs, so both can run on this thread.
        tcp::acceptor acceptor(io, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
        tcp::socket client(io);
        client.connect(acceptor.local_endpoint());
        acceptor.accept(peer);
        connection = std::make_shared<TcpConnection>(std::move(client), &events);
    }
    void Run()
    {
        // The work guard keeps io.run from returning while no handler is queued; the lambda's copy
        // keeps it alive until the thread ends.
        auto work = std::make_shared<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>(
            io.get_executor());
        runner = std::thread([this, work] { io.run(); });
    }
    ~Loopback()
    {
        // The loop is stopped first so the join can return, and any events left in the queue are
        // then drained and deleted.
        io.stop();
        if (runner.joinable())
            runner.join();
        EventFree();
    }
    int Disconnects()
    {
        int n = 0;
        IpcClientSession::IpcEvent* e;
        // Each popped event is owned here and deleted after its kind is counted.
        while (events.TryPop(e)) {
            n += e->kind == IpcClientSession::IpcEvent::kDisconnected;
            delete e;
        }
        return n;
    }
    void EventFree() { Disconnects(); }
    std::vector<uint8_t> ReadFrame()
    {
        // Reads the frame header, takes the total length from bytes 12-13, then reads the rest
        // from byte 16 on.
        std::vector<uint8_t> f(PipeFrame::kFrameHeaderLength);
        boost::asio::read(peer, boost::asio::buffer(f));
        size_t total = f[12] | f[13] << 8;
        f.resize(total);
        boost::asio::read(peer, boost::asio::buffer(f.data() + 16, total - 16));
        return f;
    }
};

ClientPacket Packet(uint16_t sub, const std::string& body)
{
    ClientPacket p(0, 1005, sub);
    p.Write(body.data(), body.size());
    return p;
}

TEST(TcpScrambler, RoundTripsRaggedLengthsAcrossFrames)
{
    TcpScrambler sender, receiver;
    // Uses lengths around 16, below it and one longer. The same scrambler pair is kept across all
    // of them, so state carried between calls must stay in step on both ends.
    for (size_t n : {16u, 17u, 18u, 19u, 20u, 1u, 3u, 200u}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> data(n);
        uint32_t sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += data[i] = static_cast<uint8_t>(i * 37 + n);
        auto scrambled = data;
        // Both calls return the byte sum of the plain data.
        EXPECT_EQ(sender.Scramble(scrambled.data(), n), sum);
        EXPECT_NE(scrambled, data);
        EXPECT_EQ(receiver.Unscramble(scrambled.data(), n), sum);
        EXPECT_EQ(scrambled, data);
        EXPECT_EQ(receiver.GetKey(), sender.GetKey());
        EXPECT_EQ(receiver.GetOffset(), sender.GetOffset());
    }
}

TEST(TcpPacketSender, FramesArriveScrambledWithTheirCheckValue)
{
    Loopback link;
    link.Run();
    TcpPacketSender sender;
    ClientPacket p = Packet(7, "abc");  // packet part of 19 bytes
    ASSERT_EQ(sender.Send(p, *link.connection), 0);
    ASSERT_EQ(sender.Send(p, *link.connection), 0);
    auto first = link.ReadFrame();
    auto second = link.ReadFrame();
    // The 43 bytes are 16 of frame header, a 19-byte packet part of 16 header bytes plus the
    // 3-byte body, and 8 after it.
    ASSERT_EQ(first.size(), 43u);
    EXPECT_NE(first, second);  // the scrambler state carried over
    TcpScrambler receiver;
    for (auto* f : {&first, &second}) {
        EXPECT_EQ(std::vector<uint8_t>(f->begin(), f->begin() + 16),
                  (std::vector<uint8_t>{0x10, 0, 0, 0, 0x0A, 0xFD, 0x0A, 0xFD, 0, 0, 0, 0, 43, 0, 19, 0}));
        // Unscramble works in place on the packet part only, and the sum it returns is what the
        // sender stored little-endian in bytes 39 to 42.
        uint32_t check = receiver.Unscramble(f->data() + 16, 19);
        EXPECT_EQ(f->at(16), 16);
        EXPECT_EQ(f->at(24) | f->at(25) << 8, 1005);
        EXPECT_EQ(f->at(26), 7);
        EXPECT_EQ(f->at(28), 3);
        EXPECT_EQ(std::string(f->begin() + 32, f->begin() + 35), "abc");
        EXPECT_EQ(f->at(35) | f->at(36) << 8, 8);
        uint32_t stored = f->at(39) | f->at(40) << 8 | f->at(41) << 16 | static_cast<uint32_t>(f->at(42)) << 24;
        EXPECT_EQ(stored, check);
    }
}

TEST(TcpPacketSender, RefusedSends)
{
    Loopback link;  // no I/O thread: queued frames stay queued
    TcpPacketSender sender;
    ClientPacket tooBig = Packet(1, std::string(PipeFrame::kMaxBody + 1, 'x'));
    // An oversized body returns -2.
    EXPECT_EQ(sender.Send(tooBig, *link.connection), -2);
    ClientPacket p = Packet(1, "x");
    ASSERT_EQ(sender.Send(p, *link.connection), 0);
    const size_t queued = link.connection->GetQueuedBytes();
    link.connection->BeginClose();
    EXPECT_EQ(link.connection->GetState(), TcpConnection::kClosing);
    // A closing connection returns -1, queues nothing more and posts no disconnect event.
    EXPECT_EQ(sender.Send(p, *link.connection), -1);
    EXPECT_EQ(link.connection->GetQueuedBytes(), queued);
    EXPECT_EQ(link.Disconnects(), 0);
}

TEST(TcpPacketSender, PeerThatStopsReadingIsDroppedOnce)
{
    Loopback link;  // nothing is written while the I/O thread is absent
    TcpPacketSender sender;
    ClientPacket p = Packet(2, std::string(PipeFrame::kMaxBody, 'y'));
    int sent = 0;
    while (sender.Send(p, *link.connection) == 0)
        ++sent;
    // With nothing draining the queue, sends succeed one past the number of largest frames that
    // fit in kMaxQueuedBytes, and the connection is then closed.
    EXPECT_EQ(sent, static_cast<int>(TcpConnection::kMaxQueuedBytes / PipeFrame::kMaxFrame) + 1);
    EXPECT_EQ(link.connection->GetState(), TcpConnection::kClosed);
    EXPECT_EQ(sender.Send(p, *link.connection), -1);
    // The overflow posts exactly one disconnect, and later sends are refused with -1 without
    // posting another.
    EXPECT_EQ(link.Disconnects(), 1);
}

} // namespace
