/*
 * Defines an 8-bit RGBA colour and a float RGBA colour that convert into each other. Color
 * defaults to opaque black and Colorf to opaque white. Colorf from Color divides each channel by
 * 255, and Color from Colorf clamps and rounds.
 */
#pragma once
#include <cstdint>

namespace clan {

// Declared ahead so that Color can name a constructor from Colorf; that constructor's body follows
// both types.
struct Colorf;

// 8-bit RGBA colour.
struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color() = default;
    // Each int is cast to uint8_t, so values outside 0 to 255 wrap; for example, 300 becomes 44.
    constexpr Color(int red, int green, int blue, int alpha = 255)
        : r(uint8_t(red)), g(uint8_t(green)), b(uint8_t(blue)), a(uint8_t(alpha)) {}
    Color(const Colorf& c);

    constexpr uint8_t get_red() const { return r; }
    constexpr uint8_t get_green() const { return g; }
    constexpr uint8_t get_blue() const { return b; }
    constexpr uint8_t get_alpha() const { return a; }
    constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }

    static constexpr Color white() { return {255, 255, 255, 255}; }
    static constexpr Color black() { return {0, 0, 0, 255}; }
    static constexpr Color gray() { return {128, 128, 128, 255}; }
    static constexpr Color yellow() { return {255, 255, 0, 255}; }
    static constexpr Color transparent() { return {0, 0, 0, 0}; }
};

// Floating-point RGBA colour, components 0 to 1.
struct Colorf {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Colorf() = default;
    constexpr Colorf(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    constexpr Colorf(const Color& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

    constexpr bool operator==(const Colorf& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Colorf& o) const { return !(*this == o); }

    static constexpr Colorf white() { return {1, 1, 1, 1}; }
    static constexpr Colorf black() { return {0, 0, 0, 1}; }
};

inline Color::Color(const Colorf& c)
    : r(uint8_t(c.r <= 0 ? 0 : c.r >= 1 ? 255 : int(c.r * 255.0f + 0.5f))),
      g(uint8_t(c.g <= 0 ? 0 : c.g >= 1 ? 255 : int(c.g * 255.0f + 0.5f))),
      b(uint8_t(c.b <= 0 ? 0 : c.b >= 1 ? 255 : int(c.b * 255.0f + 0.5f))),
      a(uint8_t(c.a <= 0 ? 0 : c.a >= 1 ? 255 : int(c.a * 255.0f + 0.5f))) {}

} // namespace clan
