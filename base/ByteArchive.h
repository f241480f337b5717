#pragma once
#include "base/ClientPacket.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Thrown for a read past the end of a packet (or a compact length out of range).
struct ByteArchiveException {
    int32_t operation = 0;
    uint32_t byteCount = 0;
    const void* buffer = nullptr;

    std::string Describe() const { return "packet read past end (" + std::to_string(byteCount) + " bytes)"; }
};

// Little-endian field reader and writer over a ClientPacket.
class ByteArchive {
public:
    // Conversion flag 1: GBK on the wire, UTF-8 in memory. Other values copy text as is.
    static constexpr uint8_t kConvertGbk = 1;

    explicit ByteArchive(ClientPacket& packet, uint8_t conversion = kConvertGbk)
        : packet_(&packet), conversion_(conversion) {}

    ClientPacket& Packet() const { return *packet_; }
    uint8_t Conversion() const { return conversion_; }
    bool Converts() const { return conversion_ == kConvertGbk; }

    // The fixed-width fields are inline: decoders call them for every field.
    ByteArchive& WriteU8(uint32_t v) { return PutLe<uint8_t>(static_cast<uint8_t>(v)); }
    ByteArchive& WriteU16(uint32_t v) { return PutLe<uint16_t>(static_cast<uint16_t>(v)); }
    ByteArchive& WriteU32(uint32_t v) { return PutLe<uint32_t>(v); }
    ByteArchive& WriteU64(uint64_t v) { return PutLe<uint64_t>(v); }
    ByteArchive& WriteBytes(const void* data, size_t n)
    {
        packet_->Write(data, n);
        return *this;
    }

    ByteArchive& ReadBool(bool& v)
    {
        v = static_cast<int8_t>(GetLe<uint8_t>()) > 0;
        return *this;
    }
    ByteArchive& ReadU8(uint8_t& v) { v = GetLe<uint8_t>(); return *this; }
    ByteArchive& ReadU16(uint16_t& v) { v = GetLe<uint16_t>(); return *this; }
    ByteArchive& ReadU32(uint32_t& v) { v = GetLe<uint32_t>(); return *this; }
    ByteArchive& ReadU64(uint64_t& v) { v = GetLe<uint64_t>(); return *this; }
    ByteArchive& ReadBytes(void* out, size_t n)
    {
        if (!packet_->Read(out, n))
            throw ByteArchiveException{0, static_cast<uint32_t>(n), nullptr};
        return *this;
    }
    // u32 length then bytes; a length <= 0 or >= 0x500000 gives "" and consumes only the length.
    ByteArchive& ReadString(std::string& v);

    // Convenience forms for decoders.
    uint8_t U8() { uint8_t v; ReadU8(v); return v; }
    uint16_t U16() { uint16_t v; ReadU16(v); return v; }
    uint32_t U32() { uint32_t v; ReadU32(v); return v; }
    uint64_t U64() { uint64_t v; ReadU64(v); return v; }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    int64_t I64() { return static_cast<int64_t>(U64()); }
    bool Bool() { bool v; ReadBool(v); return v; }
    std::string String() { std::string v; ReadString(v); return v; }

    // Fails with the size the caller asks for when fewer bytes remain.
    void Require(size_t n) const;

    // Counted containers: u16 count, then records.
    ByteArchive& ReadU16Vector(std::vector<uint16_t>& v);
    ByteArchive& ReadU32Map(std::map<uint32_t, uint32_t>& m);
    // Records of four u16 values; Rec is an aggregate of four u16-assignable fields.
    template <class Rec>
    ByteArchive& ReadQuadVector(std::vector<Rec>& v)
    {
        v.clear();
        uint16_t n = U16();
        for (uint16_t i = 0; i < n; ++i) {
            uint16_t a = U16(), b = U16(), c = U16(), d = U16();
            v.push_back(Rec{a, b, c, d});
        }
        return *this;
    }
    // Records (u32, u32, u16, u16, u32 map), appended; Rec is an aggregate of those.
    template <class Rec>
    ByteArchive& ReadMapRecordVector(std::vector<Rec>& v)
    {
        uint16_t n = U16();
        for (uint16_t i = 0; i < n; ++i) {
            uint32_t a = U32(), b = U32();
            uint16_t c = U16(), d = U16();
            std::map<uint32_t, uint32_t> m;
            ReadU32Map(m);
            v.push_back(Rec{a, b, c, d, std::move(m)});
        }
        return *this;
    }

private:
    template <class T>
    T GetLe()
    {
        unsigned char b[sizeof(T)];
        if (!packet_->Read(b, sizeof(T)))
            throw ByteArchiveException{0, sizeof(T), nullptr};
        T v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<T>(static_cast<T>(b[i]) << (8 * i));
        return v;
    }
    template <class T>
    ByteArchive& PutLe(T v)
    {
        unsigned char b[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            b[i] = static_cast<unsigned char>(v >> (8 * i));
        packet_->Write(b, sizeof(T));
        return *this;
    }

    ClientPacket* packet_;
    uint8_t conversion_;
};

// u32 byte length then the bytes (GBK when the archive converts).
ByteArchive& WriteArchiveString(const std::string& text, ByteArchive& ar);
ByteArchive& WriteCompactLength(uint64_t n, ByteArchive& ar);
ByteArchive& WriteCompactString(const std::string& text, ByteArchive& ar);
uint32_t ReadCompactLength(ByteArchive& ar);
ByteArchive& ReadCompactString(std::string& text, ByteArchive& ar);

// Field-mask records: the present field numbers in wire order. The reader of
// each field reads it, or skips its size when the number is unknown.
std::vector<uint32_t> ReadFieldMask(ByteArchive& ar);
bool FieldMaskHas(const std::vector<uint32_t>& words, uint32_t field);

// A whole field-mask record: for each present field in order its u16 size is
// read, then readField(field); a field the reader does not know (it returns
// false) is skipped by its size.
template <class ReadField>
void ReadFieldMaskRecord(ByteArchive& ar, ReadField readField)
{
    const std::vector<uint32_t> mask = ReadFieldMask(ar);
    const uint32_t fields = static_cast<uint32_t>(mask.size()) * 32;
    for (uint32_t f = 0; f < fields; ++f) {
        if (!FieldMaskHas(mask, f))
            continue;
        const uint16_t size = ar.U16();
        if (!readField(f)) {
            ar.Require(size);
            ar.Packet().Skip(size);
        }
    }
}
