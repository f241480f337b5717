#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The TCP link's stream scrambler. Its rolling offset and key word carry over
// from one frame to the next, so frames must be scrambled in sending order.
class TcpScrambler {
public:
    TcpScrambler();

    // Scrambles n bytes in place; returns the check value (the sum of the
    // bytes before scrambling).
    uint32_t Scramble(uint8_t* data, size_t n);
    // The receiving side: undoes Scramble on a scrambler in the same state;
    // returns the check value of the restored bytes.
    uint32_t Unscramble(uint8_t* data, size_t n);

    uint8_t GetOffset() const { return offset_; }
    uint32_t GetKey() const { return key_; }

private:
    static uint32_t NextKey(uint32_t written);

    uint8_t offset_;
    uint32_t key_;
    std::vector<uint8_t> scratch_;
};
