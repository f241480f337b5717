/*
 * Checks the pipe frame codec and its streaming reader against frames built here. Build encodes a
 * packet's body and then wraps it, which are the same two steps Encode must match. The resulting
 * bytes go back through ParseOne or a PipeFrameReader. The tests fix the layout by offset: 16-bit
 * fields are little-endian, bytes 12-13 hold the whole frame length, bytes 28-29 hold the body
 * length, and an empty packet takes 40 bytes. They also cover the size limit, zlib bodies, longer
 * declared headers, and how the reader handles input that arrives in pieces or turns bad.
 */
#include "net/PipeFrame.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// EXPECT_TRUE reports a failed encode without ending the test, and the frame is still built from
// whatever body holds.
std::vector<uint8_t> Build(const ClientPacket& p)
{
    std::string body;
    EXPECT_TRUE(PipeFrame::EncodeBody(p, body));
    std::vector<uint8_t> f;
    PipeFrame::Build(p, body, f);
    return f;
}

// Writes v little-endian over two bytes, the order used by the 16-bit header fields checked in
// this file; at + 1 must still be inside f.
void Put16(std::vector<uint8_t>& f, size_t at, uint16_t v)
{
    f[at] = static_cast<uint8_t>(v);
    f[at + 1] = static_cast<uint8_t>(v >> 8);
}

TEST(PipeFrame, EmptyPacketIsFortyBytes)
{
    ClientPacket p(0x04030201, 0x0605, 0x0807);
    // Only bits other than the compress flag are set, so the body stays raw and the flag word
    // lands as-is in bytes 8 to 11 as 09 0A 0B 0C.
    p.SetFlags(0x0C0B0A09 & ~ClientPacket::kFlagCompress);
    // With no body the frame is 40 bytes. The 0x28 at byte 12 is that length, and the
    // constructor's three values reappear little-endian as 01 to 08 in bytes 20 to 27.
    std::vector<uint8_t> expected = {0x10, 0, 0, 0, 0x0A, 0xFD, 0x0A, 0xFD, 0x09, 0x0A, 0x0B, 0x0C, 0x28, 0,
                                     0x10, 0, 0x10, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8,
                                     0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Build(p), expected);
}

TEST(PipeFrame, LargestBodyMakesTheLargestFrame)
{
    ClientPacket p(0, 1, 1);
    std::string body(PipeFrame::kMaxBody, 'b');
    p.Write(body.data(), body.size());
    auto f = Build(p);
    // kMaxBody plus the 40 bytes an empty packet takes gives 61440, the largest frame length the
    // parser accepts; 61441 is refused in HeaderChecks.
    EXPECT_EQ(f.size(), 61440u);
    EXPECT_EQ(f[12] | f[13] << 8, 61440);
    size_t used = 0;
    std::unique_ptr<ClientPacket> out;
    std::string error;
    // A full frame reports Frame, sets used to its length and hands over the packet through out.
    ASSERT_EQ(PipeFrame::ParseOne(f.data(), f.size(), used, out, error), PipeFrame::Parse::Frame);
    EXPECT_EQ(used, f.size());
    EXPECT_EQ(out->GetPayload(), body);
}

TEST(PipeFrame, CompressedBodyCarriesLengthAndZlibStream)
{
    ClientPacket p(0, 1, 1);
    std::string body(5000, 'z');
    p.Write(body.data(), body.size());
    p.SetFlags(ClientPacket::kFlagCompress);
    auto f = Build(p);
    EXPECT_EQ(f[8] | f[9] << 8, 0x100);
    // Bytes 28-29 give the stored body length, and the frame is exactly that plus 40, the same
    // overhead as an uncompressed body.
    size_t b = f[28] | f[29] << 8;
    ASSERT_EQ(f.size(), b + 40);
    // The stored body begins with the uncompressed length. It is read here from three bytes
    // because 5000 fits, and a zlib stream of the remaining b - 4 bytes follows it.
    EXPECT_EQ(f[32] | f[33] << 8 | f[34] << 16, 5000);
    std::string inflated(5000, '\0');
    uLongf len = 5000;
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&inflated[0]), &len, &f[36], b - 4), Z_OK);
    EXPECT_EQ(inflated, body);
}

