// The three tables hold the extended value nearest to each power of ten as
// its bits, so that no compiler's own decimal or long double conversion
// stands between the numbers here and the values used.
#include "power_of_ten.h"

namespace console {

const ExtendedBits kPowersOfTen[32] = {
    {0x8000000000000000, 0x3FFF},  // 10^0
    {0xA000000000000000, 0x4002},  // 10^1
    {0xC800000000000000, 0x4005},  // 10^2
    {0xFA00000000000000, 0x4008},  // 10^3
    {0x9C40000000000000, 0x400C},  // 10^4
    {0xC350000000000000, 0x400F},  // 10^5
    {0xF424000000000000, 0x4012},  // 10^6
    {0x9896800000000000, 0x4016},  // 10^7
    {0xBEBC200000000000, 0x4019},  // 10^8
    {0xEE6B280000000000, 0x401C},  // 10^9
    {0x9502F90000000000, 0x4020},  // 10^10
    {0xBA43B74000000000, 0x4023},  // 10^11
    {0xE8D4A51000000000, 0x4026},  // 10^12
    {0x9184E72A00000000, 0x402A},  // 10^13
    {0xB5E620F480000000, 0x402D},  // 10^14
    {0xE35FA931A0000000, 0x4030},  // 10^15
    {0x8E1BC9BF04000000, 0x4034},  // 10^16
    {0xB1A2BC2EC5000000, 0x4037},  // 10^17
    {0xDE0B6B3A76400000, 0x403A},  // 10^18
    {0x8AC7230489E80000, 0x403E},  // 10^19
    {0xAD78EBC5AC620000, 0x4041},  // 10^20
    {0xD8D726B7177A8000, 0x4044},  // 10^21
    {0x878678326EAC9000, 0x4048},  // 10^22
    {0xA968163F0A57B400, 0x404B},  // 10^23
    {0xD3C21BCECCEDA100, 0x404E},  // 10^24
    {0x84595161401484A0, 0x4052},  // 10^25
    {0xA56FA5B99019A5C8, 0x4055},  // 10^26
    {0xCECB8F27F4200F3A, 0x4058},  // 10^27
    {0x813F3978F8940984, 0x405C},  // 10^28
    {0xA18F07D736B90BE5, 0x405F},  // 10^29
    {0xC9F2C9CD04674EDF, 0x4062},  // 10^30
    {0xFC6F7C4045812296, 0x4065},  // 10^31
};

const ExtendedBits kPowersOfTen32[15] = {
    {0x9DC5ADA82B70B59E, 0x4069},  // 10^32
    {0xC2781F49FFCFA6D5, 0x40D3},  // 10^64
    {0xEFB3AB16C59B14A3, 0x413D},  // 10^96
    {0x93BA47C980E98CE0, 0x41A8},  // 10^128
    {0xB616A12B7FE617AA, 0x4212},  // 10^160
    {0xE070F78D3927556B, 0x427C},  // 10^192
    {0x8A5296FFE33CC930, 0x42E7},  // 10^224
    {0xAA7EEBFB9DF9DE8E, 0x4351},  // 10^256
    {0xD226FC195C6A2F8C, 0x43BB},  // 10^288
    {0x81842F29F2CCE376, 0x4426},  // 10^320
    {0x9FA42700DB900AD2, 0x4490},  // 10^352
    {0xC4C5E310AEF8AA17, 0x44FA},  // 10^384
    {0xF28A9C07E9B09C59, 0x4564},  // 10^416
    {0x957A4AE1EBF7F3D4, 0x45CF},  // 10^448
    {0xB83ED8DC0795A262, 0x4639},  // 10^480
};

const ExtendedBits kPowersOfTen512[9] = {
    {0xE319A0AEA60E91C7, 0x46A3},  // 10^512
    {0xC976758681750C17, 0x4D48},  // 10^1024
    {0xB2B8353B3993A7E4, 0x53ED},  // 10^1536
    {0x9E8B3B5DC53D5DE5, 0x5A92},  // 10^2048
    {0x8CA554C020A1F0A6, 0x6137},  // 10^2560
    {0xF9895D25D88B5A8B, 0x67DB},  // 10^3072
    {0xDD5DC8A2BF27F3F8, 0x6E80},  // 10^3584
    {0xC46052028A20979B, 0x7525},  // 10^4096
    {0xAE3511626ED559F0, 0x7BCA},  // 10^4608
};

Extended ScaleByPowerOfTen(Extended v, int32_t k) {
  if (k == 0) return v;
  if (k >= kPowerOfTenLimit) {
    // No arithmetic: a huge exponent never raises the overflow fault. The
    // equality test is a quiet one.
    return v == Extended() ? v : Extended::FromBits(InfinityBits(false));
  }
  if (k <= -kPowerOfTenLimit) return Extended();

  // Three separate rounded operations, in this order: smallest factor first.
  // The order is part of the result; reassociating them changes last bits.
  const bool multiply = k > 0;
  const int32_t a = multiply ? k : -k;
  const auto apply = [multiply](Extended value, const ExtendedBits& power) {
    const Extended factor = Extended::FromBits(power);
    return multiply ? value * factor : value / factor;
  };
  v = apply(v, kPowersOfTen[a % 32]);
  if (const int32_t j = (a / 32) % 16; j != 0) v = apply(v, kPowersOfTen32[j - 1]);
  if (const int32_t j = a / 512; j != 0) v = apply(v, kPowersOfTen512[j - 1]);
  return v;
}

}  // namespace console
