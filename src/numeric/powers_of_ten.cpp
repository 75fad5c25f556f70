// The stored powers of ten. Each constant is the exact power (or reciprocal) rounded once to
// a 64-bit significand, nearest with ties to even; 10^1 to 10^27 are exact. The test of this
// table recomputes every entry from integer arithmetic.
#include "numeric/powers_of_ten.h"

namespace linefit {

const StoredPower POWERS_OF_TEN[STORED_POWER_COUNT] = {
    {1, {false, 0x4002, 0xA000000000000000}},   {2, {false, 0x4005, 0xC800000000000000}},
    {3, {false, 0x4008, 0xFA00000000000000}},   {4, {false, 0x400C, 0x9C40000000000000}},
    {5, {false, 0x400F, 0xC350000000000000}},   {6, {false, 0x4012, 0xF424000000000000}},
    {7, {false, 0x4016, 0x9896800000000000}},   {8, {false, 0x4019, 0xBEBC200000000000}},
    {16, {false, 0x4034, 0x8E1BC9BF04000000}},  {24, {false, 0x404E, 0xD3C21BCECCEDA100}},
    {32, {false, 0x4069, 0x9DC5ADA82B70B59E}},  {40, {false, 0x4083, 0xEB194F8E1AE525FD}},
    {48, {false, 0x409E, 0xAF298D050E4395D7}},  {56, {false, 0x40B9, 0x82818F1281ED44A0}},
    {64, {false, 0x40D3, 0xC2781F49FFCFA6D5}},  {128, {false, 0x41A8, 0x93BA47C980E98CE0}},
    {192, {false, 0x427C, 0xE070F78D3927556B}}, {256, {false, 0x4351, 0xAA7EEBFB9DF9DE8E}},
    {320, {false, 0x4426, 0x81842F29F2CCE376}},
};

const StoredPower RECIPROCAL_POWERS_OF_TEN[STORED_POWER_COUNT] = {
    {-1, {false, 0x3FFB, 0xCCCCCCCCCCCCCCCD}},   {-2, {false, 0x3FF8, 0xA3D70A3D70A3D70A}},
    {-3, {false, 0x3FF5, 0x83126E978D4FDF3B}},   {-4, {false, 0x3FF1, 0xD1B71758E219652C}},
    {-5, {false, 0x3FEE, 0xA7C5AC471B478423}},   {-6, {false, 0x3FEB, 0x8637BD05AF6C69B6}},
    {-7, {false, 0x3FE7, 0xD6BF94D5E57A42BC}},   {-8, {false, 0x3FE4, 0xABCC77118461CEFD}},
    {-16, {false, 0x3FC9, 0xE69594BEC44DE15B}},  {-24, {false, 0x3FAF, 0x9ABE14CD44753B53}},
    {-32, {false, 0x3F94, 0xCFB11EAD453994BA}},  {-40, {false, 0x3F7A, 0x8B61313BBABCE2C6}},
    {-48, {false, 0x3F5F, 0xBB127C53B17EC159}},  {-56, {false, 0x3F44, 0xFB158592BE068D2F}},
    {-64, {false, 0x3F2A, 0xA87FEA27A539E9A5}},  {-128, {false, 0x3E55, 0xDDD0467C64BCE4A1}},
    {-192, {false, 0x3D81, 0x91FF83775423CC06}}, {-256, {false, 0x3CAC, 0xC0314325637A193A}},
    {-320, {false, 0x3BD7, 0xFD00B897478238D1}},
};

}  // namespace linefit
