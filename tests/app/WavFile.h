/*
 * Builds a WAV file in memory as a string, writing the header fields little-endian through the two
 * lambdas.
 */
#pragma once
#include <cstdint>
#include <string>

// A mono 16-bit PCM WAV of `ms` milliseconds of a quiet tone.
inline std::string MakeWav(int ms, int hz = 440)
{
    const uint32_t rate = 22050;
    const uint32_t samples = rate * static_cast<uint32_t>(ms) / 1000;
    std::string out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { out.push_back(static_cast<char>(v)); out.push_back(static_cast<char>(v >> 8)); };
    out += "RIFF";
    // The RIFF size counts the 36 header bytes after it plus two bytes per sample; 100 ms gives
    // 2205 samples and a size of 4446.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    out += "data";
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(((i * static_cast<uint32_t>(hz) * 2 / rate) % 2) ? 800 : -800));
    return out;
}
