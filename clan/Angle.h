/*
 * Keeps an angle as a float in degrees, whichever unit it was built from, and converts to radians
 * only when asked; sums, negation and comparison all work on the stored degrees.
 */
#pragma once

namespace clan {

enum AngleUnit { angle_degrees, angle_radians };

// An angle; scene angles are degrees, growing clockwise on screen (y down).
class Angle {
public:
    constexpr Angle() = default;
    // Radians are multiplied by 180/π on the way in, so from_radians(1.5707964f) stores about 90.
    constexpr Angle(float value, AngleUnit unit) : deg_(unit == angle_degrees ? value : value * 57.29577951308232f) {}

    static constexpr Angle from_degrees(float d) { return Angle(d, angle_degrees); }
    static constexpr Angle from_radians(float r) { return Angle(r, angle_radians); }

    constexpr float to_degrees() const { return deg_; }
    constexpr float to_radians() const { return deg_ * 0.017453292519943295f; }

    constexpr Angle operator+(const Angle& o) const { return from_degrees(deg_ + o.deg_); }
    constexpr Angle operator-(const Angle& o) const { return from_degrees(deg_ - o.deg_); }
    constexpr Angle operator-() const { return from_degrees(-deg_); }
    Angle& operator+=(const Angle& o) { deg_ += o.deg_; return *this; }
    // Exact float equality on degrees: 360 and 0 compare unequal, and a value that went through
    // radians may miss by rounding.
    constexpr bool operator==(const Angle& o) const { return deg_ == o.deg_; }
    constexpr bool operator!=(const Angle& o) const { return deg_ != o.deg_; }

private:
    float deg_ = 0;
};

} // namespace clan
