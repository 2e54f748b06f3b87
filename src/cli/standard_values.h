// The standard values capacitors and inductors are made in: the E series of IEC 60063, each
// series' members in one decade (from 1.0 up to below 10) as the standard lists them, and the
// members next to a value in any decade. Pure.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/decimal.h"

namespace cli {

// Members in hundredths: 100 stands for 1.0 and 10, 100, 1000 ...; 0.1, 0.01 ...
inline constexpr std::array<std::uint16_t, 6> kE6 = {100, 150, 220, 330, 470, 680};
inline constexpr std::array<std::uint16_t, 12> kE12 = {100, 120, 150, 180, 220, 270,
                                                       330, 390, 470, 560, 680, 820};
inline constexpr std::array<std::uint16_t, 24> kE24 = {100, 110, 120, 130, 150, 160, 180, 200,
                                                       220, 240, 270, 300, 330, 360, 390, 430,
                                                       470, 510, 560, 620, 680, 750, 820, 910};
inline constexpr std::array<std::uint16_t, 48> kE48 = {
    100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169, 178, 187, 196, 205,
    215, 226, 237, 249, 261, 274, 287, 301, 316, 332, 348, 365, 383, 402, 422, 442,
    464, 487, 511, 536, 562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};
inline constexpr std::array<std::uint16_t, 96> kE96 = {
    100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143, 147, 150, 154, 158,
    162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210, 215, 221, 226, 232, 237, 243, 249, 255,
    261, 267, 274, 280, 287, 294, 301, 309, 316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412,
    422, 432, 442, 453, 464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
    681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

struct StandardSeries {
  std::string_view name;  // "E12"
  std::span<const std::uint16_t> hundredths;
};

inline constexpr std::array<StandardSeries, 5> kStandardSeries = {{
    {"E6", kE6},
    {"E12", kE12},
    {"E24", kE24},
    {"E48", kE48},
    {"E96", kE96},
}};

// The series of that name, its E in either case; nullptr for none.
const StandardSeries* standard_series(std::string_view name);

// "E6, E12, E24, E48 or E96"
std::string series_names();

// The members of the series next to a value: the greatest not above it and the least not below
// it, the same member when the value is one. nullopt for 0, which has no neighbours.
struct Neighbours {
  Decimal below;
  Decimal above;
};
std::optional<Neighbours> neighbours(const StandardSeries& series, const Decimal& value);

}  // namespace cli
