/*
 * A width-and-height pair of any numeric type with equality tests; Size holds ints and Sizef
 * floats.
 */
#pragma once

namespace clan {

template <typename T>
struct SizeT {
    T width = 0;
    T height = 0;

    constexpr SizeT() = default;
    constexpr SizeT(T w, T h) : width(w), height(h) {}
    // Converts each side by static_cast, so a Sizef width of 2.7 becomes 2.
    template <typename U>
    constexpr explicit SizeT(const SizeT<U>& o) : width(static_cast<T>(o.width)), height(static_cast<T>(o.height)) {}

    constexpr bool operator==(const SizeT& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const SizeT& o) const { return !(*this == o); }
};

using Size = SizeT<int>;
using Sizef = SizeT<float>;

} // namespace clan
