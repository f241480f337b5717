/*
 * Turns text command lines into lobby packets sent to the game through LobbyStandin, and turns
 * packets the game sends into readable "request ..." lines. Install registers each kCommands
 * entry, plus chat, behind one wrapper. The wrapper maps BadArgs to an "error: ..." reply and,
 * only on an "ok" reply, feeds the same words to a shared TableRoster. The roster tracks the table
 * each user was last placed at, so chat can refuse a sender who is not at the own user's table.
 * The frame handler logs each incoming packet and, for a chat line, sends ChatEcho's relay back so
 * the game sees its own line.
 */
#include "tools/lobby/LobbyProtocol.h"

#include "base/StringHelper.h"
#include "base/ByteArchive.h"
#include "model/GameUser.h"
#include "tools/lobby/LobbyStandin.h"
#include "tools/lobby/LobbyWire.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using lobbywire::Bytes;

namespace {
using Args = std::vector<std::string>;

// Main ids of the packets sent and read here, plus the relay kinds and room sub ids placed inside
// relay bodies: relays go to the game as main 1 sub 2 and come from it as main 1 sub 1.
enum : uint16_t {
    kMainRelay = 1,
    kMainRoom = 2,
    kMainUser = 3,
    kMainControl = 4,
    kServerGame = 100,
    kServerRoom = 101,
    kRoomChatSub = 200,
    kTableOpenUrl = 2002,
};

// Thrown while arguments are parsed; the wrapper Install adds turns it into an "error: ..." reply
// instead of a result.
struct BadArgs : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Base 0 reads "0x1f" as 31 and a leading 0 as octal ("010" is 8). A trailing unread part such as
// "12abc", an empty text or an out-of-range value all end in BadArgs.
int64_t Num(const std::string& text)
{
    try {
        size_t used = 0;
        long long v = std::stoll(text, &used, 0);
        if (used == text.size())
            return v;
    } catch (const std::exception&) {
    }
    throw BadArgs("bad number \"" + text + "\"");
}

// Index 0 is the command word itself; an absent argument throws instead of reading past the end.
const std::string& Arg(const Args& a, size_t i)
{
    if (i >= a.size())
        throw BadArgs("missing argument " + std::to_string(i));
    return a[i];
}

// "key=value" options after the positional arguments.
bool Option(const Args& a, size_t from, const std::string& key, std::string& out)
{
    // Scans from index from onward and the first word starting with "key=" wins, so "name=a
    // name=b" gives "a", while "names=x" does not match "name".
    for (size_t i = from; i < a.size(); ++i)
        if (a[i].rfind(key + "=", 0) == 0) {
            out = a[i].substr(key.size() + 1);
            return true;
        }
    return false;
}

// Writes two lowercase digits per byte, high nibble first, so byte 0xAB gives "ab".
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// An absent argument gives an empty body, so "roommsg 5" sends the message with no payload;
// malformed hex throws.
std::string HexArg(const Args& a, size_t i)
{
    if (i >= a.size())
        return {};
    std::vector<uint8_t> b;
    if (!LobbyStandin::ParseHex(a[i], b))
        throw BadArgs("bad hex \"" + a[i] + "\"");
    return std::string(b.begin(), b.end());
}

std::string Send(LobbyStandin& lobby, uint16_t main, uint16_t sub, const std::string& body)
{
    return lobby.Send(lobbywire::Packet(main, sub, body)) ? "ok" : "error: not sent";
}

// Wraps a body as a relay of the room-server kind, the form every room message here takes.
std::string RoomRelay(uint16_t sub, const std::string& body) { return lobbywire::Relay(kServerRoom, sub, body); }

// Builds a user record that carries only the position keys the roster reads: 100 for the table,
// 101 for the chair and 103 for the status code.
std::string SeatRecord(uint32_t id, int64_t table, int64_t chair, uint32_t status)
{
    return lobbywire::UserRecord(id, {{100, std::to_string(table)},
                                      {101, std::to_string(chair)},
                                      {103, std::to_string(lobbywire::StatusCode(status))}});
}

// The users "welcome" seats beside the own user: 2002 and 3003 for 1001.
uint32_t OtherPlayerId(uint32_t self, int64_t index) { return self + 1001 * uint32_t(index + 1); }

// The status update code of "userstatus": 0 stands the user up.
uint8_t StatusUpdateCode(const std::string& status)
{
    return status == "free" ? 0 : lobbywire::StatusCode(uint32_t(Num(status)));
}

// Reads SELF ROOMID TYPE TABLE from indexes 1 to 4 and options from index 5 on. A missing option
// keeps the RoomRecord default, except the name, which has its own default text. "versions=7,9"
// sets both values, while "versions=7" leaves the second at 0; audition is split the same way.
std::string RoomRecordBody(const Args& a)
{
    lobbywire::RoomRecord r;
    r.selfId = uint32_t(Num(Arg(a, 1)));
    r.roomId = uint16_t(Num(Arg(a, 2)));
    r.roomType = uint16_t(Num(Arg(a, 3)));
    r.table = uint32_t(Num(Arg(a, 4)));
    std::string v;
    if (Option(a, 5, "chairs", v))
        r.chairs = uint32_t(Num(v));
    r.name = Utf8ToGbk(Option(a, 5, "name", v) ? v : std::string("测试房间"));
    if (Option(a, 5, "rule", v))
        r.rule = uint32_t(Num(v));
    if (Option(a, 5, "versions", v)) {
        size_t comma = v.find(',');
        r.versions = true;
        r.version1 = uint32_t(Num(v.substr(0, comma)));
        r.version2 = comma == std::string::npos ? 0 : uint32_t(Num(v.substr(comma + 1)));
    }
    if (Option(a, 5, "audition", v)) {
        size_t comma = v.find(',');
        r.auditionId = uint32_t(Num(v.substr(0, comma)));
        r.auditionFlag = comma == std::string::npos ? 0 : uint8_t(Num(v.substr(comma + 1)));
    }
    return r.Body();
}

// Writes the fields in wire order: ID, a 64-byte GBK name, TYPE, a run of zero fields, INSTANCES,
// more zeros, the team-mode byte, and STAGES last.
std::string MatchBody(const Args& a)
{
    std::string name = "比赛", v;
    Option(a, 5, "name", name);
    uint8_t teamMode = Option(a, 5, "teammode", v) ? uint8_t(Num(v)) : 0;
    Bytes b;
    b.U32(uint32_t(Num(Arg(a, 1)))).Fixed(Utf8ToGbk(name), 64).U16(uint32_t(Num(Arg(a, 2))));
    b.U16(0).U32(0).U16(0).U16(0).U32(0).U8(0).Fixed("", 3).U32(0).U32(0);
    b.U32(uint32_t(Num(Arg(a, 3)))).U32(0).U32(0).U32(0).U32(0).U32(0);
    b.U8(teamMode).U16(uint32_t(Num(Arg(a, 4))));
    return b.Str();
}

// Argument order differs from field order. END (argument 5) is written before BEGIN (argument 4),
// both as 64-bit values, and STAGEINDEX (argument 3) is the single byte near the end.
std::string StageBody(const Args& a)
{
    Bytes b;
    b.U16(uint32_t(Num(Arg(a, 1)))).U16(0).U32(uint32_t(Num(Arg(a, 2)))).U32(0).U32(0);
    b.U64(uint64_t(Num(Arg(a, 5)))).U32(0).U32(0).U32(0).U64(uint64_t(Num(Arg(a, 4))));
    b.U32(0).U32(0).U8(uint32_t(Num(Arg(a, 3)))).Fixed("", 3);
    return b.Str();
}

// Sends one record (count 1) for USERID; VALUE2 is optional and goes out as 0 when absent.
std::string ScoreBody(const Args& a)
{
    // Fields 1 and 2 of a score record: value 1 (score) and value 2 (rank).
    Bytes record;
    record.U32(uint32_t(Num(Arg(a, 1)))).U16(1).U32(0x6);
    record.U16(4).U32(uint32_t(Num(Arg(a, 2))));
    record.U16(4).U32(a.size() > 3 ? uint32_t(Num(a[3])) : 0);
    return Bytes().U16(1).Record(record).Str();
}

using Handler = std::string (*)(LobbyStandin&, const Args&);

// Pairs a command word with its handler; Install registers each entry under its name.
struct CommandDef {
    const char* name;
    Handler run;
};

// Each entry replies "ok" or "error: not sent" through Send. Argument errors throw BadArgs, which
// the Install wrapper catches.
const CommandDef kCommands[] = {
    {"room", [](LobbyStandin& l, const Args& a) { return Send(l, kMainRoom, 1, RoomRecordBody(a)); }},
    {"user",
     [](LobbyStandin& l, const Args& a) {
         // Each KEY=TEXT word becomes a numbered field with its text converted to GBK. A word
         // without "=" rejects the whole line before anything is sent.
         std::vector<std::pair<uint16_t, std::string>> pairs;
         for (size_t i = 2; i < a.size(); ++i) {
             size_t eq = a[i].find('=');
             if (eq == std::string::npos)
                 throw BadArgs("expected KEY=TEXT, got \"" + a[i] + "\"");
             pairs.emplace_back(uint16_t(Num(a[i].substr(0, eq))), Utf8ToGbk(a[i].substr(eq + 1)));
         }
         return Send(l, kMainUser, 1, lobbywire::UserRecord(uint32_t(Num(Arg(a, 1))), pairs));
     }},
    {"seat",
     [](LobbyStandin& l, const Args& a) {
         return Send(l, kMainUser, 1,
                     SeatRecord(uint32_t(Num(Arg(a, 1))), Num(Arg(a, 2)), Num(Arg(a, 3)), uint32_t(Num(Arg(a, 4)))));
     }},
    {"userstatus",
     [](LobbyStandin& l, const Args& a) {
         // Status "free" sends code 0, which the roster reads as standing the user up.
         const uint8_t code = StatusUpdateCode(Arg(a, 2));
         return Send(l, kMainUser, 2, Bytes().U32(uint32_t(Num(Arg(a, 1)))).U16(0).U8(code).U8(0).Str());
     }},
    {"rounds",
     [](LobbyStandin& l, const Args& a) {
         Bytes b;
         // Exactly seven numbers are needed; a shorter line throws from Arg.
         for (size_t i = 1; i <= 7; ++i)
             b.U32(uint32_t(Num(Arg(a, i))));
         return Send(l, kMainUser, 3, b.Str());
     }},
    {"item",
     [](LobbyStandin& l, const Args& a) {
         Bytes b;
         // V1 and V2 are optional and go out as 0 when absent.
         b.U32(uint32_t(Num(Arg(a, 1)))).U16(uint32_t(Num(Arg(a, 2)))).U16(0);
         b.U32(a.size() > 3 ? uint32_t(Num(a[3])) : 0).U32(a.size() > 4 ? uint32_t(Num(a[4])) : 0);
         return Send(l, kMainUser, 7, b.Str());
     }},
    {"init", [](LobbyStandin& l, const Args&) { return Send(l, kMainControl, 1, ""); }},
    {"quitgame", [](LobbyStandin& l, const Args&) { return Send(l, kMainControl, 2, ""); }},
    {"lefttable", [](LobbyStandin& l, const Args&) { return Send(l, kMainControl, 10, ""); }},
    {"roommsg",
     [](LobbyStandin& l, const Args& a) {
         return Send(l, kMainRelay, 2, RoomRelay(uint16_t(Num(Arg(a, 1))), HexArg(a, 2)));
     }},
    {"gamemsg",
     [](LobbyStandin& l, const Args& a) {
         return Send(l, kMainRelay, 2, lobbywire::Relay(kServerGame, uint16_t(Num(Arg(a, 1))), HexArg(a, 2)));
     }},
    {"openurl",
     [](LobbyStandin& l, const Args& a) {
         // Writes the URL with the archive's own string encoding, then MODE as a 32-bit value (0
         // when absent), and relays the payload as room message 2002.
         ClientPacket body;
         ByteArchive ar(body);
         WriteArchiveString(Arg(a, 1), ar);
         ar.WriteU32(a.size() > 2 ? uint32_t(Num(a[2])) : 0);
         return Send(l, kMainRelay, 2, RoomRelay(kTableOpenUrl, body.GetPayload()));
     }},
    {"match", [](LobbyStandin& l, const Args& a) { return Send(l, kMainRelay, 2, RoomRelay(801, MatchBody(a))); }},
    {"stage", [](LobbyStandin& l, const Args& a) { return Send(l, kMainRelay, 2, RoomRelay(802, StageBody(a))); }},
    {"score", [](LobbyStandin& l, const Args& a) { return Send(l, kMainRelay, 2, RoomRelay(813, ScoreBody(a))); }},
    {"welcome",
     [](LobbyStandin& l, const Args& a) {
         // All numbers, ROOMID included, are parsed before the first Send call, so a bad argument
         // sends nothing.
         const uint32_t self = uint32_t(Num(Arg(a, 1)));
         const int64_t table = Num(Arg(a, 3));
         const int64_t chair = Num(Arg(a, 4));
         const int64_t others = Num(Arg(a, 5));
         if (others < 0 || others > 5)
             throw BadArgs("at most 5 other players");
         // Builds the room record as if from "room SELF ROOMID 1 TABLE", so the room type is
         // always 1.
         bool ok = l.Send(lobbywire::Packet(kMainRoom, 1, RoomRecordBody({"room", a[1], Arg(a, 2), "1", a[3]})));
         const uint32_t playing = 4;
         ok &= l.Send(lobbywire::Packet(
             kMainUser, 1,
             lobbywire::UserRecord(self, {{4, Utf8ToGbk("玩家一")}, {14, "100000"}, {128, "1000"}, {30, "standin-session"}, {100, std::to_string(table)},
                                          {101, std::to_string(chair)},
                                          {103, std::to_string(lobbywire::StatusCode(playing))}})));
         // Seats fill from 0 upward, skipping the own chair: with CHAIR 2 and three others, they
         // take seats 0, 1 and 3.
         int64_t seat = 0;
         for (int64_t i = 0; i < others; ++i, ++seat) {
             if (seat == chair)
                 ++seat;
             const uint32_t id = OtherPlayerId(self, i);
             // ok accumulates with &=, so later packets still go out after a failed one and the
             // reply reports that failure.
             ok &= l.Send(lobbywire::Packet(
                 kMainUser, 1,
                 lobbywire::UserRecord(id, {{4, Utf8ToGbk("玩家" + std::to_string(i + 2))}, {14, "5000"},
                                            {100, std::to_string(table)}, {101, std::to_string(seat)},
                                            {103, std::to_string(lobbywire::StatusCode(playing))}})));
         }
         ok &= l.Send(lobbywire::Packet(kMainControl, 1, ""));
         // The room server then seats the game at its table.
         ok &= l.Send(lobbywire::Packet(kMainRelay, 2, RoomRelay(102, "")));
         return std::string(ok ? "ok" : "error: not sent");
     }},
};

// A table chat line from another player, to everyone, in white. The game
// shows only lines from users at its table: any other is refused here.
std::string Chat(LobbyStandin& l, const TableRoster& table, const Args& a)
{
    // The sender must be at the own table according to the roster; the error lists the others
    // there so a valid id can be chosen.
    const uint32_t from = uint32_t(Num(Arg(a, 1)));
    if (!table.AtTable(from)) {
        std::string names;
        for (uint32_t id : table.Others())
            names += " " + std::to_string(id);
        throw BadArgs("user " + std::to_string(from) + " is not at the table" +
                      (names.empty() ? std::string(": nobody else is there yet") : "; the others there:" + names));
    }
    std::string text;
    // Joins the words after FROM with single spaces, so runs of spaces in the typed line collapse.
    for (size_t i = 2; i < a.size(); ++i)
        text += (i > 2 ? " " : "") + a[i];
    const std::string gbk = Utf8ToGbk(text);
    Bytes b;
    // Builds a 20-byte record (text length, zero, white colour 0xFFFFFF, sender, receiver 0,
    // zero), then the GBK text with no terminator. ChatEcho relies on the same 20-byte layout.
    b.U16(uint32_t(gbk.size())).U16(0).U32(0xFFFFFF).U32(from).U32(0).U32(0).Raw(gbk);
    return Send(l, kMainRelay, 2, RoomRelay(kRoomChatSub, b.Str()));
}

// Reads a fixed-size field but converts only up to its first NUL byte, since c_str ends there.
std::string GbkField(ByteArchive& ar, size_t size)
{
    std::string f(size, '\0');
    ar.ReadBytes(f.data(), size);
    return GbkToUtf8(f.c_str());
}

std::string DescribeRoomRequest(uint16_t sub, ByteArchive& ar)
{
    // The archive continues from just past the 4-byte relay header, so substr(ReadPos()) is the
    // unread rest of the body.
    ClientPacket& p = ar.Packet();
    switch (sub) {
    case 1: {
        uint8_t flag = ar.U8();
        return "game-option flag=" + std::to_string(flag) + " payload=" + Hex(p.GetPayload().substr(p.ReadPos()));
    }
    case kRoomChatSub: {
        // Mirrors the 20-byte record Chat builds, followed by a 1024-byte text field. The colour
        // prints as six hex digits, so white gives "ffffff".
        uint16_t n = ar.U16();
        ar.U16();
        uint32_t colour = ar.U32(), sender = ar.U32(), receiver = ar.U32();
        ar.U32();
        std::string text = GbkField(ar, 1024);
        char c[16];
        std::snprintf(c, sizeof c, "%06x", colour);
        return "chat length=" + std::to_string(n) + " colour=" + c + " from=" + std::to_string(sender) +
               " to=" + std::to_string(receiver) + " text=" + text;
    }
    case 701: {
        // Checks that 33 bytes remain: 32 bytes of password and the verify byte.
        ar.Require(33);
        p.Skip(32); // the password is not logged
        return "bank-password verify=" + std::to_string(ar.U8()) + " password=(hidden)";
    }
    case 702: {
        // Checks that 37 bytes remain: the 32-byte password, the 32-bit amount and the flag byte.
        ar.Require(37);
        p.Skip(32);
        uint32_t amount = ar.U32();
        return "bank-withdraw amount=" + std::to_string(amount) + " flag=" + std::to_string(ar.U8()) +
               " password=(hidden)";
    }
    case 704: return "bank-verify-code";
    case 807: return "rechallenge";
    case 509: {
        uint32_t item = ar.U32();
        return "buy item=" + std::to_string(item) + " count=" + std::to_string(ar.U16());
    }
    default:
        return "room sub=" + std::to_string(sub) + " body=" + Hex(p.GetPayload().substr(p.ReadPos()));
    }
}
} // namespace

