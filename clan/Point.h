/*
 * A two-component value with arithmetic and equality, used as int Point and float Pointf;
 * conversion between the two is explicit and goes through static_cast, so Pointf to Point
 * truncates toward zero.
 */
#pragma once

namespace clan {

// A 2D point or vector; Point for pixels, Pointf for sub-pixel positions.
template <typename T>
struct Vec2 {
    T x = 0;
    T y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(T x_, T y_) : x(x_), y(y_) {}
    template <typename U>
    constexpr explicit Vec2(const Vec2<U>& o) : x(static_cast<T>(o.x)), y(static_cast<T>(o.y)) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {T(x + o.x), T(y + o.y)}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {T(x - o.x), T(y - o.y)}; }
    constexpr Vec2 operator-() const { return {T(-x), T(-y)}; }
    constexpr Vec2 operator*(T s) const { return {T(x * s), T(y * s)}; }
    // Division applies per component; dividing a Pointf by 0 gives infinities or NaN.
    constexpr Vec2 operator/(T s) const { return {T(x / s), T(y / s)}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(T s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
};

using Point = Vec2<int>;
using Pointf = Vec2<float>;

} // namespace clan
