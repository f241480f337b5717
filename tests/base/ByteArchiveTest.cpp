/*
 * Tests how ByteArchive reads and writes little-endian integers, strings, compact lengths,
 * containers and field masks on a ClientPacket. Writes append to the packet's payload and reads
 * consume it from the packet's read position. One archive can therefore write values and then read
 * them back in the same order. Short or oversized input is reported by throwing
 * ByteArchiveException.
 */
#include "base/ByteArchive.h"

#include <gtest/gtest.h>

namespace {
ClientPacket FromBytes(const std::string& bytes)
{
    ClientPacket p;
    p.Write(bytes.data(), bytes.size());
    return p;
}
std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int x : b) s.push_back(static_cast<char>(x));
    return s;
}
} // namespace

TEST(ByteArchive, LittleEndianRoundTrip)
{
    ClientPacket p(5, 1, 2);
    ByteArchive ar(p);
    // Each write keeps only the low bytes of its width: 0x1FF becomes FF and 0x12345 becomes 45
    // 23.
    ar.WriteU8(0x1FF).WriteU16(0x12345).WriteU32(0xA1B2C3D4).WriteU64(0x0102030405060708ull);
    EXPECT_EQ(p.GetPayload(), Bytes({0xFF, 0x45, 0x23, 0xD4, 0xC3, 0xB2, 0xA1, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(ar.U8(), 0xFF);
    EXPECT_EQ(ar.U16(), 0x2345);
    EXPECT_EQ(ar.U32(), 0xA1B2C3D4u);
    EXPECT_EQ(ar.U64(), 0x0102030405060708ull);
    // A copy made after the reads starts at read position 0 but keeps the header ids.
    ClientPacket copy(p);
    EXPECT_EQ(copy.ReadPos(), 0u);
    EXPECT_EQ(copy.GetTag(), 5);
    EXPECT_EQ(copy.GetMainId(), 1);
    EXPECT_EQ(copy.GetSubId(), 2);
}

TEST(ByteArchive, BoolBytes)
{
    ClientPacket p = FromBytes(Bytes({0x80, 0x01, 0x7F, 0x00, 0xFF}));
    ByteArchive ar(p);
    // Only 0x01 and 0x7F read as true; 0x80, 0x00 and 0xFF read as false.
    bool expected[] = {false, true, true, false, false};
    for (bool e : expected)
        EXPECT_EQ(ar.Bool(), e);
}

TEST(ByteArchive, ShortReadsThrowWithRequestedSize)
{
    ClientPacket p = FromBytes(Bytes({1, 2, 3}));
    ByteArchive ar(p);
    try {
        ar.U32();
        FAIL();
    } catch (const ByteArchiveException& e) {
        // The exception carries the size that was asked for, not the 3 bytes left.
        EXPECT_EQ(e.byteCount, 4u);
        EXPECT_EQ(e.operation, 0);
        EXPECT_EQ(e.buffer, nullptr);
    }
    char buf[8];
    EXPECT_THROW(ar.ReadBytes(buf, 5), ByteArchiveException);
}

TEST(ByteArchive, StringLengthRules)
{
    // A zero length and lengths of 0x500000 or more all read as an empty string that consumes only
    // the 4-byte length, so the next byte stays readable.
    struct Case { uint32_t len; } cases[] = {{0}, {0x500000}, {0xFFFFFFFF}};
    for (auto c : cases) {
        ClientPacket p;
        ByteArchive ar(p);
        ar.WriteU32(c.len).WriteU8(9);
        EXPECT_EQ(ar.String(), "");
        EXPECT_EQ(p.ReadPos(), 4u);
        EXPECT_EQ(ar.U8(), 9);
    }
    // A length within range but longer than the body throws before allocating.
    ClientPacket p;
    ByteArchive ar(p);
    ar.WriteU32(0x4FFFFF).WriteU8('a');
    EXPECT_THROW(ar.String(), ByteArchiveException);
}

TEST(ByteArchive, StringConversionAndNul)
{
    const std::string utf8 = "\xE9\xB1\xBC"; // 鱼
    ClientPacket p;
    ByteArchive gbk(p, 1);
    WriteArchiveString(utf8, gbk);
    // With flag 1 the UTF-8 text is converted before writing, so the length prefix counts the 2
    // converted bytes; reading converts it back.
    EXPECT_EQ(p.GetPayload(), Bytes({2, 0, 0, 0, 0xD3, 0xE3}));
    EXPECT_EQ(gbk.String(), utf8);

    for (uint8_t flag : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
        ClientPacket q;
        ByteArchive ar(q, flag);
        ar.WriteU32(3).WriteBytes("a\0b", 3);
        // Flag 1 stops at the first NUL, while flags 0 and 2 keep all three bytes.
        EXPECT_EQ(ar.String(), flag == 1 ? std::string("a") : std::string("a\0b", 3)) << int(flag);
    }
}

TEST(ByteArchive, CompactLengths)
{
    // Values below 255 take one byte. Otherwise 0xFF is followed by a u16; a u16 of 0xFFFF is
    // followed by a u32, and a u32 of 0xFFFFFFFF by a u64. That gives 3, 7 or 15 bytes.
    struct Case { uint64_t n; size_t bytes; } cases[] = {
        {0, 1}, {254, 1}, {255, 3}, {65534, 3}, {65535, 7}, {0xFFFFFFFEull, 7}, {0xFFFFFFFFull, 15},
    };
    for (auto c : cases) {
        ClientPacket p;
        ByteArchive ar(p);
        WriteCompactLength(c.n, ar);
        EXPECT_EQ(p.Size(), c.bytes) << c.n;
        // From 0x80000000 up, only 0xFFFFFFFF is read back, and that read throws.
        if (c.n < 0x80000000ull) {
            EXPECT_EQ(ReadCompactLength(ar), c.n);
        } else if (c.n == 0xFFFFFFFFull) {
            EXPECT_THROW(ReadCompactLength(ar), ByteArchiveException);
        }
    }
    ClientPacket p;
    ByteArchive ar(p);
    WriteCompactLength(255, ar);
    EXPECT_EQ(p.GetPayload(), Bytes({0xFF, 0xFF, 0x00}));

    ClientPacket q;
    ByteArchive big(q);
    big.WriteU8(255).WriteU16(0xFFFF).WriteU32(0xFFFFFFFF).WriteU64(0x80000000ull);
    try {
        ReadCompactLength(big);
        FAIL();
    } catch (const ByteArchiveException& e) {
        // A 64-bit length of 0x80000000 is refused with byteCount 0.
        EXPECT_EQ(e.byteCount, 0u);
    }

    ClientPacket r;
    ByteArchive s(r);
    WriteCompactString("\xE9\xB1\xBC", s);
    std::string back;
    ReadCompactString(back, s);
    EXPECT_EQ(back, "\xE9\xB1\xBC");
}

TEST(ByteArchive, WriteBytesZeroAndContainers)
{
    ClientPacket p;
    ByteArchive ar(p);
    ar.WriteBytes("x", 0);
    EXPECT_EQ(p.Size(), 0u);

    ar.WriteU16(2).WriteU16(7).WriteU16(8);                  // u16 vector
    ar.WriteU16(2).WriteU32(1).WriteU32(10).WriteU32(1).WriteU32(11); // map, repeated key
    ar.WriteU16(1).WriteU16(1).WriteU16(2).WriteU16(3).WriteU16(4);   // quads
    ar.WriteU16(1).WriteU32(5).WriteU32(6).WriteU16(7).WriteU16(8).WriteU16(0);
    std::vector<uint16_t> v{99};
    // The vector and map reads replace what was there, so 99 and the entry for 5 are gone, and the
    // repeated key keeps its last value, 11.
    ar.ReadU16Vector(v);
    EXPECT_EQ(v, (std::vector<uint16_t>{7, 8}));
    std::map<uint32_t, uint32_t> m{{5, 5}};
    ar.ReadU32Map(m);
    EXPECT_EQ(m, (std::map<uint32_t, uint32_t>{{1, 11}}));
    struct Quad { uint16_t a, b, c, d; };
    std::vector<Quad> q;
    ar.ReadQuadVector(q);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].d, 4);
    struct Rec { uint32_t a, b; uint16_t c, d; std::map<uint32_t, uint32_t> m; };
    std::vector<Rec> recs(1);
    // A record is two u32s, two u16s and a u16-counted map, here empty.
    ar.ReadMapRecordVector(recs);
    ASSERT_EQ(recs.size(), 2u); // appended, not cleared
    EXPECT_EQ(recs[1].c, 7);

    // A count larger than the bytes left throws instead of reading on.
    ClientPacket bad;
    ByteArchive b(bad);
    b.WriteU16(0xFFFF).WriteU16(1);
    EXPECT_THROW(b.ReadU16Vector(v), ByteArchiveException);
}

TEST(ByteArchive, FieldMask)
{
    ClientPacket p;
    ByteArchive ar(p);
    ar.WriteU16(2).WriteU32(0x00000201).WriteU32(0x80000000);
    // Bit n is bit n%32 of word n/32, so 0x201 sets bits 0 and 9 and the second word's top bit is
    // 63; bit 64 lies past both words.
    auto words = ReadFieldMask(ar);
    EXPECT_TRUE(FieldMaskHas(words, 0));
    EXPECT_FALSE(FieldMaskHas(words, 1));
    EXPECT_TRUE(FieldMaskHas(words, 9));
    EXPECT_TRUE(FieldMaskHas(words, 63));
    EXPECT_FALSE(FieldMaskHas(words, 64));
}