TEST(PipeFrame, HeaderChecks)
{
    ClientPacket p(0, 3, 4);
    p.Write("xyz", 3);
    const auto good = Build(p);
    struct Case {
        const char* name;
        std::vector<uint8_t> frame;
        PipeFrame::Parse result;
    };
    std::vector<Case> cases;
    cases.push_back({"good", good, PipeFrame::Parse::Frame});
    // Each case starts from a copy of the good frame and changes one field.
    auto f = good;
    // Bytes 0-1 are the frame header length; 15 is refused.
    Put16(f, 0, 15);
    cases.push_back({"header length 15", f, PipeFrame::Parse::Bad});
    // A longer frame header: the packet part starts later.
    f = good;
    // Four filler bytes go after the 16-byte frame header, with header length 20 and the total
    // raised to match. The frame still parses, so the parser follows the declared header length.
    f.insert(f.begin() + 16, 4, 0xEE);
    Put16(f, 0, 20);
    Put16(f, 12, static_cast<uint16_t>(f.size()));
    cases.push_back({"header length 20", f, PipeFrame::Parse::Frame});
    // A longer packet header: the body starts later.
    f = good;
    // Two bytes go between the 16-byte packet header and the body. Byte 16 declares 18, bytes
    // 14-15 give the packet part as 18 + 3, and bytes 12-13 give the new total.
    f.insert(f.begin() + 32, 2, 0xEE);
    Put16(f, 16, 18);
    Put16(f, 14, 18 + 3);
    Put16(f, 12, static_cast<uint16_t>(f.size()));
    cases.push_back({"packet header length 18", f, PipeFrame::Parse::Frame});
    f = good;
    // 0xF001 is 61441, one past the largest frame.
    Put16(f, 12, 0xF001);
    cases.push_back({"frame length 61441", f, PipeFrame::Parse::Bad});
    f = good;
    // Bytes 28-29 declare a 2-byte body inside a 3-byte packet part. The frame still parses with
    // the payload trimmed, and the loop's check allows for this by cutting xyz to Size().
    Put16(f, 16 + 12, 2);
    cases.push_back({"body shorter than inner part", f, PipeFrame::Parse::Frame});
    f = good;
    // A frame one byte short of its declared length asks for more input rather than failing.
    f.resize(good.size() - 1);
    cases.push_back({"one byte missing", f, PipeFrame::Parse::NeedMore});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t used = 0;
        std::unique_ptr<ClientPacket> out;
        std::string error;
        ASSERT_EQ(PipeFrame::ParseOne(c.frame.data(), c.frame.size(), used, out, error), c.result) << error;
        if (c.result == PipeFrame::Parse::Frame) {
            EXPECT_EQ(used, c.frame.size());
            EXPECT_EQ(out->GetMainId(), 3);
            EXPECT_EQ(out->GetSubId(), 4);
            EXPECT_EQ(out->GetPayload(), std::string("xyz").substr(0, out->Size()));
        }
    }
}

