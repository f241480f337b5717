// Round trip of a 100-byte packet game -> lobby stand-in -> game over the pipe
// link, against a bare Unix-socket ping-pong of the same bytes; and one-way
// frames per second from the stand-in to the game.
#include "net/IoServiceThread.h"
#include "net/IpcClientSession.h"
#include "net/PipeFrame.h"
#include "tools/lobby/PipeLobbyLink.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kBodySize = 100;
constexpr int kWarmup = 2000;
constexpr int kRoundTrips = 20000;
constexpr int kOneWayFrames = 300000;
constexpr int kRuns = 7;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

ClientPacket* WaitPacket(IpcClientSession& session)
{
    // Yield between polls: a tight loop on the queue's lock would starve the
    // I/O thread that pushes into it.
    ClientPacket* p = nullptr;
    while (!session.TryPopPacket(p))
        std::this_thread::yield();
    return p;
}

// Microseconds per round trip over the pipe link, the stand-in echoing.
double PipeRoundTrip(IpcClientSession& session, int count)
{
    ClientPacket packet(0, 1, 1);
    std::string body(kBodySize, 'p');
    packet.Write(body.data(), body.size());
    auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        session.SendPacket(packet);
        delete WaitPacket(session);
    }
    return Seconds(Clock::now() - start) * 1e6 / count;
}

bool ReadAll(int fd, uint8_t* p, size_t n)
{
    while (n) {
        ssize_t r = read(fd, p, n);
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// Microseconds per round trip of the same frame bytes over a bare socket pair.
double SocketRoundTrip(int count)
{
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        std::abort();
    const size_t frameSize = kBodySize + PipeFrame::kOverhead;
    std::thread echo([fd = fds[1], size = frameSize] {
        std::vector<uint8_t> buf(size);
        while (ReadAll(fd, buf.data(), buf.size()))
            if (write(fd, buf.data(), buf.size()) != static_cast<ssize_t>(buf.size()))
                break;
    });
    std::vector<uint8_t> frame(frameSize, 'p');
    auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        if (write(fds[0], frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()) ||
            !ReadAll(fds[0], frame.data(), frame.size()))
            std::abort();
    }
    double us = Seconds(Clock::now() - start) * 1e6 / count;
    shutdown(fds[0], SHUT_RDWR);
    echo.join();
    close(fds[0]);
    close(fds[1]);
    return us;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    char folder[] = "/tmp/tc-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    setenv("XDG_RUNTIME_DIR", folder, 1);

    std::atomic<bool> echo{true};
    PipeLobbyLink lobby("bench.pipe");
    LobbyLink::Callbacks callbacks;
    callbacks.frame = [&](std::unique_ptr<ClientPacket> p) {
        if (echo)
            lobby.SendPacket(*p);
    };
    std::string error;
    if (!lobby.Start(callbacks, error)) {
        std::fprintf(stderr, "bench_pipe: %s\n", error.c_str());
        return 1;
    }
    IoServiceThread io;
    io.Start();
    IpcClientSession session;
    if (!session.ConnectNamedPipe(io.Context(), "bench.pipe")) {
        std::fprintf(stderr, "bench_pipe: cannot connect\n");
        return 1;
    }
    while (!lobby.IsConnected())
        std::this_thread::yield();

    // Alternate the two so that both see the same machine load.
    PipeRoundTrip(session, kWarmup);
    SocketRoundTrip(kWarmup);
    std::vector<double> pipe, socket, ratio;
    for (int run = 0; run < kRuns; ++run) {
        pipe.push_back(PipeRoundTrip(session, kRoundTrips));
        socket.push_back(SocketRoundTrip(kRoundTrips));
        ratio.push_back(pipe.back() / socket.back());
    }
    const double pipeUs = Median(pipe), socketUs = Median(socket);

    // One way: the stand-in sends, the game's UI thread takes every packet.
    echo = false;
    ClientPacket packet(0, 1, 2);
    std::string body(kBodySize, 'o');
    packet.Write(body.data(), body.size());
    std::vector<double> rates;
    for (int run = 0; run < 3; ++run) {
        auto start = Clock::now();
        std::thread sender([&] {
            for (int i = 0; i < kOneWayFrames; ++i)
                lobby.SendPacket(packet);
        });
        for (int i = 0; i < kOneWayFrames; ++i)
            delete WaitPacket(session);
        double seconds = Seconds(Clock::now() - start);
        sender.join();
        rates.push_back(kOneWayFrames / seconds);
    }

    session.Close();
    io.Stop();
    lobby.Stop();
    rmdir(folder);

    std::printf("pipe_rtt: %.2f us\n", pipeUs);
    std::printf("socket_rtt: %.2f us\n", socketUs);
    std::printf("pipe_frames_per_s: %.0f frames/s\n", Median(rates));
    std::printf("pipe_rtt_vs_socket ratio: %.2f\n", Median(ratio));
    return 0;
}
