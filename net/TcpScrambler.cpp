/*
 * Keeps a running substitution offset and XOR key across calls, so each side's bytes must pass
 * through Scramble or Unscramble in stream order. Scramble substitutes each byte through kTable.
 * It then XORs each 32-bit word with a key derived from the previous scrambled word. Unscramble
 * undoes these steps in reverse order.
 */
#include "net/TcpScrambler.h"

#include "net/TcpScrambleTable.h"
#include "platform/LittleEndian.h"

#include <cstring>

namespace {
struct Inverse {
    uint8_t table[256];
    // The reverse lookup of kTable, built at compile time, serves as Unscramble's last step.
    constexpr Inverse() : table()
    {
        for (int i = 0; i < 256; ++i)
            table[tcpscramble::kTable[i]] = static_cast<uint8_t>(i);
    }
};
constexpr Inverse kInverse;
} // namespace

TcpScrambler::TcpScrambler() : offset_(tcpscramble::kInitialOffset), key_(tcpscramble::kInitialKey) {}

uint32_t TcpScrambler::NextKey(uint32_t written)
{
    // The next key comes from the word as sent, so the receiver can derive it from the bytes it
    // got.
    uint32_t lo = (written & 0xFFFF) * tcpscramble::kMulLo + tcpscramble::kAddLo;
    uint32_t hi = (written >> 16) * tcpscramble::kMulHi + tcpscramble::kAddHi;
    return ((lo & 0xFFFF) << 16 | (hi & 0xFFFF)) ^ tcpscramble::kMask;
}

uint32_t TcpScrambler::Scramble(uint8_t* data, size_t n)
{
    // Works on whole words: a ragged end is padded with zeros in a copy.
    const size_t padded = (n + 3) & ~size_t(3);
    uint8_t* buf = data;
    if (padded != n) {
        scratch_.assign(padded, 0);
        std::memcpy(scratch_.data(), data, n);
        buf = scratch_.data();
    }
    uint32_t check = 0;
    // The check sums the input bytes before substitution, and the padding zeros add nothing to it.
    // The offset also advances over the padding, so n = 26 runs 28 steps.
    for (size_t i = 0; i < padded; ++i) {
        check += buf[i];
        buf[i] = tcpscramble::kTable[static_cast<uint8_t>(buf[i] + offset_)];
        offset_ = static_cast<uint8_t>(offset_ + tcpscramble::kOffsetStep);
    }
    for (size_t i = 0; i < padded; i += 4) {
        uint32_t w = le::Load32(buf + i) ^ key_;
        le::Store32(buf + i, w);
        key_ = NextKey(w);
    }
    if (buf != data)
        std::memcpy(data, buf, n);
    return check;
}

uint32_t TcpScrambler::Unscramble(uint8_t* data, size_t n)
{
    const size_t padded = (n + 3) & ~size_t(3);
    scratch_.assign(padded, 0);
    std::memcpy(scratch_.data(), data, n);
    uint8_t* buf = scratch_.data();
    // The padding never travels, but it is known: zeros run through the substitution.
    uint8_t offset = offset_;
    for (size_t i = 0; i < padded; ++i) {
        // A padding byte was zero, so its substituted form is the table entry at that position's
        // offset.
        if (i >= n)
            buf[i] = tcpscramble::kTable[offset];
        offset = static_cast<uint8_t>(offset + tcpscramble::kOffsetStep);
    }
    for (size_t i = 0; i < padded; i += 4) {
        uint32_t w = le::Load32(buf + i);
        // Only the final word may be short. For example, n = 26 leaves bytes k = 2 and 3 to
        // rebuild from the keyed padding.
        if (i + 4 > n) {
            // The missing bytes of the written word are the padding mixed with the key.
            uint32_t keyed = w ^ key_;
            for (size_t k = n - i; k < 4; ++k)
                w = (w & ~(0xFFu << (8 * k))) | (keyed & (0xFFu << (8 * k)));
        }
        le::Store32(buf + i, w ^ key_);
        key_ = NextKey(w);
    }
    uint32_t check = 0;
    for (size_t i = 0; i < padded; ++i) {
        buf[i] = static_cast<uint8_t>(kInverse.table[buf[i]] - offset_);
        offset_ = static_cast<uint8_t>(offset_ + tcpscramble::kOffsetStep);
        check += buf[i];
    }
    std::memcpy(data, buf, n);
    return check;
}
