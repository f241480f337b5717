// Every ByteArchive reader over arbitrary bytes: the first bytes pick the
// readers, the rest is the packet body they read.
#include "base/ByteArchive.h"

#include <array>
#include <cstdlib>

namespace {
// Element type for ReadQuadVector: four 16-bit fields that only serve as somewhere for the read to
// land.
struct Quad {
    uint16_t a, b, c, d;
};
// Element type for ReadMapRecordVector. Its nested map gives each vector element a variable-length
// part to read.
struct MapRecord {
    uint32_t a, b;
    uint16_t c, d;
    std::map<uint32_t, uint32_t> m;
};
// Number of selector bytes at the start of the input. Each byte runs one reader, and the byte at
// index kOps after them holds the conversion flag.
constexpr size_t kOps = 8;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input needs the eight selector bytes plus the flag byte. At exactly 9 bytes the body is
    // empty, so every reader runs against zero bytes.
    if (size < kOps + 1)
        return 0;
    ClientPacket packet(0, 1, 1);
    packet.Write(data + kOps + 1, size - kOps - 1);
    // An odd flag byte turns on kConvertGbk, so inputs reach the archive both with and without it.
    ByteArchive ar(packet, data[kOps] & 1 ? ByteArchive::kConvertGbk : 0);
    // A ByteArchiveException from any reader ends the remaining operations for this input; it does
    // not count as a failure.
    try {
        for (size_t i = 0; i < kOps; ++i) {
            const size_t before = packet.ReadPos();
            // Taking the byte % 17 maps it onto cases 0 to 16, and only 16 falls to the default
            // case. For example, byte 50 gives 50 % 17 = 16, so it calls Require(50).
            switch (data[i] % 17) {
            case 0: ar.Bool(); break;
            case 1: ar.U8(); break;
            case 2: ar.U16(); break;
            case 3: ar.U32(); break;
            case 4: ar.U64(); break;
            case 5: {
                std::array<uint8_t, 64> buf;
                // In this case data[i] % 17 is 5, so the length is data[i] % 64. For example, byte
                // 73 gives 9 and byte 5 gives 5. The length always stays below the 64-byte buffer.
                ar.ReadBytes(buf.data(), data[i] % buf.size());
                break;
            }
            case 6: ar.String(); break;
            case 7: {
                std::vector<uint16_t> v;
                ar.ReadU16Vector(v);
                break;
            }
            case 8: {
                std::map<uint32_t, uint32_t> m;
                ar.ReadU32Map(m);
                break;
            }
            case 9: {
                std::vector<Quad> v;
                ar.ReadQuadVector(v);
                break;
            }
            case 10: {
                std::vector<MapRecord> v;
                ar.ReadMapRecordVector(v);
                break;
            }
            case 11: ReadCompactLength(ar); break;
            case 12: {
                std::string s;
                ReadCompactString(s, ar);
                break;
            }
            case 13: {
                auto words = ReadFieldMask(ar);
                // Queries bits 0 through 69 whatever length the mask that was read back has.
                for (uint32_t b = 0; b < 70; ++b)
                    FieldMaskHas(words, b);
                break;
            }
            case 14: ar.I32(); break;
            case 15: ar.I64(); break;
            default: ar.Require(data[i]); break;
            }
            // Each read may only move the position forward and never past the body's end. Anything
            // else aborts.
            if (packet.ReadPos() < before || packet.ReadPos() > packet.Size())
                std::abort();
        }
    } catch (const ByteArchiveException&) {
    }
    return 0;
}
