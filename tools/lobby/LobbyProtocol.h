#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ClientPacket;
class LobbyStandin;

// Who sits at the own user's table, as the lines sent so far have placed the
// users (the game keeps the same account): a chat line to the table can only
// come from one of them. Used on the control lines' thread only.
class TableRoster {
public:
    // Follows a command line that was sent ("welcome", "room", "seat",
    // "user", "userstatus", "lefttable" move users; others change nothing).
    void Follow(const std::vector<std::string>& words);
    bool AtTable(uint32_t user) const;
    // Everybody at the own table but the own user, by id.
    std::vector<uint32_t> Others() const;

private:
    static constexpr uint16_t kNone = 0xFFFF;
    void Place(uint32_t user, int64_t table, int64_t chair);

    uint32_t self_ = 0;
    bool haveSelf_ = false;
    std::map<uint32_t, uint16_t> tables_;
};

// The lobby's own conversation with the game on top of the stand-in's link:
// commands that send the room, users, table and room messages, and a reader
// that logs the game's requests as readable "request ..." lines. A chat line
// the game sends comes back to it, as the room server relays it to the table.
//
// Commands (numbers decimal or 0x-hex; texts are single words in UTF-8, sent as GBK):
//   room SELF ROOMID TYPE TABLE [chairs=N] [name=T] [rule=N] [versions=V1,V2] [audition=ID,FLAG]
//   user ID KEY=TEXT...                 a user record
//   seat ID TABLE CHAIR STATUS          a user record moving the user (STATUS: the status word)
//   userstatus ID STATUS|free           a status update
//   rounds ID SCORE WON LOST DRAWN FLED BROKEN
//   item ID COUNT [V1 V2]
//   init | quitgame | lefttable         lobby control 4/1, 4/2, 4/10
//   roommsg SUB [HEX] | gamemsg SUB [HEX]   a room-server or game-server message
//   chat FROM TEXT...                   a table chat line from user FROM to everyone; FROM
//                                       must be at the own user's table (see TableRoster)
//   openurl URL [MODE]                  the table's "open a page" message (2002): a web
//                                       dialog, or the desktop's browser with MODE 2
//   match ID TYPE INSTANCES STAGES [teammode=N] [name=T]
//   stage INDEX STATUS STAGEINDEX BEGIN END
//   score USERID VALUE1 [VALUE2]
//   welcome SELF ROOMID TABLE CHAIR OTHERS   room, own user, OTHERS players at the table, init,
//                                            then room message 102 (the game enters its table)
class LobbyProtocol {
public:
    // The roster the commands keep, for the run's help.
    static std::shared_ptr<const TableRoster> Install(LobbyStandin& lobby);
    // One readable line for a packet the game sent.
    static std::string DescribeRequest(const ClientPacket& packet);
    // The relay body (room message 200) that hands a chat line the game sent
    // back to the table; empty for any other packet.
    static std::string ChatEcho(const ClientPacket& packet);
};