// Reads from a copy, so the caller's packet keeps its read position. The raw main/sub/hex suffix
// is built first so any fallback line can carry it.
std::string LobbyProtocol::DescribeRequest(const ClientPacket& packet)
{
    ClientPacket p(packet);
    ByteArchive ar(p);
    const std::string raw = " main=" + std::to_string(p.GetMainId()) + " sub=" + std::to_string(p.GetSubId()) +
                            " body=" + Hex(p.GetPayload());
    try {
        if (p.GetMainId() == kMainRelay && p.GetSubId() == 1) {
            uint16_t kind = ar.U16(), sub = ar.U16();
            if (kind == kServerGame)
                return "request game sub=" + std::to_string(sub) + " body=" + Hex(p.GetPayload().substr(4));
            if (kind == kServerRoom)
                return "request " + DescribeRoomRequest(sub, ar);
            return "request relay kind=" + std::to_string(kind) + raw;
        }
        if (p.GetMainId() == kMainControl) {
            switch (p.GetSubId()) {
            case 2: return "request exit";
            case 6: return "request open-bank";
            case 14: {
                std::string text;
                ar.ReadString(text);
                return "request web-command text=" + text;
            }
            default: break;
            }
        }
    } catch (const ByteArchiveException&) {
        // Any read the archive rejects ends here, and the packet is logged as malformed together
        // with its raw fields.
        return "request malformed" + raw;
    }
    return "request unknown" + raw;
}

