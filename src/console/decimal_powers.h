// The powers of ten that read_number multiplies by: 10^a, 10^(8b) and 10^(64c) and their
// reciprocals, each the extended value nearest to the exact power, written as its bit pattern
// (sign and biased exponent, significand). Index 0 of every table is 1.
#pragma once

#include <array>

#include "float80/float80.h"

namespace console {

// 10^a and 10^-a for a = 0..7.
constexpr std::array<float80::Value, 8> kTenToUnits = {
    float80::from_bits(0x3FFF, 0x8000000000000000), float80::from_bits(0x4002, 0xA000000000000000),
    float80::from_bits(0x4005, 0xC800000000000000), float80::from_bits(0x4008, 0xFA00000000000000),
    float80::from_bits(0x400C, 0x9C40000000000000), float80::from_bits(0x400F, 0xC350000000000000),
    float80::from_bits(0x4012, 0xF424000000000000), float80::from_bits(0x4016, 0x9896800000000000),
};
constexpr std::array<float80::Value, 8> kTenToMinusUnits = {
    float80::from_bits(0x3FFF, 0x8000000000000000), float80::from_bits(0x3FFB, 0xCCCCCCCCCCCCCCCD),
    float80::from_bits(0x3FF8, 0xA3D70A3D70A3D70A), float80::from_bits(0x3FF5, 0x83126E978D4FDF3B),
    float80::from_bits(0x3FF1, 0xD1B71758E219652C), float80::from_bits(0x3FEE, 0xA7C5AC471B478423),
    float80::from_bits(0x3FEB, 0x8637BD05AF6C69B6), float80::from_bits(0x3FE7, 0xD6BF94D5E57A42BC),
};

// 10^(8b) and 10^(-8b) for b = 0..7.
constexpr std::array<float80::Value, 8> kTenToEights = {
    float80::from_bits(0x3FFF, 0x8000000000000000), float80::from_bits(0x4019, 0xBEBC200000000000),
    float80::from_bits(0x4034, 0x8E1BC9BF04000000), float80::from_bits(0x404E, 0xD3C21BCECCEDA100),
    float80::from_bits(0x4069, 0x9DC5ADA82B70B59E), float80::from_bits(0x4083, 0xEB194F8E1AE525FD),
    float80::from_bits(0x409E, 0xAF298D050E4395D7), float80::from_bits(0x40B9, 0x82818F1281ED44A0),
};
constexpr std::array<float80::Value, 8> kTenToMinusEights = {
    float80::from_bits(0x3FFF, 0x8000000000000000), float80::from_bits(0x3FE4, 0xABCC77118461CEFD),
    float80::from_bits(0x3FC9, 0xE69594BEC44DE15B), float80::from_bits(0x3FAF, 0x9ABE14CD44753B53),
    float80::from_bits(0x3F94, 0xCFB11EAD453994BA), float80::from_bits(0x3F7A, 0x8B61313BBABCE2C6),
    float80::from_bits(0x3F5F, 0xBB127C53B17EC159), float80::from_bits(0x3F44, 0xFB158592BE068D2F),
};

// 10^(64c) and 10^(-64c) for c = 0..5; exponents are clamped to -346..314, so c stays below 6.
constexpr std::array<float80::Value, 6> kTenToSixtyFours = {
    float80::from_bits(0x3FFF, 0x8000000000000000), float80::from_bits(0x40D3, 0xC2781F49FFCFA6D5),
    float80::from_bits(0x41A8, 0x93BA47C980E98CE0), float80::from_bits(0x427C, 0xE070F78D3927556B),
    float80::from_bits(0x4351, 0xAA7EEBFB9DF9DE8E), float80::from_bits(0x4426, 0x81842F29F2CCE376),
};
constexpr std::array<float80::Value, 6> kTenToMinusSixtyFours = {
    float80::from_bits(0x3FFF, 0x8000000000000000), float80::from_bits(0x3F2A, 0xA87FEA27A539E9A5),
    float80::from_bits(0x3E55, 0xDDD0467C64BCE4A1), float80::from_bits(0x3D81, 0x91FF83775423CC06),
    float80::from_bits(0x3CAC, 0xC0314325637A193A), float80::from_bits(0x3BD7, 0xFD00B897478238D1),
};

}  // namespace console
