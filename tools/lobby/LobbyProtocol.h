#pragma once
#include <string>

class ClientPacket;
class LobbyStandin;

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
//   chat FROM TEXT...                   a table chat line from user FROM to everyone
//   openurl URL [MODE]                  the table's "open a page" message (2002): a web
//                                       dialog, or the desktop's browser with MODE 2
//   match ID TYPE INSTANCES STAGES [teammode=N] [name=T]
//   stage INDEX STATUS STAGEINDEX BEGIN END
//   score USERID VALUE1 [VALUE2]
//   welcome SELF ROOMID TABLE CHAIR OTHERS   room, own user, OTHERS players at the table, init,
//                                            then room message 102 (the game enters its table)
class LobbyProtocol {
public:
    static void Install(LobbyStandin& lobby);
    // One readable line for a packet the game sent.
    static std::string DescribeRequest(const ClientPacket& packet);
    // The relay body (room message 200) that hands a chat line the game sent
    // back to the table; empty for any other packet.
    static std::string ChatEcho(const ClientPacket& packet);
};
