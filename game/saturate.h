// Sums that stop at the ends of their range instead of wrapping: a game or
// session score stays a 16-bit signed number, a stored score a 32-bit one.
#pragma once

#include <cstdint>
#include <limits>

template <typename T>
T SaturatedSum(T base, long long add) {
    long long sum = static_cast<long long>(base) + add;
    if (sum > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    if (sum < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    return static_cast<T>(sum);
}
