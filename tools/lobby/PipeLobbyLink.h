#pragma once
#include "tools/lobby/LobbyLink.h"

#include <atomic>
#include <mutex>
#include <thread>

// The lobby's pipe: a listening Unix stream socket. One game at a time; after
// it leaves, the next one may connect.
class PipeLobbyLink : public LobbyLink {
public:
    explicit PipeLobbyLink(std::string pipeName) : pipeName_(std::move(pipeName)) {}
    ~PipeLobbyLink() override { Stop(); }

    bool Start(Callbacks callbacks, std::string& error) override;
    void Stop() override;
    bool IsConnected() const override;
    bool SendPacket(const ClientPacket& packet) override;
    bool SendRaw(const std::vector<uint8_t>& bytes) override;
    void CloseLink() override;

    const std::string& SocketPath() const { return path_; }

private:
    void Run();
    void Serve(int fd);

    std::string pipeName_;
    std::string path_;
    Callbacks callbacks_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    std::thread thread_;
    // Writers hold writeMutex_ for a whole frame; the fd itself changes under
    // both, so it is never closed under a writer. fdMutex_ alone lets
    // CloseLink shut the socket down even while a writer is blocked.
    std::mutex writeMutex_;
    mutable std::mutex fdMutex_;
    int clientFd_ = -1;
    std::atomic<bool> stopping_{false};
};