TEST(PipeFrameReader, ByteByByteGivesTheSameFramesAndStopsAtAFault)
{
    std::vector<uint8_t> stream;
    for (uint16_t i = 0; i < 3; ++i) {
        ClientPacket p(i, 9, i);
        std::string body(i * 7, 'a');
        p.Write(body.data(), body.size());
        auto f = Build(p);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    // A copy of the first frame's 40 bytes, with byte 4 zeroed, follows the three good frames so
    // that their magic check fails.
    auto bad = std::vector<uint8_t>(stream.begin(), stream.begin() + 40);
    bad[4] = 0;
    stream.insert(stream.end(), bad.begin(), bad.end());
    PipeFrameReader reader;
    std::vector<std::unique_ptr<ClientPacket>> got;
    size_t i = 0;
    for (; i < stream.size(); ++i)
        if (!reader.Feed(&stream[i], 1, [&](std::unique_ptr<ClientPacket> p) { got.push_back(std::move(p)); }))
            break;
    EXPECT_TRUE(reader.Failed());
    // Index stream.size() - 40 + 15 is the 16th byte of the bad frame, and every feed before it
    // returned true.
    EXPECT_EQ(i, stream.size() - 40 + 15);  // the magic is judged once the header is in
    ASSERT_EQ(got.size(), 3u);
    for (uint16_t k = 0; k < 3; ++k) {
        EXPECT_EQ(got[k]->GetTag(), k);
        EXPECT_EQ(got[k]->Size(), k * 7u);
    }
    // Once failed, the reader refuses further input and never calls the callback, even for bytes
    // that begin a valid frame.
    EXPECT_FALSE(reader.Feed(stream.data(), 40, [&](std::unique_ptr<ClientPacket>) { FAIL(); }));
}

TEST(PipeFrame, EncodeInOneStepMatchesEncodeBodyThenBuild)
{
    // Body sizes of zero, 100, the limit and one past it, plus a compressed body; only kMaxBody +
    // 1 is expected to be refused.
    struct Case {
        size_t size;
        bool compress;
        bool fits;
    } const cases[] = {{0, false, true},  {100, false, true}, {PipeFrame::kMaxBody, false, true},
                       {PipeFrame::kMaxBody + 1, false, false}, {5000, true, true}};
    for (const Case& c : cases) {
        ClientPacket p(7, 3, 4);
        std::string body(c.size, 'e');
        p.Write(body.data(), body.size());
        if (c.compress)
            p.SetFlags(ClientPacket::kFlagCompress);
        std::vector<uint8_t> frame;
        ASSERT_EQ(PipeFrame::Encode(p, frame), c.fits) << c.size;
        if (c.fits) {
            EXPECT_EQ(frame, Build(p)) << c.size;
        }
    }
}

TEST(PipeFrameReader, ChunksOfAnySizeGiveTheSameFrames)
{
    // Frames of 40 to 140 bytes; chunks that end inside a header, inside a
    // body, on a frame's end, and that hold several frames and a piece.
    std::vector<uint8_t> stream;
    const int kFrames = 12;
    for (uint16_t i = 0; i < kFrames; ++i) {
        ClientPacket p(i, 9, i);
        std::string body(i * 9, char('a' + i));
        p.Write(body.data(), body.size());
        auto f = Build(p);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    // Chunk sizes of 1, 7, 40, 41, 100, 333 and the whole stream make chunk ends fall inside
    // headers, inside bodies and on frame ends.
    for (size_t chunk : {size_t(1), size_t(7), size_t(40), size_t(41), size_t(100), size_t(333), stream.size()}) {
        PipeFrameReader reader;
        std::vector<std::unique_ptr<ClientPacket>> got;
        for (size_t at = 0; at < stream.size(); at += chunk)
            ASSERT_TRUE(reader.Feed(&stream[at], std::min(chunk, stream.size() - at),
                                    [&](std::unique_ptr<ClientPacket> p) { got.push_back(std::move(p)); }));
        // Nothing may stay buffered once every frame has been delivered.
        EXPECT_EQ(reader.Pending(), 0u) << chunk;
        ASSERT_EQ(got.size(), size_t(kFrames)) << chunk;
        for (uint16_t k = 0; k < kFrames; ++k) {
            EXPECT_EQ(got[k]->GetTag(), k) << chunk;
            EXPECT_EQ(got[k]->GetPayload(), std::string(k * 9, char('a' + k))) << chunk;
        }
    }
}

} // namespace
