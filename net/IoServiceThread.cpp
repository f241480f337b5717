/*
 * Starts and stops the single thread that runs the io_context; the work guard keeps run() from
 * returning while idle.
 */
#include "net/IoServiceThread.h"

void IoServiceThread::Start()
{
    if (thread_.joinable())
        return;
    io_.restart();
    work_.emplace(io_.get_executor());
    thread_ = std::thread([this] { io_.run(); });
}

void IoServiceThread::Stop()
{
    if (!thread_.joinable())
        return;
    work_.reset();
    io_.stop();
    thread_.join();
}
