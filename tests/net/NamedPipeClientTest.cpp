/*
 * Exercises the game's named-pipe client against a PipeLobbyLink lobby end inside the test folder.
 * The fixture starts the lobby with callbacks that count connects and disconnects and store each
 * frame under a mutex, then starts an io thread for the client session. Tests send packets both
 * ways and check the frame-size limit, the order of frames under back-pressure, and how closing
 * and reconnecting behave. Malformed byte streams must end the link only after the whole frames
 * before them. The last test keeps a listening socket's queue full to show that the connect is
 * tried again.
 */
#include "LinkTestSupport.h"

#include "net/IoServiceThread.h"
#include "net/NamedPipeClient.h"
#include "net/PipeFrame.h"
#include "platform/LinkPaths.h"
#include "tools/lobby/PipeLobbyLink.h"

#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <random>

namespace {

// Encodes a packet the way the pipe carries it: the body is encoded first, then wrapped in the
// frame. Tests can then send raw streams or corrupt chosen bytes.
std::vector<uint8_t> Frame(uint16_t mainId, uint16_t subId, const std::string& body, int32_t tag = 0)
{
    ClientPacket p(tag, mainId, subId);
    p.Write(body.data(), body.size());
    std::string encoded;
    PipeFrame::EncodeBody(p, encoded);
    std::vector<uint8_t> f;
    PipeFrame::Build(p, encoded, f);
    return f;
}

// Stores v little-endian at byte `at`, low byte first; for example, 0xF001 writes 0x01 and then
// 0xF0.
void Put16(std::vector<uint8_t>& f, size_t at, uint16_t v)
{
    f[at] = static_cast<uint8_t>(v);
    f[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The lobby's end, recording what the game sends.
class PipeLinkTest : public LinkFolderTest {
protected:
    void SetUp() override
    {
        LinkFolderTest::SetUp();
        LobbyLink::Callbacks cb;
        cb.connected = [this] { ++lobbyConnects_; };
        cb.disconnected = [this] { ++lobbyDisconnects_; };
        // Runs on the lobby's thread, so received_ is only touched under mutex_. Tests read it
        // directly only after WaitFor has seen the count they need.
        cb.frame = [this](std::unique_ptr<ClientPacket> p) {
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back(std::move(p));
        };
        std::string error;
        ASSERT_TRUE(lobby_.Start(cb, error)) << error;
        io_.Start();
    }
    void TearDown() override
    {
        // Tears down in the reverse order of SetUp, the client first.
        session_.Close();
        io_.Stop();
        lobby_.Stop();
        LinkFolderTest::TearDown();
    }
    void ConnectClient()
    {
        // Connecting is done only when the session has pumped one event of kind 2 and the lobby
        // side also reports the link, so both ends are ready before a test sends.
        ASSERT_TRUE(session_.ConnectNamedPipe(io_.Context(), "lobby.pipe"));
        ASSERT_TRUE(session_.PumpUntil([&] { return session_.Count(2) == 1; }));
        ASSERT_TRUE(WaitFor([&] { return lobby_.IsConnected(); }));
    }
    size_t ReceivedCount()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_.size();
    }

    PipeLobbyLink lobby_{"lobby.pipe"};
    IoServiceThread io_;
    RecordingSession session_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<ClientPacket>> received_;
    std::atomic<int> lobbyConnects_{0};
    std::atomic<int> lobbyDisconnects_{0};
};

TEST_F(PipeLinkTest, PacketsBothWaysKeepTheirFields)
{
    ConnectClient();
    ClientPacket out(0, 1, 1);
    out.Write("\x64\x00\x07\x00hello", 9);
    // SendPacket returns 1 when the frame is taken for sending; the nine-byte payload must arrive
    // byte for byte.
    EXPECT_EQ(session_.SendPacket(out), 1);
    ASSERT_TRUE(WaitFor([&] { return ReceivedCount() == 1; }));
    EXPECT_EQ(received_[0]->GetMainId(), 1);
    EXPECT_EQ(received_[0]->GetSubId(), 1);
    EXPECT_EQ(received_[0]->GetPayload(), out.GetPayload());

    // A body of exactly kMaxBody still fits, and a negative tag survives the trip to the client.
    std::string big(PipeFrame::kMaxBody, 'x');
    ASSERT_TRUE(lobby_.SendRaw(Frame(2, 1, "room", -5)));
    ASSERT_TRUE(lobby_.SendRaw(Frame(4, 1, big)));
    ASSERT_TRUE(session_.PumpUntil([&] { return session_.packets.size() == 2; }));
    EXPECT_EQ(session_.packets[0]->GetTag(), -5);
    EXPECT_EQ(session_.packets[0]->GetMainId(), 2);
    EXPECT_EQ(session_.packets[0]->GetPayload(), "room");
    EXPECT_EQ(session_.packets[1]->GetPayload(), big);
    // Only the connect event is queued; receiving frames adds no events.
    EXPECT_TRUE(session_.events == std::vector<int>{2});
}

TEST_F(PipeLinkTest, SendRefusesBodiesBeyondTheFrameLimit)
{
    ConnectClient();
    ClientPacket fits(0, 1, 1), tooBig(0, 1, 2);
    std::string body(PipeFrame::kMaxBody, 'a');
    fits.Write(body.data(), body.size());
    body.push_back('a');
    tooBig.Write(body.data(), body.size());
    // One byte over kMaxBody is refused with -1 and nothing is sent, so the only frame the lobby
    // gets is the one that fits.
    EXPECT_EQ(session_.SendPacket(tooBig), -1);
    EXPECT_EQ(session_.SendPacket(fits), 1);
    ASSERT_TRUE(WaitFor([&] { return ReceivedCount() == 1; }));
    EXPECT_EQ(received_[0]->GetSubId(), 1);
    EXPECT_EQ(received_[0]->Size(), PipeFrame::kMaxBody);
}

TEST_F(PipeLinkTest, ManyLargeFramesArriveWholeAndInOrder)
{
    ConnectClient();
    // More than the socket buffers hold, so the asynchronous writer takes over.
    const int count = 120;
    // Each frame's subId is its index and its size is 20000+i, so the checks below catch both
    // reordering and truncation.
    for (int i = 0; i < count; ++i) {
        ClientPacket p(0, 1, static_cast<uint16_t>(i));
        std::string body(20000 + i, static_cast<char>(i));
        p.Write(body.data(), body.size());
        ASSERT_EQ(session_.SendPacket(p), 1);
    }
    ASSERT_TRUE(WaitFor([&] { return ReceivedCount() == count; }));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(received_[i]->GetSubId(), i);
        EXPECT_EQ(received_[i]->Size(), 20000u + i);
    }
}

TEST_F(PipeLinkTest, CloseWritesQueuedFramesFirstAndReportsNothing)
{
    ConnectClient();
    for (int i = 0; i < 40; ++i) {
        ClientPacket p(0, 4, 2);
        std::string body(50000, 'q');
        p.Write(body.data(), body.size());
        session_.SendPacket(p);
    }
    auto transport = session_.GetTransport();
    // Close comes with about 2 MB still queued. The 40 frames are written before the link ends, a
    // Send after Close returns 0, and the client gets no event of kind 3 for a close it asked for.
    transport->Close();
    ClientPacket late(0, 4, 3);
    EXPECT_EQ(transport->Send(late), 0);
    ASSERT_TRUE(WaitFor([&] { return lobbyDisconnects_ == 1; }));
    EXPECT_EQ(ReceivedCount(), 40u);
    session_.Pump();
    EXPECT_EQ(session_.Count(3), 0);
}

TEST_F(PipeLinkTest, ConnectWhileConnectedKeepsTheLink)
{
    ConnectClient();
    auto first = session_.GetTransport();
    // A second connect while linked returns false and leaves the same transport connected.
    EXPECT_FALSE(session_.ConnectNamedPipe(io_.Context(), "lobby.pipe"));
    EXPECT_EQ(session_.GetTransport(), first);
    EXPECT_TRUE(first->IsConnected());
}

TEST_F(PipeLinkTest, ConnectToMissingPipeFailsWithoutEvent)
{
    EXPECT_FALSE(session_.ConnectNamedPipe(io_.Context(), "nobody-here"));
    // Both an unknown name and an empty one fail at once and queue nothing.
    EXPECT_FALSE(session_.ConnectNamedPipe(io_.Context(), ""));
    session_.Pump();
    EXPECT_TRUE(session_.events.empty());
}

TEST_F(PipeLinkTest, SessionCloseFreesQueuedPacketsAndEvents)
{
    ConnectClient();
    ASSERT_TRUE(lobby_.SendRaw(Frame(2, 1, "a")));
    ASSERT_TRUE(lobby_.SendRaw(Frame(2, 1, "b")));
    session_.PushEvent(7);
    session_.PushEvent(3);
    // Close drops the two frames not yet pumped and both pushed events; the connect event already
    // pumped stays in events.
    session_.Close();
    session_.Pump();
    EXPECT_TRUE(session_.packets.empty());
    EXPECT_EQ(session_.Count(3), 0);
    // An unknown kind is taken and dropped.
    session_.PushEvent(7);
    session_.Pump();
    EXPECT_TRUE(session_.events == std::vector<int>{2});
}

// A malformed stream after two good frames: the good frames arrive, then the
// link reports one disconnect and nothing more.
struct Fault {
    const char* name;
    std::vector<uint8_t> bytes;
    // The peer goes away after sending (the fault alone does not end the link).
    bool peerCloses;
};

// Each fault starts from a copy of one good frame and changes the field its name gives, at a fixed
// offset. Cases whose bytes stop short of an error need the peer to close before the client can
// see the end.
std::vector<Fault> Faults()
{
    std::vector<Fault> faults;
    auto good = Frame(1, 2, "abc");
    auto f = good;
    Put16(f, 0, 15);
    faults.push_back({"header length 15", f, false});
    f = good;
    f[5] ^= 0xFF;
    faults.push_back({"bad magic", f, false});
    f = good;
    // 0xF001 is 61441, one past the limit the name gives; below, 0xF000 is exactly that limit,
    // paired with an inner length past it.
    Put16(f, 12, 0xF001);
    faults.push_back({"frame longer than 61440", f, false});
    f = good;
    Put16(f, 12, 20);
    faults.push_back({"frame shorter than its parts", f, false});
    f = good;
    Put16(f, 16 + 12, 4);
    faults.push_back({"body length beyond the frame", f, false});
    f = good;
    Put16(f, 16, 15);
    faults.push_back({"packet header length 15", f, false});
    f = good;
    Put16(f, 16 + 16 + 3, 7);
    faults.push_back({"trailer length 7", f, false});
    f = good;
    Put16(f, 14, 0xEF00);
    Put16(f, 12, 0xF000);
    faults.push_back({"inner length past the frame", f, true});
    f = good;
    // A truncated frame leaves the reader waiting for more bytes, so peerCloses is true: the end
    // of the stream is what ends the link.
    f.resize(good.size() / 2);
    faults.push_back({"peer vanishes mid-frame", f, true});
    f.assign(good.begin(), good.begin() + 1);
    faults.push_back({"peer vanishes inside the length", f, true});
    // A fixed seed makes the random bytes the same on each run.
    std::mt19937 gen(4);
    f.resize(300);
    for (auto& b : f)
        b = static_cast<uint8_t>(gen());
    faults.push_back({"random bytes", f, true});
    return faults;
}

TEST_F(PipeLinkTest, MalformedStreamsEndTheLinkAfterTheWholeFrames)
{
    auto faults = Faults();
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // The fixture is reused across faults, so the last case's packets and events are cleared
        // and a new connection is made each time.
        session_.events.clear();
        session_.packets.clear();
        ConnectClient();
        auto stream = Frame(3, 1, "first");
        auto second = Frame(3, 2, "");
        stream.insert(stream.end(), second.begin(), second.end());
        stream.insert(stream.end(), fault.bytes.begin(), fault.bytes.end());
        ASSERT_TRUE(lobby_.SendRaw(stream));
        if (fault.peerCloses)
            lobby_.CloseLink();
        // Waiting for one event of kind 3 also shows that the fault is reported once, after both
        // good frames were delivered.
        ASSERT_TRUE(session_.PumpUntil([&] { return session_.Count(3) == 1; }));
        ASSERT_EQ(session_.packets.size(), 2u);
        EXPECT_EQ(session_.packets[0]->GetPayload(), "first");
        EXPECT_EQ(session_.packets[1]->GetSubId(), 2);
        EXPECT_FALSE(session_.GetTransport()->IsConnected());
        ClientPacket p(0, 1, 1);
        // After the fault the link is down, so a send returns 0 instead of being queued.
        EXPECT_EQ(session_.SendPacket(p), 0);
        session_.Close();
        // The lobby must see the disconnect before the next case connects again.
        ASSERT_TRUE(WaitFor([&] { return !lobby_.IsConnected(); }));
    }
}

} // namespace

