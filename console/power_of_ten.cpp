// The three tables hold the extended value nearest to each power of ten,
// written in hexadecimal so that the compiler takes each bit pattern as it
// stands, with no decimal conversion of its own.
#include "console/power_of_ten.h"

#include <limits>

namespace console {

const long double kPowersOfTen[32] = {
    0x1.0000000000000000p+0L,  // 10^0
    0x1.4000000000000000p+3L,  // 10^1
    0x1.9000000000000000p+6L,  // 10^2
    0x1.f400000000000000p+9L,  // 10^3
    0x1.3880000000000000p+13L,  // 10^4
    0x1.86a0000000000000p+16L,  // 10^5
    0x1.e848000000000000p+19L,  // 10^6
    0x1.312d000000000000p+23L,  // 10^7
    0x1.7d78400000000000p+26L,  // 10^8
    0x1.dcd6500000000000p+29L,  // 10^9
    0x1.2a05f20000000000p+33L,  // 10^10
    0x1.74876e8000000000p+36L,  // 10^11
    0x1.d1a94a2000000000p+39L,  // 10^12
    0x1.2309ce5400000000p+43L,  // 10^13
    0x1.6bcc41e900000000p+46L,  // 10^14
    0x1.c6bf526340000000p+49L,  // 10^15
    0x1.1c37937e08000000p+53L,  // 10^16
    0x1.6345785d8a000000p+56L,  // 10^17
    0x1.bc16d674ec800000p+59L,  // 10^18
    0x1.158e460913d00000p+63L,  // 10^19
    0x1.5af1d78b58c40000p+66L,  // 10^20
    0x1.b1ae4d6e2ef50000p+69L,  // 10^21
    0x1.0f0cf064dd592000p+73L,  // 10^22
    0x1.52d02c7e14af6800p+76L,  // 10^23
    0x1.a784379d99db4200p+79L,  // 10^24
    0x1.08b2a2c280290940p+83L,  // 10^25
    0x1.4adf4b7320334b90p+86L,  // 10^26
    0x1.9d971e4fe8401e74p+89L,  // 10^27
    0x1.027e72f1f1281308p+93L,  // 10^28
    0x1.431e0fae6d7217cap+96L,  // 10^29
    0x1.93e5939a08ce9dbep+99L,  // 10^30
    0x1.f8def8808b02452cp+102L,  // 10^31
};

const long double kPowersOfTen32[15] = {
    0x1.3b8b5b5056e16b3cp+106L,  // 10^32
    0x1.84f03e93ff9f4daap+212L,  // 10^64
    0x1.df67562d8b362946p+318L,  // 10^96
    0x1.27748f9301d319c0p+425L,  // 10^128
    0x1.6c2d4256ffcc2f54p+531L,  // 10^160
    0x1.c0e1ef1a724eaad6p+637L,  // 10^192
    0x1.14a52dffc6799260p+744L,  // 10^224
    0x1.54fdd7f73bf3bd1cp+850L,  // 10^256
    0x1.a44df832b8d45f18p+956L,  // 10^288
    0x1.03085e53e599c6ecp+1063L,  // 10^320
    0x1.3f484e01b72015a4p+1169L,  // 10^352
    0x1.898bc6215df1542ep+1275L,  // 10^384
    0x1.e515380fd36138b2p+1381L,  // 10^416
    0x1.2af495c3d7efe7a8p+1488L,  // 10^448
    0x1.707db1b80f2b44c4p+1594L,  // 10^480
};

const long double kPowersOfTen512[9] = {
    0x1.c633415d4c1d238ep+1700L,  // 10^512
    0x1.92eceb0d02ea182ep+3401L,  // 10^1024
    0x1.65706a7673274fc8p+5102L,  // 10^1536
    0x1.3d1676bb8a7abbcap+6803L,  // 10^2048
    0x1.194aa9804143e14cp+8504L,  // 10^2560
    0x1.f312ba4bb116b516p+10204L,  // 10^3072
    0x1.babb91457e4fe7f0p+11905L,  // 10^3584
    0x1.88c0a40514412f36p+13606L,  // 10^4096
    0x1.5c6a22c4ddaab3e0p+15307L,  // 10^4608
};

long double ScaleByPowerOfTen(long double v, int32_t k) {
  if (k == 0) return v;
  if (k >= kPowerOfTenLimit) {
    // An equality test is quiet even for a NaN; no arithmetic is done, so a
    // huge exponent never raises the overflow fault.
    return v == 0 ? v : std::numeric_limits<long double>::infinity();
  }
  if (k <= -kPowerOfTenLimit) return 0.0L;

  const bool multiply = k > 0;
  const int32_t a = multiply ? k : -k;
  // Three separate rounded operations, in this order: smallest factor first.
  // The order is part of the result; reassociating them changes last bits.
  const long double units = kPowersOfTen[a % 32];
  v = multiply ? v * units : v / units;
  if (const int32_t j = (a / 32) % 16; j != 0) {
    const long double factor = kPowersOfTen32[j - 1];
    v = multiply ? v * factor : v / factor;
  }
  if (const int32_t j = a / 512; j != 0) {
    const long double factor = kPowersOfTen512[j - 1];
    v = multiply ? v * factor : v / factor;
  }
  return v;
}

}  // namespace console
