/*
 * Test doubles for the game's frame link. RecordingLink stores each game message, exit request and
 * option call the table side makes, in call order, so a test can compare them afterwards. Body
 * builds message bodies by hand through a ByteArchive that writes into its own ClientPacket. A
 * test chains Body's writers, then takes packet() for the whole body or cut() for a shortened one.
 */
#pragma once
#include "base/ByteArchive.h"
#include "net/GameFrameLink.h"

#include <string>
#include <vector>

// Captures what the table side sends, byte for byte.
struct RecordingLink : GameFrameLink {
    struct Sent {
        uint16_t mainId;
        uint16_t subId;
        std::string body;
    };
    // One entry per SendGameMessage call, in call order, with the ids and the payload kept as a
    // string.
    std::vector<Sent> games;
    int exits = 0;
    std::vector<std::pair<uint8_t, std::string>> options;

    void SendGameMessage(ClientPacket& p) override { games.push_back({p.GetMainId(), p.GetSubId(), p.GetPayload()}); }
    void SendExitGame() override { ++exits; }
    void SendGameOption(const ClientPacket* payload, uint8_t flag) override
    {
        // A null payload is recorded as an empty string, so in options it looks the same as an
        // empty packet.
        options.emplace_back(flag, payload ? payload->GetPayload() : std::string());
    }
};

// Little-endian body builder for hand-made messages.
class Body {
public:
    Body() = default;
    // Copying is deleted because ar_ is built from this object's own p_.
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;
    Body& u8(uint32_t v) { ar_.WriteU8(v); return *this; }
    Body& u16(uint32_t v) { ar_.WriteU16(v); return *this; }
    Body& u32(uint32_t v) { ar_.WriteU32(v); return *this; }
    Body& u64(uint64_t v) { ar_.WriteU64(v); return *this; }
    Body& str(const std::string& s) { WriteArchiveString(s, ar_); return *this; }
    Body& compact(const std::string& s) { WriteCompactString(s, ar_); return *this; }
    Body& zeros(size_t n) { ar_.WriteBytes(std::string(n, '\0').data(), n); return *this; }
    Body& raw(const std::string& s) { ar_.WriteBytes(s.data(), s.size()); return *this; }
    // Fish record with delay and group, as batches and the scene carry it.
    Body& fish(uint32_t id, uint16_t kind, uint32_t path, uint16_t tr, uint16_t x, uint16_t y, uint32_t delay,
               uint16_t group)
    {
        return u32(id).u16(kind).u32(path).u16(tr).u16(x).u16(y).u32(delay).u16(group);
    }
    const std::string& bytes() const { return p_.GetPayload(); }
    ClientPacket packet(uint16_t mainId, uint16_t subId) const
    {
        ClientPacket p(0, mainId, subId);
        p.Write(bytes().data(), bytes().size());
        return p;
    }
    // The body cut to n bytes.
    ClientPacket cut(uint16_t mainId, uint16_t subId, size_t n) const
    {
        ClientPacket p(0, mainId, subId);
        // An n beyond the body is clamped, so cut(m, s, 100) on a 10-byte body gives all 10 bytes.
        p.Write(bytes().data(), std::min(n, bytes().size()));
        return p;
    }

private:
    ClientPacket p_;
    // Declared after p_ so that p_ already exists when ar_ is built from it, because members
    // initialise in declaration order.
    ByteArchive ar_{p_};
};