// The Install wrapper calls this only after the line's command replied "ok", with the same words.
// By then the argument checks have passed, which is why a[i] is indexed directly.
void TableRoster::Follow(const Args& a)
{
    if (a.empty())
        return;
    const std::string& name = a[0];
    if (name == "room" || name == "welcome") {
        // The game keeps the own user of the first room record.
        if (!haveSelf_)
            self_ = uint32_t(Num(Arg(a, 1)));
        haveSelf_ = true;
    }
    if (!haveSelf_)
        return; // the game takes users in only once it has its room
    if (name == "welcome") {
        const uint32_t self = uint32_t(Num(a[1]));
        const int64_t table = Num(a[3]), others = Num(a[5]);
        Place(self, table, Num(a[4]));
        for (int64_t i = 0; i < others; ++i)
            Place(OtherPlayerId(self, i), table, 0); // their chairs are never "none"
    } else if (name == "seat") {
        Place(uint32_t(Num(a[1])), Num(a[2]), Num(a[3]));
    } else if (name == "user") {
        // Read as the game reads a user record: a position key moves the user.
        int64_t table = kNone, chair = kNone;
        bool moves = false;
        for (size_t i = 2; i < a.size(); ++i) {
            const size_t eq = a[i].find('=');
            const int64_t key = Num(a[i].substr(0, eq));
            const int32_t value = GameUser::ParseRecordInt(a[i].substr(eq + 1));
            if (key == 100)
                table = value;
            else if (key == 101)
                chair = value;
            moves |= key == 100 || key == 101 || key == 103;
        }
        if (moves)
            Place(uint32_t(Num(a[1])), table, chair);
    } else if (name == "userstatus") {
        // Only "free" (code 0) unseats a user; other status codes keep the user's table.
        if (StatusUpdateCode(a[2]) == 0)
            Place(uint32_t(Num(a[1])), kNone, kNone);
    } else if (name == "lefttable") {
        // Unseats the own user, which makes AtTable false for everyone until the own user is
        // placed again.
        Place(self_, kNone, kNone);
    }
}

