/*
 * Serves one game at a time over a listening Unix stream socket whose path comes from the pipe
 * name. Start binds and listens, then runs Run on its own thread. Run polls the listening socket
 * and a wake eventfd, accepts a connection, publishes its descriptor under fdMutex_ and hands it
 * to Serve. Serve decodes frames with PipeFrameReader and passes each packet to the frame
 * callback. Any thread may write through SendPacket or SendRaw. CloseLink shuts the socket down so
 * Serve's blocking recv returns, and Stop adds the stop flag and the eventfd wake-up, then joins
 * before closing descriptors and removing the socket name.
 */
#include "tools/lobby/PipeLobbyLink.h"

#include "net/PipeFrame.h"
#include "platform/LinkPaths.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool PipeLobbyLink::Start(Callbacks callbacks, std::string& error)
{
    // An empty path fails the start before any socket exists.
    path_ = platform::PipeSocketPath(pipeName_);
    if (path_.empty()) {
        error = "no socket path for pipe name \"" + pipeName_ + "\"";
        return false;
    }
    // Stored before the thread starts, so Run reads the callbacks without a lock.
    callbacks_ = std::move(callbacks);
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path_.c_str(), path_.size() + 1);
    // Binding to a name that already exists fails, so a socket file left from an earlier run is
    // removed first.
    unlink(path_.c_str());  // a socket left behind by an earlier run
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd_, 4) != 0) {
        error = "cannot listen on " + path_ + ": " + std::strerror(errno);
        if (listenFd_ >= 0)
            close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    // Used only to wake the poll in Run; Stop writes to it.
    wakeFd_ = eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void PipeLobbyLink::Stop()
{
    // When the link was never started, or Stop already joined the thread, there is nothing to do,
    // so the destructor's call after an explicit Stop is harmless.
    if (!thread_.joinable())
        return;
    stopping_ = true;
    // The connection is shut down before the wake-up, because Run is inside Serve's blocking recv,
    // not poll, while a game is connected.
    CloseLink();
    uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) < 0) {
    }
    // Descriptors are closed only after the join, so Run never polls a closed descriptor.
    thread_.join();
    close(listenFd_);
    close(wakeFd_);
    listenFd_ = wakeFd_ = -1;
    unlink(path_.c_str());
}

bool PipeLobbyLink::IsConnected() const
{
    std::lock_guard<std::mutex> lock(fdMutex_);
    return clientFd_ >= 0;
}

void PipeLobbyLink::Run()
{
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // A signal interruption retries; any other poll error ends the thread without a callback.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake-up is checked before accept, so a stop wins even while a connection waits in
        // the backlog.
        if (fds[1].revents)
            return;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        {
            std::lock_guard<std::mutex> lock(fdMutex_);
            clientFd_ = fd;
        }
        if (callbacks_.connected)
            callbacks_.connected();
        // Blocks until the peer leaves, a frame is malformed or CloseLink shuts the socket down;
        // no other game is accepted meanwhile, so later games wait in the listen backlog of 4.
        Serve(fd);
        {
            // Same lock order as SendRaw, writeMutex_ then fdMutex_, so a sender in the middle of
            // a frame finishes or fails before the descriptor is closed and reset.
            std::lock_guard<std::mutex> writing(writeMutex_);
            std::lock_guard<std::mutex> lock(fdMutex_);
            clientFd_ = -1;
            close(fd);
        }
        // Runs after the descriptor is reset, so IsConnected already reads false inside the
        // callback.
        if (callbacks_.disconnected)
            callbacks_.disconnected();
    }
}

void PipeLobbyLink::Serve(int fd)
{
    // Plain blocking reads: Stop shuts the socket down to end them.
    PipeFrameReader reader;
    std::vector<uint8_t> buffer(65536);
    while (!stopping_) {
        ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed or the socket was shut down; bytes still held belong to an
        // unfinished frame.
        if (n <= 0) {
            if (reader.Pending() && callbacks_.badFrame)
                callbacks_.badFrame("link closed inside a frame, " + std::to_string(reader.Pending()) + " bytes held");
            return;
        }
        // A frame may span several reads; the reader keeps the partial bytes and calls back once
        // for each frame completed by this chunk.
        bool ok = reader.Feed(buffer.data(), static_cast<size_t>(n), [this](std::unique_ptr<ClientPacket> p) {
            if (callbacks_.frame)
                callbacks_.frame(std::move(p));
        });
        // A malformed frame ends the connection; Run then closes it and waits for the next game.
        if (!ok) {
            if (callbacks_.badFrame)
                callbacks_.badFrame(reader.Error());
            return;
        }
    }
}

bool PipeLobbyLink::SendPacket(const ClientPacket& packet)
{
    std::vector<uint8_t> frame;
    return PipeFrame::Encode(packet, frame) && SendRaw(frame);
}

bool PipeLobbyLink::SendRaw(const std::vector<uint8_t>& bytes)
{
    // Held for the whole loop, so frames from different threads never interleave on the socket.
    std::lock_guard<std::mutex> writing(writeMutex_);
    int fd;
    {
        std::lock_guard<std::mutex> lock(fdMutex_);
        fd = clientFd_;
    }
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a departed peer into an error return instead of SIGPIPE.
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // A failure can leave part of the frame already sent.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void PipeLobbyLink::CloseLink()
{
    // Takes only fdMutex_, not writeMutex_, so it can shut the socket down while a sender is
    // blocked in send, which then returns with an error.
    std::lock_guard<std::mutex> lock(fdMutex_);
    // The serving thread sees the end of the stream and lets the game go.
    if (clientFd_ >= 0)
        shutdown(clientFd_, SHUT_RDWR);
}
