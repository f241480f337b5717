#pragma once
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <optional>
#include <thread>

// An I/O service with the one thread that runs it (the pipe link's
// completions). Stopped and joined on Stop or destruction.
class IoServiceThread {
public:
    IoServiceThread() = default;
    ~IoServiceThread() { Stop(); }
    IoServiceThread(const IoServiceThread&) = delete;
    IoServiceThread& operator=(const IoServiceThread&) = delete;

    boost::asio::io_context& Context() { return io_; }
    void Start();
    void Stop();
    bool Running() const { return thread_.joinable(); }

private:
    boost::asio::io_context io_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    std::thread thread_;
};