// Chair -1 becomes 0xFFFF after the cast and so counts as none, like the kNone the other branches
// pass. A table of 70000 wraps to 4464.
void TableRoster::Place(uint32_t user, int64_t table, int64_t chair)
{
    // Positions travel as 16-bit numbers; with either one "none" the user sits nowhere.
    tables_[user] = uint16_t(chair) == kNone ? kNone : uint16_t(table);
}

// True only once the own user is known and has a table; the own user counts as sitting at its own
// table.
bool TableRoster::AtTable(uint32_t user) const
{
    if (!haveSelf_)
        return false;
    const auto self = tables_.find(self_);
    const auto it = tables_.find(user);
    return self != tables_.end() && self->second != kNone && it != tables_.end() && it->second == self->second;
}

// Ids come out in ascending order, the order the map keeps.
std::vector<uint32_t> TableRoster::Others() const
{
    std::vector<uint32_t> out;
    for (const auto& [user, table] : tables_)
        if (user != self_ && AtTable(user))
            out.push_back(user);
    return out;
}

// Every command wrapper shares the roster, so it lives as long as those commands do; the caller
// gets a read-only view.
std::shared_ptr<const TableRoster> LobbyProtocol::Install(LobbyStandin& lobby)
{
    auto table = std::make_shared<TableRoster>();
    const auto add = [&lobby, table](const char* name, std::function<std::string(LobbyStandin&, const Args&)> run) {
        lobby.AddCommand(name, [run, table](LobbyStandin& l, const Args& a) -> std::string {
            try {
                std::string reply = run(l, a);
                // The game has what was sent: the roster follows it.
                if (reply == "ok")
                    table->Follow(a);
                return reply;
            } catch (const BadArgs& e) {
                return std::string("error: ") + e.what();
            }
        });
    };
    for (const auto& def : kCommands)
        add(def.name, def.run);
    add("chat", [table](LobbyStandin& l, const Args& a) { return Chat(l, *table, a); });
    // Logs each packet from the game and, if it is a chat line, relays it straight back.
    lobby.AddFrameHandler([](LobbyStandin& l, const ClientPacket& p) {
        l.Note(DescribeRequest(p));
        const std::string echo = ChatEcho(p);
        if (!echo.empty())
            l.Send(lobbywire::Packet(kMainRelay, 2, echo));
    });
    return table;
}

std::string LobbyProtocol::ChatEcho(const ClientPacket& packet)
{
    // The room server hands a chat line to everyone at the table, its sender
    // too: that is how the player's own bubble appears.
    if (packet.GetMainId() != kMainRelay || packet.GetSubId() != 1)
        return std::string();
    const std::string& body = packet.GetPayload();
    // The body is a 4-byte relay header (kind, sub) followed by the 20-byte chat record; a shorter
    // body is not treated as chat.
    const size_t header = 4, record = 20;
    if (body.size() < header + record)
        return std::string();
    const auto u16 = [&](size_t at) { return uint16_t(uint8_t(body[at]) | uint8_t(body[at + 1]) << 8); };
    if (u16(0) != kServerRoom || u16(2) != kRoomChatSub)
        return std::string();
    // The record's first field gives the text length, capped by what the body holds. With length 6
    // and 10 bytes left after the record, 6 bytes are kept and the echo carries body bytes 4
    // through 29.
    const size_t text = std::min<size_t>(u16(header), body.size() - header - record);
    return RoomRelay(kRoomChatSub, body.substr(header, record + text));
}
