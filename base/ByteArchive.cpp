/*
 * Implements the out-of-line parts of ByteArchive: strings with a u32 length, counted u16 vectors
 * and u32 maps, strings with a compact variable-width length, and field masks. Text goes through
 * GBK conversion only when the archive converts. A read past the packet end throws
 * ByteArchiveException. Lengths taken from the wire are checked against the remaining bytes before
 * a buffer is sized for them.
 */
#include "base/ByteArchive.h"

#include "base/StringHelper.h"

#include <cstring>

namespace {
// byteCount carries the size that was asked for; operation and buffer stay zero.
[[noreturn]] void Short(uint32_t n) { throw ByteArchiveException{0, n, nullptr}; }

std::string FromWire(const std::string& raw, bool convert)
{
    // GBK conversion takes the text up to its first NUL, as a C string.
    return convert ? GbkToUtf8(raw.c_str()) : raw;
}
} // namespace

void ByteArchive::Require(size_t n) const
{
    if (packet_->Remaining() < n)
        Short(static_cast<uint32_t>(n));
}

ByteArchive& ByteArchive::ReadString(std::string& v)
{
    int32_t n = static_cast<int32_t>(U32());
    if (n < 1 || n >= 0x500000) {
        v.clear();
        return *this;
    }
    // Checked before allocating: the length comes from the peer.
    Require(static_cast<size_t>(n));
    std::string raw(static_cast<size_t>(n), '\0');
    packet_->Read(raw.data(), raw.size());
    v = FromWire(raw, Converts());
    return *this;
}

ByteArchive& ByteArchive::ReadU16Vector(std::vector<uint16_t>& v)
{
    v.clear();
    uint16_t n = U16();
    // Checked before reserving, so a count of 65535 in a short packet throws instead of reserving
    // 65535 slots.
    Require(size_t(n) * 2);
    v.reserve(n);
    for (uint16_t i = 0; i < n; ++i)
        v.push_back(U16());
    return *this;
}

ByteArchive& ByteArchive::ReadU32Map(std::map<uint32_t, uint32_t>& m)
{
    m.clear();
    // The map is cleared first; a key sent twice keeps its last value, and each short U32 read
    // throws.
    uint16_t n = U16();
    for (uint16_t i = 0; i < n; ++i) {
        uint32_t k = U32();
        m[k] = U32();
    }
    return *this;
}

ByteArchive& WriteArchiveString(const std::string& text, ByteArchive& ar)
{
    const std::string bytes = ar.Converts() ? Utf8ToGbk(text) : text;
    ar.WriteU32(static_cast<uint32_t>(bytes.size()));
    return ar.WriteBytes(bytes.data(), bytes.size());
}

ByteArchive& WriteCompactLength(uint64_t n, ByteArchive& ar)
{
    // Each marker is the largest value of its width and tells the reader to read on: 254 takes one
    // byte, 300 becomes 0xFF then u16 300 (three bytes), and 70000 becomes 0xFF, 0xFFFF, then u32
    // (seven bytes).
    if (n < 255)
        return ar.WriteU8(static_cast<uint32_t>(n));
    ar.WriteU8(255);
    if (n < 0xFFFF)
        return ar.WriteU16(static_cast<uint32_t>(n));
    ar.WriteU16(0xFFFF);
    if (n < 0xFFFFFFFFull)
        return ar.WriteU32(static_cast<uint32_t>(n));
    ar.WriteU32(0xFFFFFFFFu);
    return ar.WriteU64(n);
}

ByteArchive& WriteCompactString(const std::string& text, ByteArchive& ar)
{
    const std::string bytes = ar.Converts() ? Utf8ToGbk(text) : text;
    WriteCompactLength(bytes.size(), ar);
    return ar.WriteBytes(bytes.data(), bytes.size());
}

uint32_t ReadCompactLength(ByteArchive& ar)
{
    uint32_t n = ar.U8();
    if (n != 255)
        return n;
    n = ar.U16();
    if (n != 0xFFFF)
        return n;
    n = ar.U32();
    if (n != 0xFFFFFFFFu)
        return n;
    uint64_t big = ar.U64();
    // A 64-bit length of 0x80000000 or more is refused, with byteCount 0 in the exception.
    if ((big >> 32) != 0 || static_cast<uint32_t>(big) >= 0x80000000u)
        throw ByteArchiveException{0, 0, nullptr};
    return static_cast<uint32_t>(big);
}

ByteArchive& ReadCompactString(std::string& text, ByteArchive& ar)
{
    uint32_t n = ReadCompactLength(ar);
    ar.Require(n);
    std::string raw(n, '\0');
    ar.ReadBytes(raw.data(), n);
    text = FromWire(raw, ar.Converts());
    return ar;
}

std::vector<uint32_t> ReadFieldMask(ByteArchive& ar)
{
    uint16_t w = ar.U16();
    // The words are checked as a whole before the vector is sized from the peer's count.
    ar.Require(size_t(w) * 4);
    std::vector<uint32_t> words(w);
    for (auto& x : words)
        x = ar.U32();
    return words;
}

bool FieldMaskHas(const std::vector<uint32_t>& words, uint32_t field)
{
    // Bit (b mod 8) of byte (b div 8) of the mask bytes in wire (little-endian) order.
    uint32_t byte = field / 8;
    // For example, field 10 is byte 1, in word 0, bits 8 to 15, bit 2, that is word & 0x400; a
    // field beyond the mask is absent.
    if (byte / 4 >= words.size())
        return false;
    uint32_t word = words[byte / 4];
    uint8_t b = static_cast<uint8_t>(word >> (8 * (byte % 4)));
    return (b >> (field % 8)) & 1;
}
