// The powers of ten that read_number multiplies by: 10^a, 10^(8b) and 10^(64c) and their
// reciprocals, each the extended value nearest to the exact power (the compiler converts
// long double literals with correct rounding). Index 0 of every table is 1.
#pragma once

#include <array>

namespace console {

// 10^a and 10^-a for a = 0..7.
constexpr std::array<long double, 8> kTenToUnits = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L};
constexpr std::array<long double, 8> kTenToMinusUnits = {1e0L,  1e-1L, 1e-2L, 1e-3L,
                                                         1e-4L, 1e-5L, 1e-6L, 1e-7L};

// 10^(8b) and 10^(-8b) for b = 0..7.
constexpr std::array<long double, 8> kTenToEights = {1e0L, 1e8L, 1e16L, 1e24L, 1e32L, 1e40L, 1e48L, 1e56L};
constexpr std::array<long double, 8> kTenToMinusEights = {1e0L,   1e-8L,  1e-16L, 1e-24L,
                                                          1e-32L, 1e-40L, 1e-48L, 1e-56L};

// 10^(64c) and 10^(-64c) for c = 0..5; exponents are clamped to -346..314, so c stays below 6.
constexpr std::array<long double, 6> kTenToSixtyFours = {1e0L, 1e64L, 1e128L, 1e192L, 1e256L, 1e320L};
constexpr std::array<long double, 6> kTenToMinusSixtyFours = {1e0L,    1e-64L,  1e-128L,
                                                              1e-192L, 1e-256L, 1e-320L};

}  // namespace console
