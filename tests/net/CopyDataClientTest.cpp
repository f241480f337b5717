/*
 * Tests the copy-data link between a CopyDataClient and a WindowLobbyLink. Each datagram carries
 * an 8-byte prefix, holding the sender window id and a dwData word, in front of a frame. The
 * fixture starts the lobby in SetUp and collects what it receives under a mutex; ConnectClient
 * opens the session's copy-data transport and pumps until the lobby has accepted. The tests cover
 * the frame bytes, packets in both directions, sends before the link is up, dropping datagrams
 * from strangers, with forged senders or with malformed frames, and a lobby window that goes away.
 */
#include "LinkTestSupport.h"

#include "net/CopyDataClient.h"
#include "platform/WindowPort.h"
#include "tools/lobby/WindowLobbyLink.h"

#include "platform/LinkPaths.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Builds a raw datagram: sender and dwData as 32-bit little-endian values, followed by the frame
// bytes unchanged, so a test can forge any prefix.
std::vector<uint8_t> Datagram(uint32_t sender, uint32_t dwData, const std::vector<uint8_t>& frame)
{
    std::vector<uint8_t> d(8);
    for (int i = 0; i < 4; ++i) {
        d[i] = static_cast<uint8_t>(sender >> (8 * i));
        d[4 + i] = static_cast<uint8_t>(dwData >> (8 * i));
    }
    d.insert(d.end(), frame.begin(), frame.end());
    return d;
}

class WindowLinkTest : public LinkFolderTest {
protected:
    void SetUp() override
    {
        LinkFolderTest::SetUp();
        LobbyLink::Callbacks cb;
        // The callback fills received_, and ReceivedCount reads it, both under mutex_.
        cb.frame = [this](std::unique_ptr<ClientPacket> p) {
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back(std::move(p));
        };
        std::string error;
        ASSERT_TRUE(lobby_.Start(cb, error)) << error;
    }
    void TearDown() override
    {
        session_.Close();
        lobby_.Stop();
        LinkFolderTest::TearDown();
    }
    void ConnectClient()
    {
        ASSERT_TRUE(session_.ConnectCopyData(lobby_.WindowId()));
        // The link counts as up once the session has recorded one event under 2. Only then is the
        // transport fetched and its peer checked.
        ASSERT_TRUE(session_.PumpUntil([&] { return session_.Count(2) == 1; }));
        client_ = std::static_pointer_cast<CopyDataClient>(session_.GetTransport());
        ASSERT_EQ(client_->GetPeerWindow(), lobby_.WindowId());
    }
    size_t ReceivedCount()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_.size();
    }

    WindowLobbyLink lobby_;
    RecordingSession session_;
    std::shared_ptr<CopyDataClient> client_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<ClientPacket>> received_;
};

TEST(CopyDataFrame, BytesOfHelloAndOfAPacket)
{
    // Worked frame: a first 16-bit word of 1, then the total length, 8 for a bare header, then the
    // two 16-bit arguments low byte first. With the body "xy" the length becomes 10 and the body
    // follows the header.
    EXPECT_EQ(CopyDataClient::BuildFrame(0, 1, ""), (std::vector<uint8_t>{1, 0, 8, 0, 0, 0, 1, 0}));
    EXPECT_EQ(CopyDataClient::BuildFrame(0x0201, 0x0403, "xy"),
              (std::vector<uint8_t>{1, 0, 10, 0, 1, 2, 3, 4, 'x', 'y'}));
}

TEST_F(WindowLinkTest, PacketsBothWaysAfterTheAcceptance)
{
    ConnectClient();
    ClientPacket out(9, 1, 1);
    out.Write("body", 4);
    EXPECT_EQ(session_.SendPacket(out), 1);
    ASSERT_TRUE(WaitFor([&] { return ReceivedCount() == 1; }));
    EXPECT_EQ(received_[0]->GetMainId(), 1);
    EXPECT_EQ(received_[0]->GetTag(), 0);  // the tag does not travel
    EXPECT_EQ(received_[0]->GetPayload(), "body");

    ClientPacket in(0, 2, 1);
    in.Write("room", 4);
    ASSERT_TRUE(lobby_.SendPacket(in));
    ClientPacket empty(0, 4, 1);
    ASSERT_TRUE(lobby_.SendPacket(empty));
    ASSERT_TRUE(session_.PumpUntil([&] { return session_.packets.size() == 2; }));
    EXPECT_EQ(session_.packets[0]->GetPayload(), "room");
    EXPECT_EQ(session_.packets[1]->GetMainId(), 4);
    // A packet with no body still arrives, with size 0.
    EXPECT_EQ(session_.packets[1]->Size(), 0u);
}

