#pragma once
#include "base/ClientPacket.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The frame of the pipe link (and, scrambled, of the TCP link): a 16-byte
// frame header, a 16-byte packet header, the body and an 8-byte trailer.
class PipeFrame {
public:
    static constexpr uint16_t kFrameHeaderLength = 16;
    static constexpr uint16_t kPacketHeaderLength = 16;
    static constexpr uint16_t kTrailerLength = 8;
    static constexpr uint32_t kMagic = 0xFD0AFD0A;
    static constexpr size_t kOverhead = kFrameHeaderLength + kPacketHeaderLength + kTrailerLength;
    static constexpr size_t kMaxFrame = 0xF000;
    static constexpr size_t kMaxBody = kMaxFrame - kOverhead;
    // Where the packet header starts and where the check value of the TCP link goes.
    static constexpr size_t kPacketOffset = kFrameHeaderLength;
    static size_t CheckOffset(size_t bodyLength) { return kOverhead - 4 + bodyLength; }

    // The body as sent: the packet's bytes, or when the packet carries the
    // compression flag, u32 original length then a zlib stream. False when
    // compression fails.
    static bool EncodeBody(const ClientPacket& packet, std::string& body);
    // The whole frame around an encoded body (at most kMaxBody bytes).
    static void Build(const ClientPacket& packet, const std::string& body, std::vector<uint8_t>& frame);
    // EncodeBody and Build in one, copying an uncompressed body once. False
    // when compression fails or the body exceeds kMaxBody.
    static bool Encode(const ClientPacket& packet, std::vector<uint8_t>& frame);

    enum class Parse { NeedMore, Frame, Bad };
    // Looks at the start of a byte stream. Frame: `used` bytes make one valid
    // frame and `out` holds its packet. Bad: `error` says why. Never reads
    // outside [data, data + available).
    static Parse ParseOne(const uint8_t* data, size_t available, size_t& used,
                          std::unique_ptr<ClientPacket>& out, std::string& error);

private:
    static void BuildAround(const ClientPacket& packet, const char* body, size_t size, std::vector<uint8_t>& frame);
};

// Cuts a byte stream into packets. A malformed frame fails the reader for
// good: the stream cannot be trusted to resynchronise.
class PipeFrameReader {
public:
    // Adds bytes; hands every whole frame to sink(std::unique_ptr<ClientPacket>)
    // in stream order. False once a malformed frame has been met.
    template <class Sink>
    bool Feed(const uint8_t* data, size_t n, Sink&& sink)
    {
        if (failed_)
            return false;
        // Whole frames are cut straight from the caller's bytes; only an
        // unfinished frame is held back (and completed from the next bytes).
        const uint8_t* p = data;
        size_t left = n;
        if (!pending_.empty()) {
            pending_.insert(pending_.end(), data, data + n);
            p = pending_.data();
            left = pending_.size();
        }
        size_t pos = 0;
        for (;;) {
            size_t used = 0;
            std::unique_ptr<ClientPacket> packet;
            PipeFrame::Parse r = PipeFrame::ParseOne(p + pos, left - pos, used, packet, error_);
            if (r == PipeFrame::Parse::NeedMore)
                break;
            if (r == PipeFrame::Parse::Bad) {
                failed_ = true;
                pending_.clear();
                return false;
            }
            pos += used;
            sink(std::move(packet));
        }
        if (p == pending_.data())
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pos));
        else
            pending_.assign(p + pos, p + left);
        return true;
    }

    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }
    // Bytes of an unfinished frame held back.
    size_t Pending() const { return pending_.size(); }

private:
    std::vector<uint8_t> pending_;
    bool failed_ = false;
    std::string error_;
};
