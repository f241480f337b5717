/*
 * Turns a packet into the bytes of one frame and reads frames back from a stream. Encode, or
 * EncodeBody followed by Build, picks the body, compressed or not. BuildAround then lays out the
 * frame header, packet header, body and trailer. ParseOne checks each length against the data
 * before reading behind it, and yields one packet per frame.
 */
#include "net/PipeFrame.h"
#include "platform/LittleEndian.h"

#include <zlib.h>

#include <cstring>

bool PipeFrame::EncodeBody(const ClientPacket& packet, std::string& body)
{
    const std::string& raw = packet.GetPayload();
    if (!(packet.GetFlags() & ClientPacket::kFlagCompress)) {
        body = raw;
        return true;
    }
    // compressBound gives the largest possible zlib output. The four bytes in front hold the
    // original length. compress2 shrinks len to the real output size, which the resize below
    // keeps.
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    body.assign(4 + len, '\0');
    auto* out = reinterpret_cast<Bytef*>(&body[0]);
    if (compress2(out + 4, &len, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    le::Store32(out, static_cast<uint32_t>(raw.size()));
    body.resize(4 + len);
    return true;
}

void PipeFrame::Build(const ClientPacket& packet, const std::string& body, std::vector<uint8_t>& frame)
{
    BuildAround(packet, body.data(), body.size(), frame);
}

bool PipeFrame::Encode(const ClientPacket& packet, std::vector<uint8_t>& frame)
{
    if (packet.GetFlags() & ClientPacket::kFlagCompress) {
        std::string body;
        // The limit applies to the compressed body, so a larger payload still passes when it
        // compresses below kMaxBody.
        if (!EncodeBody(packet, body) || body.size() > kMaxBody)
            return false;
        BuildAround(packet, body.data(), body.size(), frame);
        return true;
    }
    const std::string& raw = packet.GetPayload();
    if (raw.size() > kMaxBody)
        return false;
    BuildAround(packet, raw.data(), raw.size(), frame);
    return true;
}

void PipeFrame::BuildAround(const ClientPacket& packet, const char* body, size_t b, std::vector<uint8_t>& frame)
{
    // The zero fill leaves every unwritten byte at zero, including the check slot that the TCP
    // link fills later. Example: a 10-byte body gives a 50-byte frame with inner length 26. The
    // trailer length then sits at offset 42 and the check slot at 46.
    frame.assign(kOverhead + b, 0);
    uint8_t* f = frame.data();
    le::Store16(f + 0, kFrameHeaderLength);
    le::Store32(f + 4, kMagic);
    le::Store32(f + 8, packet.GetFlags());
    le::Store16(f + 12, static_cast<uint32_t>(kOverhead + b));
    le::Store16(f + 14, static_cast<uint32_t>(kPacketHeaderLength + b));
    uint8_t* ph = f + kPacketOffset;
    le::Store16(ph + 0, kPacketHeaderLength);
    le::Store32(ph + 4, static_cast<uint32_t>(packet.GetTag()));
    le::Store16(ph + 8, packet.GetMainId());
    le::Store16(ph + 10, packet.GetSubId());
    le::Store16(ph + 12, static_cast<uint32_t>(b));
    if (b)
        std::memcpy(ph + kPacketHeaderLength, body, b);
    le::Store16(ph + kPacketHeaderLength + b, kTrailerLength);
}

PipeFrame::Parse PipeFrame::ParseOne(const uint8_t* data, size_t available, size_t& used,
                                     std::unique_ptr<ClientPacket>& out, std::string& error)
{
    auto bad = [&error](const char* why, size_t value) {
        error = std::string(why) + " " + std::to_string(value);
        return Parse::Bad;
    };
    if (available < 2)
        return Parse::NeedMore;
    const size_t h = le::Load16(data);
    // Every field read from the frame header lies within its first 16 bytes, so once h bytes are
    // present the magic and both lengths can be read.
    if (h < kFrameHeaderLength)
        return bad("frame header length", h);
    if (available < h)
        return Parse::NeedMore;
    const uint32_t magic = le::Load32(data + 4);
    if (magic != kMagic)
        return bad("frame magic", magic);
    const size_t frameLength = le::Load16(data + 12);
    const size_t inner = le::Load16(data + 14);
    if (frameLength > kMaxFrame)
        return bad("frame length", frameLength);
    if (frameLength < h + inner)
        return bad("frame length shorter than its parts", frameLength);
    if (available < frameLength)
        return Parse::NeedMore;

    const uint8_t* part = data + h;
    const size_t partLength = frameLength - h;
    // The trailer's length field and the packet header must lie inside the frame.
    if (inner + 2 > partLength)
        return bad("trailer outside frame at", inner);
    const size_t trailer = le::Load16(part + inner);
    if (trailer < kTrailerLength)
        return bad("trailer length", trailer);
    const size_t headerLength = le::Load16(part);
    if (headerLength < kPacketHeaderLength)
        return bad("packet header length", headerLength);
    if (headerLength > inner)
        return bad("packet header longer than inner part", headerLength);
    const size_t bodyLength = le::Load16(part + 12);
    if (headerLength + bodyLength > inner)
        return bad("body length beyond frame", bodyLength);

    // Tag, main id and sub id come from offsets 4, 8 and 10 of the packet header. The body is
    // copied just as it lies in the frame.
    out = std::make_unique<ClientPacket>(static_cast<int32_t>(le::Load32(part + 4)), le::Load16(part + 8), le::Load16(part + 10));
    out->Write(part + headerLength, bodyLength);
    used = frameLength;
    return Parse::Frame;
}
