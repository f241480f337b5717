#include "net/NamedPipeClient.h"

#include "base/DebugLog.h"
#include "platform/LinkPaths.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {
constexpr std::chrono::milliseconds kBusyWait(20000);
constexpr std::chrono::milliseconds kBusyRetryPause(20);
} // namespace

NamedPipeClient::NamedPipeClient(boost::asio::io_context& io, IpcClientSession* session)
    : IpcClient(session), socket_(io)
{
}

NamedPipeClient::~NamedPipeClient()
{
    boost::system::error_code ignored;
    socket_.close(ignored);
    state_ = kIdle;
}

std::shared_ptr<NamedPipeClient> NamedPipeClient::Self()
{
    return std::static_pointer_cast<NamedPipeClient>(shared_from_this());
}

int NamedPipeClient::Connect(const std::string& pipeName)
{
    if (pipeName.empty())
        return 0;
    std::lock_guard<std::mutex> lock(writeMutex_);
    if (open_)
        return 0;
    std::string path = platform::PipeSocketPath(pipeName);
    if (path.empty())
        return 0;
    // A lobby whose queue of callers is full answers "try again": the pipe is
    // busy, and the call is tried again for up to 20 s before the link fails.
    const boost::asio::local::stream_protocol::endpoint endpoint(path);
    const auto deadline = std::chrono::steady_clock::now() + kBusyWait;
    for (;;) {
        boost::system::error_code error, ignored;
        // Made close-on-exec from the start: the lobby link must never reach
        // a process we start, not even one started a moment from now.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            error = boost::system::error_code(errno, boost::system::system_category());
        else
            socket_.assign(endpoint.protocol(), fd, error);
        if (error && fd >= 0)
            ::close(fd);
        // The plain call: a non-blocking connect tells "busy" from the rest at once.
        if (!error)
            socket_.native_non_blocking(true, error);
        if (!error && ::connect(socket_.native_handle(), endpoint.data(), socklen_t(endpoint.size())) != 0)
            error = boost::system::error_code(errno, boost::system::system_category());
        if (!error)
            socket_.native_non_blocking(false, error);
        if (!error)
            break;
        socket_.close(ignored);
        const bool busy = error == boost::asio::error::would_block || error == boost::asio::error::try_again;
        if (!busy || std::chrono::steady_clock::now() >= deadline)
            return 0;
        std::this_thread::sleep_for(kBusyRetryPause);
    }
    open_ = true;
    state_ = kConnected;
    ReportEvent(kEventConnected);
    // Every socket operation from here on runs on the I/O thread.
    boost::asio::post(socket_.get_executor(), [self = Self()] { self->StartRead(); });
    return 1;
}

void NamedPipeClient::StartRead()
{
    socket_.async_read_some(boost::asio::buffer(readBuffer_),
                            [self = Self()](const boost::system::error_code& error, size_t n) {
                                if (error) {
                                    self->Fail(error.message());
                                    return;
                                }
                                bool ok = self->reader_.Feed(self->readBuffer_.data(), n,
                                                             [&self](std::unique_ptr<ClientPacket> packet) {
                                                                 self->ReportPacket(std::move(packet));
                                                             });
                                if (!ok) {
                                    DebugLog("pipe frame rejected: " + self->reader_.Error());
                                    self->Fail(self->reader_.Error());
                                    return;
                                }
                                self->StartRead();
                            });
}

int NamedPipeClient::Send(ClientPacket& packet)
{
    if (state_ == kClosing)
        return 0;
    std::vector<uint8_t> frame;
    if (!PipeFrame::Encode(packet, frame))
        return -1;

    std::lock_guard<std::mutex> lock(writeMutex_);
    if (!open_ || state_ == kClosing)
        return 0;
    if (!writeQueue_.empty()) {
        writeQueue_.push_back(std::move(frame));
        return 1;
    }
    // Nothing in flight: try the write right here, which spares the I/O
    // thread a wake-up. The socket cannot close meanwhile: closing takes the
    // write mutex. Whatever does not fit goes to the asynchronous writer.
    ssize_t n;
    do {
        n = ::send(socket_.native_handle(), frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(frame.size()))
        return 1;
    // An error other than a full buffer shows again in the asynchronous write,
    // which reports it.
    frontWritten_ = n > 0 ? static_cast<size_t>(n) : 0;
    writeQueue_.push_back(std::move(frame));
    boost::asio::post(socket_.get_executor(), [self = Self()] { self->StartWrite(); });
    return 1;
}

void NamedPipeClient::StartWrite()
{
    const uint8_t* data;
    size_t size;
    {
        std::lock_guard<std::mutex> lock(writeMutex_);
        if (!open_ || writeQueue_.empty())
            return;
        // The front frame stays put while it is written: the deque only grows at the back.
        data = writeQueue_.front().data() + frontWritten_;
        size = writeQueue_.front().size() - frontWritten_;
    }
    boost::asio::async_write(socket_, boost::asio::buffer(data, size),
                             [self = Self()](const boost::system::error_code& error, size_t) {
                                 self->OnWritten(error);
                             });
}

void NamedPipeClient::OnWritten(const boost::system::error_code& error)
{
    if (error) {
        Fail(error.message());
        return;
    }
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(writeMutex_);
        if (writeQueue_.empty())
            return;
        writeQueue_.pop_front();
        frontWritten_ = 0;
        more = !writeQueue_.empty();
        if (!more && state_ == kClosing)
            CloseSocketLocked();
    }
    if (more)
        StartWrite();
}

void NamedPipeClient::Close()
{
    int state = state_;
    if (state == kClosing || state == kIdle)
        return;
    std::lock_guard<std::mutex> lock(writeMutex_);
    if (!open_)
        return;
    state_ = kClosing;
    if (!writeQueue_.empty())
        return;  // the writer closes after the last frame
    // Called on the UI thread: the socket itself is closed on the I/O thread,
    // which may be inside a read completion right now.
    open_ = false;
    state_ = kIdle;
    boost::asio::post(socket_.get_executor(), [self = Self()] {
        boost::system::error_code ignored;
        self->socket_.close(ignored);
    });
}

void NamedPipeClient::CloseSocketLocked()
{
    open_ = false;
    state_ = kIdle;
    boost::system::error_code ignored;
    socket_.close(ignored);
}

void NamedPipeClient::Fail(const std::string&)
{
    bool wasConnected;
    {
        std::lock_guard<std::mutex> lock(writeMutex_);
        wasConnected = state_ == kConnected;
        if (open_)
            CloseSocketLocked();
        else
            state_ = kIdle;
    }
    if (wasConnected)
        ReportEvent(kEventDisconnected);
}