namespace {

// A lobby whose queue of callers is full: the call is tried again until the
// lobby takes the waiting caller, well within the 20 s the link waits.
TEST_F(LinkFolderTest, ABusyPipeIsTriedAgainUntilTheLobbyAnswers)
{
    namespace local = boost::asio::local;
    boost::asio::io_context lobbyIo;
    const std::string path = platform::PipeSocketPath("busy.pipe");
    local::stream_protocol::acceptor acceptor(lobbyIo);
    acceptor.open();
    acceptor.bind(path);
    // A backlog of 0 lets a single pending connection fill the queue, and `waiting` takes that
    // place.
    acceptor.listen(0);
    local::stream_protocol::socket waiting(lobbyIo);
    waiting.connect(path);
    {
        // The queue is full: a plain non-blocking call is refused as busy.
        local::stream_protocol::socket probe(lobbyIo);
        probe.open();
        probe.native_non_blocking(true);
        ASSERT_NE(::connect(probe.native_handle(), local::stream_protocol::endpoint(path).data(),
                            socklen_t(local::stream_protocol::endpoint(path).size())),
                  0);
        // With the queue full, a non-blocking connect on a local socket fails with EAGAIN, the
        // busy answer that the client must retry on.
        ASSERT_EQ(errno, EAGAIN);
    }
    // The lobby accepts only after 300 ms: first the caller that filled the queue, then the
    // client's retried connect.
    std::thread lobby([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        local::stream_protocol::socket taken(lobbyIo);
        acceptor.accept(taken);
        local::stream_protocol::socket game(lobbyIo);
        acceptor.accept(game);
    });
    IoServiceThread io;
    io.Start();
    RecordingSession session;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(session.ConnectNamedPipe(io.Context(), "busy.pipe"));
    // At least 250 ms passing shows that the connect waited out the busy queue instead of failing
    // at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    lobby.join();
    session.Close();
    io.Stop();
}

} // namespace
