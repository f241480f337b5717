#pragma once
#include "net/IpcClientSession.h"
#include "support/TempDir.h"
#include "support/Until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

// Every link test gets a private link folder of its own.
class LinkFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadOld_ = old != nullptr;
        if (old)
            old_ = old;
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (hadOld_)
            setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    TempDir dir_;

private:
    bool hadOld_ = false;
    std::string old_;
};

// A session that records what reaches the UI thread.
class RecordingSession : public IpcClientSession {
public:
    std::vector<int> events;
    std::vector<std::unique_ptr<ClientPacket>> packets;

    // One frame of the UI thread.
    void Pump()
    {
        ProcessEvents();
        ClientPacket* p = nullptr;
        while (TryPopPacket(p))
            packets.emplace_back(p);
    }
    // Pumps until done() holds; false when it never does (a hang guard, not a timing check).
    template <class Pred>
    bool PumpUntil(Pred done)
    {
        return testsupport::Until(
            [&] {
                Pump();
                return bool(done());
            },
            std::chrono::seconds(10), std::chrono::milliseconds(1));
    }
    int Count(int kind) const
    {
        int n = 0;
        for (int e : events)
            n += e == kind;
        return n;
    }

protected:
    void OnError(int, const char*) override { events.push_back(IpcEvent::kError); }
    void OnConnected() override { events.push_back(IpcEvent::kConnected); }
    void OnDisconnected() override { events.push_back(IpcEvent::kDisconnected); }
};

// Waits on another thread's progress without a timing assertion.
template <class Pred>
bool WaitFor(Pred done)
{
    return testsupport::Until([&] { return bool(done()); }, std::chrono::seconds(10), std::chrono::milliseconds(1));
}
