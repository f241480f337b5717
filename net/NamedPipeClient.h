#pragma once
#include "net/IpcClient.h"
#include "net/PipeFrame.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>

#include <array>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// The pipe link: a Unix stream socket to the lobby, read and written
// asynchronously on the I/O service's thread. Completions hand packets and
// events to the session through its locked queues.
class NamedPipeClient : public IpcClient {
public:
    NamedPipeClient(boost::asio::io_context& io, IpcClientSession* session);
    ~NamedPipeClient() override;

    // UI thread. 1 when connected (reads start on the I/O thread), 0 otherwise.
    int Connect(const std::string& pipeName);
    int GetKind() const override { return kKindNamedPipe; }
    bool IsConnected() const override { return state_ == kConnected; }
    // Closes once every queued frame has been written; reports nothing.
    void Close() override;
    // 1 queued or written, 0 closed or closing, -1 compression failed or body too long.
    int Send(ClientPacket& packet) override;

private:
    std::shared_ptr<NamedPipeClient> Self();
    void StartRead();
    void StartWrite();
    void OnWritten(const boost::system::error_code& error);
    void Fail(const std::string& why);
    // Write mutex held.
    void CloseSocketLocked();

    boost::asio::local::stream_protocol::socket socket_;
    // Guards the write queue, `open_` and the decision to close.
    std::mutex writeMutex_;
    bool open_ = false;
    std::deque<std::vector<uint8_t>> writeQueue_;
    // Bytes of the front frame already written before the async write took over.
    size_t frontWritten_ = 0;
    std::array<uint8_t, 65536> readBuffer_{};
    PipeFrameReader reader_;
};
