#pragma once
#include <cstdint>

// Vector and colour of the particle engine.
struct L_Vec2 {
    float x = 0, y = 0;

    L_Vec2() = default;
    L_Vec2(float x_, float y_) : x(x_), y(y_) {}
    L_Vec2 operator+(const L_Vec2& o) const { return {x + o.x, y + o.y}; }
    L_Vec2 operator-(const L_Vec2& o) const { return {x - o.x, y - o.y}; }
    L_Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Dividing by 0 leaves the vector as it is.
    L_Vec2 operator/(float s) const { return s == 0 ? *this : L_Vec2{x / s, y / s}; }
    L_Vec2& operator+=(const L_Vec2& o) { x += o.x; y += o.y; return *this; }
    static L_Vec2 Polar(float r, float a);
    // Scaled by a fast inverse square root of the squared length.
    L_Vec2 Normalised() const;
    // atan2(y, x); 0 when either part is exactly 0.
    float Angle() const;
};

struct L_Rgba {
    uint8_t a = 255, r = 255, g = 255, b = 255;
    L_Rgba() = default;
    L_Rgba(uint8_t a_, uint8_t r_, uint8_t g_, uint8_t b_) : a(a_), r(r_), g(g_), b(b_) {}
    bool operator==(const L_Rgba& o) const { return a == o.a && r == o.r && g == o.g && b == o.b; }
};

// A uniform float in [a, b] from the engine's own generator.
float L_RandomRange(float a, float b);
void L_SeedRandomRange(uint32_t seed);
