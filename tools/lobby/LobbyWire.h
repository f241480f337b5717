#pragma once
// The lobby's side of the wire: builders for the messages the lobby sends to
// the game. Shared by the stand-in and the session tests.
#include "base/ClientPacket.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lobbywire {

// Little-endian byte writer.
class Bytes {
public:
    Bytes& U8(uint32_t v) { b_ += char(v & 0xFF); return *this; }
    Bytes& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Bytes& U64(uint64_t v) { return U32(uint32_t(v)).U32(uint32_t(v >> 32)); }
    Bytes& Raw(const std::string& s) { b_ += s; return *this; }
    // A fixed field: the text, then zeros up to the size (the text is cut to fit).
    Bytes& Fixed(const std::string& s, size_t size)
    {
        std::string f = s.substr(0, size);
        f.resize(size, '\0');
        b_ += f;
        return *this;
    }
    Bytes& String(const std::string& s) { return U32(uint32_t(s.size())).Raw(s); }
    Bytes& Compact(const std::string& s)
    {
        if (s.size() < 255)
            U8(uint32_t(s.size()));
        else
            U8(255).U16(uint32_t(s.size())); // our texts stay below 65535 bytes
        return Raw(s);
    }
    // A length-prefixed record of a list.
    Bytes& Record(const Bytes& r) { return U16(uint32_t(r.b_.size())).Raw(r.b_); }
    const std::string& Str() const { return b_; }
    size_t Size() const { return b_.size(); }

private:
    std::string b_;
};

inline ClientPacket Packet(uint16_t main, uint16_t sub, const std::string& body)
{
    ClientPacket p(0, main, sub);
    p.SetPayload(body);
    return p;
}

// Lobby main 2 sub 1. Versions are appended when given; type-5 rooms then carry
// the audition id and flag.
struct RoomRecord {
    uint32_t selfId = 0;
    uint32_t table = 0xFFFF;
    uint16_t roomValue = 0;
    uint16_t roomId = 0;
    uint16_t roomType = 0;
    uint32_t chairs = 6;
    std::string name; // GBK
    uint32_t rule = 0;
    bool versions = false;
    uint32_t version1 = 0;
    uint32_t version2 = 0;
    uint32_t auditionId = 0;
    uint8_t auditionFlag = 0;

    std::string Body() const
    {
        Bytes b;
        b.U32(selfId).U32(table).U16(roomValue).U16(roomId).U16(roomType).U32(chairs);
        b.Fixed("", 30).Fixed(name, 292).U32(rule);
        if (versions) {
            b.U32(version1).U32(version2);
            if (roomType == 5)
                b.U32(auditionId).U8(auditionFlag);
        }
        return b.Str();
    }
};

// Lobby main 3 sub 1: user id, then (key, text) pairs.
inline std::string UserRecord(uint32_t id, const std::vector<std::pair<uint16_t, std::string>>& pairs)
{
    Bytes b;
    b.U32(id).U16(uint32_t(pairs.size()));
    for (const auto& [key, value] : pairs)
        b.U16(key).Compact(value);
    return b.Str();
}

// Lobby main 1 sub 2: a message of a server (100 game, 101 room) relayed to the game.
inline std::string Relay(uint16_t serverKind, uint16_t sub, const std::string& body)
{
    return Bytes().U16(serverKind).U16(sub).Raw(body).Str();
}

// Lobby status code for a status word: the inverse of the game's reading.
inline uint8_t StatusCode(uint32_t status) { return uint8_t(((status & 0xFF) + 1) | ((status >> 4) & 0x30)); }

} // namespace lobbywire
