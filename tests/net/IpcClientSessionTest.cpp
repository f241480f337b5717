/*
 * Tests IpcClientSession with no transport. Queued events reach the connected, disconnected and
 * error signals only when ProcessEvents runs. Queued packets are popped one at a time, and Close
 * frees any packets still waiting.
 */
#include "net/IpcClientSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IpcClientSession, EventsReachTheSignalsInOrder)
{
    IpcClientSession session;
    std::string seen;
    session.SigConnected.connect([&] { seen += "c"; });
    session.SigDisconnected.connect([&] { seen += "d"; });
    session.SigError.connect([&](int code, const char* text) { seen += "e" + std::to_string(code) + text; });
    // Five kinds are queued but only three signals fire. The second ProcessEvents adds nothing, so
    // a single pass drains the queue.
    for (int kind : {2, 7, 1, 3, 0})
        session.PushEvent(kind);
    session.ProcessEvents();
    EXPECT_EQ(seen, "ce0d");
    session.ProcessEvents();
    EXPECT_EQ(seen, "ce0d");
}

TEST(IpcClientSession, WithoutTransportSendsNothingAndCloseFreesPackets)
{
    IpcClientSession session;
    ClientPacket p(0, 1, 1);
    EXPECT_EQ(session.SendPacket(p), 0);
    session.PushPacket(new ClientPacket(0, 2, 1));
    session.PushPacket(new ClientPacket(0, 2, 2));
    ClientPacket* out = nullptr;
    ASSERT_TRUE(session.TryPopPacket(out));
    EXPECT_EQ(out->GetSubId(), 1);
    delete out;
    session.Close();  // frees the second one (the sanitizer build checks)
    EXPECT_FALSE(session.TryPopPacket(out));
}

} // namespace
