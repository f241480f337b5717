/*
 * Owns one TCP socket and a queue of outgoing frames, which are written one at a time on the
 * socket's executor. TcpPacketSender calls Enqueue under writeMutex_. The first frame posts
 * StartWrite, and each completion pops the front frame and starts the next. BeginClose lets the
 * queue drain before CloseLocked posts the socket close. A lost link is pushed to the event queue
 * as a heap event, which whoever pops it then owns.
 */
#include "net/TcpConnection.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

TcpConnection::TcpConnection(boost::asio::ip::tcp::socket socket, EventQueue* events)
    : socket_(std::move(socket)), events_(events)
{
    open_ = socket_.is_open();
    state_ = open_ ? kConnected : kClosed;
}

TcpConnection::~TcpConnection()
{
    boost::system::error_code ignored;
    socket_.close(ignored);
}

bool TcpConnection::IsOpen() const
{
    std::lock_guard<std::mutex> lock(writeMutex_);
    return open_;
}

size_t TcpConnection::GetQueuedBytes() const
{
    std::lock_guard<std::mutex> lock(writeMutex_);
    return queuedBytes_;
}

void TcpConnection::ReportDisconnected()
{
    if (events_)
        events_->Push(new IpcClientSession::IpcEvent{IpcClientSession::IpcEvent::kDisconnected, 0, std::string()});
}

void TcpConnection::CloseLocked()
{
    state_ = kClosed;
    if (!open_)
        return;
    open_ = false;
    // Socket operations belong to the I/O thread.
    boost::asio::post(socket_.get_executor(), [self = shared_from_this()] {
        boost::system::error_code ignored;
        self->socket_.close(ignored);
    });
}

void TcpConnection::Close()
{
    std::lock_guard<std::mutex> lock(writeMutex_);
    CloseLocked();
}

void TcpConnection::BeginClose()
{
    std::lock_guard<std::mutex> lock(writeMutex_);
    if (state_ != kConnected)
        return;
    state_ = kClosing;
    if (queue_.empty())
        CloseLocked();
}

void TcpConnection::Enqueue(std::vector<uint8_t> frame)
{
    // An empty queue is the only sign that no write is in flight. So only the first frame posts
    // StartWrite, and later frames are picked up by OnWritten.
    const bool writing = !queue_.empty();
    queuedBytes_ += frame.size();
    queue_.push_back(std::move(frame));
    // The frame stays queued and counted. With open_ now false, StartWrite returns at once and
    // TcpPacketSender refuses further frames.
    if (queuedBytes_ > kMaxQueuedBytes) {
        const bool wasConnected = state_ == kConnected;
        CloseLocked();
        if (wasConnected)
            ReportDisconnected();
        return;
    }
    if (!writing)
        boost::asio::post(socket_.get_executor(), [self = shared_from_this()] { self->StartWrite(); });
}

void TcpConnection::StartWrite()
{
    const uint8_t* data;
    size_t size;
    {
        std::lock_guard<std::mutex> lock(writeMutex_);
        if (!open_ || queue_.empty())
            return;
        // The front vector's buffer stays in place until OnWritten pops it, because meanwhile only
        // push_back touches the deque.
        data = queue_.front().data();
        size = queue_.front().size();
    }
    boost::asio::async_write(socket_, boost::asio::buffer(data, size),
                             [self = shared_from_this()](const boost::system::error_code& error, size_t) {
                                 self->OnWritten(error);
                             });
}

void TcpConnection::OnWritten(const boost::system::error_code& error)
{
    if (error) {
        bool wasConnected;
        {
            std::lock_guard<std::mutex> lock(writeMutex_);
            // Only a link that was connected reports the drop. A close that is already under way
            // ends quietly.
            wasConnected = state_ == kConnected;
            CloseLocked();
        }
        if (wasConnected)
            ReportDisconnected();
        return;
    }
    bool more;
    {
        std::lock_guard<std::mutex> lock(writeMutex_);
        if (queue_.empty())
            return;
        queuedBytes_ -= queue_.front().size();
        queue_.pop_front();
        more = !queue_.empty();
        // In kClosing, the socket close waits until the last queued frame has been written.
        if (!more && state_ == kClosing)
            CloseLocked();
    }
    if (more)
        StartWrite();
}