TEST_F(WindowLinkTest, SendBeforeWindowFailsAndBeforeAcceptanceGoesNowhere)
{
    CopyDataClient client(&session_);
    ClientPacket p(0, 1, 1);
    // Without Connect there is no window to send to, so Send returns 0.
    EXPECT_EQ(client.Send(p), 0);
    // A lobby that never answers: the link is up on our side only.
    platform::WindowPort silent;
    ASSERT_TRUE(silent.Create());
    EXPECT_EQ(client.Connect(silent.Id()), 1);
    // A second Connect to the same window still returns 1 but sends no second hello, as the last
    // Receive shows.
    EXPECT_EQ(client.Connect(silent.Id()), 1);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(client.Send(p), 1);
    platform::WindowPort::Message m;
    ASSERT_TRUE(silent.Wait(5000));
    ASSERT_TRUE(silent.Receive(m));
    EXPECT_EQ(m.sender, client.GetOwnWindow());
    EXPECT_EQ(m.dwData, 1u);
    EXPECT_EQ(m.data, CopyDataClient::BuildFrame(0, 1, ""));
    // One hello only, and the send reached nobody.
    EXPECT_FALSE(silent.Receive(m));
}

TEST_F(WindowLinkTest, ForeignAndMalformedDatagramsAreDropped)
{
    ConnectClient();
    platform::WindowPort stranger;
    ASSERT_TRUE(stranger.Create());
    const uint32_t own = client_->GetOwnWindow();
    const uint32_t lobby = lobby_.WindowId();
    struct Case {
        const char* name;
        std::vector<uint8_t> datagram;
        bool fromStranger;
    };
    std::vector<uint8_t> frame = CopyDataClient::BuildFrame(5, 5, "zz");
    std::vector<uint8_t> longClaim = frame;
    // Byte 2 is the low byte of the length field, so 200 claims far more than the 10 bytes that
    // are there.
    longClaim[2] = 200;  // claims more bytes than arrived
    // Each case must be dropped: a stranger's frame or acceptance; a prefix naming a window other
    // than the real sender; dwData 2; an empty frame; a 7-byte frame, shorter than the 8-byte
    // header; a length past the data; and a 3-byte datagram, shorter than the 8-byte prefix.
    std::vector<Case> cases = {
        {"unknown sender", Datagram(stranger.Id(), 1, frame), true},
        {"stranger's acceptance", Datagram(stranger.Id(), 1, CopyDataClient::BuildFrame(0, 2, "")), true},
        {"sender id forged as another window", Datagram(own, 1, frame), false},
        {"dwData 2", Datagram(lobby, 2, frame), false},
        {"no data", Datagram(lobby, 1, {}), false},
        {"shorter than a frame header", Datagram(lobby, 1, {1, 0, 8, 0, 5, 0, 5}), false},
        {"length beyond the data", Datagram(lobby, 1, longClaim), false},
        {"shorter than the prefix", {1, 2, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fromStranger)
            ASSERT_TRUE(stranger.SendRaw(own, c.datagram.data(), c.datagram.size()));
        else
            ASSERT_TRUE(lobby_.SendRaw(c.datagram));
    }
    // A good frame behind them all is delivered, and nothing else.
    ClientPacket marker(0, 7, 7);
    ASSERT_TRUE(lobby_.SendPacket(marker));
    ASSERT_TRUE(session_.PumpUntil([&] { return !session_.packets.empty(); }));
    ASSERT_EQ(session_.packets.size(), 1u);
    EXPECT_EQ(session_.packets[0]->GetMainId(), 7);
    // The stranger's acceptance did not move the peer away from the lobby.
    EXPECT_EQ(client_->GetPeerWindow(), lobby);
}

// Any process of ours can bind a socket of its own: the sender id inside a
// datagram is only believed when the kernel says it came from that window.
TEST_F(WindowLinkTest, ForgedSenderIdsAreDropped)
{
    ConnectClient();
    const uint32_t own = client_->GetOwnWindow();
    const uint32_t lobby = lobby_.WindowId();
    // Its prefix names the lobby, but none of the three senders below is the lobby's socket, so
    // each copy must be ignored.
    const std::vector<uint8_t> close = Datagram(lobby, 1, CopyDataClient::BuildFrame(1, 9, "close"));
    // A window of its own that claims to be the lobby.
    platform::WindowPort forger;
    ASSERT_TRUE(forger.Create());
    ASSERT_TRUE(forger.SendRaw(own, close.data(), close.size()));
    // A socket bound nowhere, and one bound outside the link folder.
    TempDir elsewhere;
    int unbound = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int outside = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(unbound, 0);
    ASSERT_GE(outside, 0);
    sockaddr_un from{};
    from.sun_family = AF_UNIX;
    char name[16];
    // The outside socket gets a file name built from the lobby id, but it sits in a folder outside
    // the link folder.
    std::snprintf(name, sizeof name, "wnd-%08x", static_cast<unsigned>(lobby));
    const std::string fromPath = elsewhere / name;
    std::memcpy(from.sun_path, fromPath.c_str(), fromPath.size() + 1);
    ASSERT_EQ(bind(outside, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
    sockaddr_un to{};
    to.sun_family = AF_UNIX;
    const std::string toPath = platform::WindowSocketPath(own);
    std::memcpy(to.sun_path, toPath.c_str(), toPath.size() + 1);
    for (int fd : {unbound, outside})
        ASSERT_EQ(sendto(fd, close.data(), close.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
                  static_cast<ssize_t>(close.size()));
    ::close(unbound);
    ::close(outside);

    // The lobby's own frame behind them is the only one delivered.
    ClientPacket marker(0, 7, 7);
    ASSERT_TRUE(lobby_.SendPacket(marker));
    ASSERT_TRUE(session_.PumpUntil([&] { return !session_.packets.empty(); }));
    // One more Pump gives any late forged frame a chance to arrive before the count is checked.
    session_.Pump();
    ASSERT_EQ(session_.packets.size(), 1u);
    EXPECT_EQ(session_.packets[0]->GetMainId(), 7);
}

// Before the acceptance only the lobby window named in the block is heard.
TEST_F(WindowLinkTest, AcceptanceOnlyFromTheNamedLobbyWindow)
{
    platform::WindowPort named, stranger;
    ASSERT_TRUE(named.Create());
    ASSERT_TRUE(stranger.Create());
    CopyDataClient client(&session_);
    ASSERT_EQ(client.Connect(named.Id()), 1);
    const std::vector<uint8_t> accept = CopyDataClient::BuildFrame(0, 2, "");
    const std::vector<uint8_t> frame = CopyDataClient::BuildFrame(3, 3, "x");
    // The stranger's acceptance and frame arrive first and are ignored. No packet is delivered,
    // and the single acceptance comes from the named window.
    ASSERT_TRUE(stranger.Send(client.GetOwnWindow(), 1, accept.data(), accept.size()));
    ASSERT_TRUE(stranger.Send(client.GetOwnWindow(), 1, frame.data(), frame.size()));
    ASSERT_TRUE(named.Send(client.GetOwnWindow(), 1, accept.data(), accept.size()));
    ASSERT_TRUE(session_.PumpUntil([&] {
        // Each pump step also polls this standalone client so that the datagrams waiting for it
        // are read.
        client.Poll();
        return client.IsConnected();
    }));
    EXPECT_EQ(client.GetPeerWindow(), named.Id());
    session_.Pump();
    EXPECT_TRUE(session_.packets.empty());
    EXPECT_EQ(session_.Count(2), 1);
}

TEST_F(WindowLinkTest, ShortLengthFieldGivesAnEmptyBody)
{
    ConnectClient();
    std::vector<uint8_t> frame = CopyDataClient::BuildFrame(6, 1, "ignored");
    // Length 8 covers only the header, so the body bytes after it are not taken, and the packet
    // arrives with main id 6 and no body.
    frame[2] = 8;
    ASSERT_TRUE(lobby_.SendRaw(Datagram(lobby_.WindowId(), 1, frame)));
    ASSERT_TRUE(session_.PumpUntil([&] { return !session_.packets.empty(); }));
    EXPECT_EQ(session_.packets[0]->GetMainId(), 6);
    EXPECT_EQ(session_.packets[0]->Size(), 0u);
}

TEST_F(WindowLinkTest, VanishedLobbyWindowIsReportedOnce)
{
    ConnectClient();
    lobby_.CloseLink();
    ASSERT_TRUE(WaitFor([&] { return !platform::WindowPort::Exists(lobby_.WindowId()); }));
    // Two checks after the window is gone still produce only one event counted under 3.
    client_->CheckPeer();
    client_->CheckPeer();
    session_.Pump();
    EXPECT_EQ(session_.Count(3), 1);
    EXPECT_FALSE(client_->IsConnected());
    ClientPacket p(0, 1, 1);
    // Once the loss has been noticed, Send returns 0.
    EXPECT_EQ(client_->Send(p), 0);
}

TEST_F(WindowLinkTest, SendToAGoneLobbyWindowFailsAndIsLogged)
{
    ConnectClient();
    lobby_.CloseLink();
    ASSERT_TRUE(WaitFor([&] { return !platform::WindowPort::Exists(lobby_.WindowId()); }));
    // Before the once-a-second peer check notices: the send itself fails.
    ClientPacket p(0, 1, 1);
    p.Write("lost", 4);
    testing::internal::CaptureStderr();
    EXPECT_EQ(client_->Send(p), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("copy-data send failed"), std::string::npos) << log;
}

} // namespace
