#pragma once
#include <cstdint>

namespace wui {

// Colours are 0x00BBGGRR: the low byte is red.
using Color = uint32_t;
constexpr Color NoColor = 0xFFFFFFFFu;

constexpr Color MakeColor(int r, int g, int b)
{
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int ColorRed(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int ColorGreen(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int ColorBlue(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

} // namespace wui
