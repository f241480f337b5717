#pragma once
#include "GameLinkSupport.h"

#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "net/GameIpcSession.h"

#include <memory>

// A lobby session whose outgoing frames are kept for the test to read.
struct CapturingSession : GameIpcSession {
    std::vector<RecordingLink::Sent> sent;
    void SendToLobby(ClientPacket& p) override { sent.push_back({p.GetMainId(), p.GetSubId(), p.GetPayload()}); }
};

// The room record that creates the room, its table and the own user.
inline void FeedRoomRecord(GameIpcSession& s, uint32_t selfId, uint32_t tableNumber, uint32_t chairs = 6)
{
    Body b;
    b.u32(selfId).u32(tableNumber).u16(0).u16(7).u16(0).u32(chairs).zeros(30).zeros(292).u32(0);
    ClientPacket p = b.packet(GameIpcSession::kMainRoom, GameIpcSession::kSubRoomRecord);
    s.HandlePacket(p);
}

// Users moved the way the session moves them, then announced on its signals.
struct TableUsers {
    GameIpcSession& s;

    GameUser* Add(uint32_t id, uint16_t table, uint16_t chair, uint32_t status)
    {
        GameRoom* room = s.GetRoom();
        room->GetOrCreateTable(table);
        GameUser* u = room->AddUser(std::make_unique<GameUser>(id, room));
        Place(u, table, chair, status);
        s.SigUserEnter(u);
        return u;
    }
    void Place(GameUser* u, uint16_t table, uint16_t chair, uint32_t status)
    {
        if ((status & 0xFF) == GameUser::kLookon)
            u->Watch(table, chair);
        else
            u->SitDown(table, chair);
        u->SetStatus(status);
    }
    void Status(GameUser* u, uint32_t status)
    {
        u->UpdateStatus(status);
        s.SigUserStatusChanged(u);
    }
    void Leave(GameUser* u)
    {
        u->LeaveTable();
        s.SigUserStatusChanged(u);
    }
};
