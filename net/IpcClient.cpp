/*
 * Forwards a transport's packets and events to its session under one mutex, so SetSession(nullptr)
 * waits out any report in flight and every later report is dropped; with no session the unique_ptr
 * frees the packet on return.
 */
#include "net/IpcClient.h"

#include "base/ClientPacket.h"
#include "net/IpcClientSession.h"

void IpcClient::SetSession(IpcClientSession* session)
{
    std::lock_guard<std::mutex> lock(sessionMutex_);
    session_ = session;
}

void IpcClient::ReportPacket(std::unique_ptr<ClientPacket> packet)
{
    // Held while pushing so that the session cannot go away underneath.
    std::lock_guard<std::mutex> lock(sessionMutex_);
    if (session_)
        session_->PushPacket(packet.release());
}

void IpcClient::ReportEvent(int kind)
{
    std::lock_guard<std::mutex> lock(sessionMutex_);
    if (session_)
        session_->PushEvent(kind);
}
