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
    mutable std::mutex mutex_;  // client fd and writes
    int clientFd_ = -1;
    std::atomic<bool> stopping_{false};
};
