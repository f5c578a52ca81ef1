// FixedText, RealText and ParseReal over a stream of seeded random cases,
// with one implementation of the extended arithmetic. The build makes one
// of these programs for the x87 unit and one for the software arithmetic;
// number_forms_differential.py runs both on the same seed and compares what
// they print.
//
//   number_forms_dump SEED COUNT [FIRST LAST]
//
// For each of COUNT cases of each form it computes the result under the
// programs' control word: the text, or the bits of the parsed value, or the
// fault that stopped the form. It prints one hash line per 10000 cases, or,
// given FIRST and LAST, every case of that range in full.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "arithmetic_faults.h"
#include "extended.h"
#include "floating_point_unit.h"
#include "number_text.h"

namespace {

using console::Extended;
using console::ExtendedBits;

// The same random numbers on every processor and with every compiler.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15u + 1) {}
  uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  uint32_t Below(uint32_t limit) { return static_cast<uint32_t>(Next() % limit); }

 private:
  uint64_t state_;
};

// Values of every kind the text forms meet: any 80-bit pattern, doubles as
// the programs pass them, values near powers of ten and two, ties of the
// digit string's rounding, tiny and huge ones.
Extended RandomValue(Random& random) {
  const uint64_t bits = random.Next();
  const uint16_t sign = (random.Next() & 1) ? 0x8000 : 0;
  switch (random.Below(6)) {
    case 0: {  // any pattern at all
      return Extended::FromBits({bits, static_cast<uint16_t>(random.Next())});
    }
    case 1: {  // a double
      double d;
      const uint64_t doubleBits = (bits & 0x800FFFFFFFFFFFFFu) | (uint64_t{random.Below(2047)} << 52);
      std::memcpy(&d, &doubleBits, sizeof d);
      return Extended(d);
    }
    case 2: {  // a double with few digits, as typed: n / 10^k
      const int32_t whole = static_cast<int32_t>(random.Below(2000001)) - 1000000;
      double d = whole;
      for (uint32_t k = random.Below(7); k > 0; --k) d /= 10;
      return Extended(d);
    }
    case 3: {  // near 1, 10 and their neighbours, where rounding carries
      const uint16_t exponent = static_cast<uint16_t>(0x3FFF + random.Below(8) - 2);
      return Extended::FromBits({0x8000000000000000u | (bits >> random.Below(64)), static_cast<uint16_t>(sign | exponent)});
    }
    case 4: {  // the whole normal range
      const uint16_t exponent = static_cast<uint16_t>(1 + random.Below(0x7FFE));
      return Extended::FromBits({bits | 0x8000000000000000u, static_cast<uint16_t>(sign | exponent)});
    }
    default: {  // the double's range, with the low bits of a full significand
      const uint16_t exponent = static_cast<uint16_t>(0x3FFF - 1100 + random.Below(2200));
      return Extended::FromBits({bits | 0x8000000000000000u, static_cast<uint16_t>(sign | exponent)});
    }
  }
}

// Tokens of up to 64 characters: real syntax of every shape, digits of any
// count, exponents near the range's limits, and some that are refused.
std::string RandomToken(Random& random) {
  static const char kPieces[] = "0123456789.eE+- ";
  std::string token;
  if (random.Below(8) == 0) {  // anything made of the syntax's characters
    for (uint32_t n = random.Below(20); n > 0; --n) token += kPieces[random.Below(sizeof kPieces - 1)];
    return token;
  }
  if (random.Below(4) == 0) token += "-";
  for (uint32_t n = random.Below(25); n > 0; --n) token += static_cast<char>('0' + random.Below(10));
  if (random.Below(2) == 0) {
    token += '.';
    for (uint32_t n = random.Below(25); n > 0; --n) token += static_cast<char>('0' + random.Below(10));
  }
  if (random.Below(2) == 0) {
    token += random.Below(2) ? 'e' : 'E';
    const int32_t exponent = random.Below(3) == 0 ? static_cast<int32_t>(random.Below(10400)) - 5200
                                                  : static_cast<int32_t>(random.Below(700)) - 350;
    token += std::to_string(exponent);
  }
  return token.size() > 64 ? token.substr(0, 64) : token;
}

const char* FaultName(const std::optional<console::FaultKind>& fault) {
  if (!fault) return "";
  switch (*fault) {
    case console::FaultKind::FloatInvalidOperation: return " fault=invalid";
    case console::FaultKind::FloatDenormalOperand: return " fault=denormal";
    case console::FaultKind::FloatDivideByZero: return " fault=zero-divide";
    case console::FaultKind::FloatOverflow: return " fault=overflow";
    case console::FaultKind::FloatUnderflow: return " fault=underflow";
    case console::FaultKind::FloatInexactResult: return " fault=inexact";
    default: return " fault=integer";
  }
}

std::string Bits(const Extended& x) {
  const ExtendedBits bits = x.Bits();
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, bits.signAndExponent, bits.significand);
  return text;
}

// One case of one form, as a line.
std::string Case(Random& random, int form) {
  if (form == 2) {
    const std::string token = RandomToken(random);
    Extended value;
    bool accepted = false;
    const auto fault = console_test::FaultOf([&] { accepted = console::ParseReal(token, value); });
    return "ParseReal(\"" + token + "\") " +
           (fault ? std::string(FaultName(fault)) : accepted ? Bits(value) : std::string("refused"));
  }
  const Extended x = RandomValue(random);
  int32_t width = 23;
  int32_t decimals = -1;
  if (form == 0) {
    switch (random.Below(4)) {
      case 0: width = 5; decimals = 2; break;
      case 1: width = 6; decimals = 3; break;
      default:
        width = static_cast<int32_t>(random.Below(306)) - 5;
        decimals = static_cast<int32_t>(random.Below(306)) - 5;
    }
  }
  console::NumberText text;
  const auto fault = console_test::FaultOf([&] {
    text = form == 1 ? console::RealText(x) : console::FixedText(x, width, decimals);
  });
  const std::string call = form == 1 ? "RealText(" + Bits(x) + ")"
                                     : "FixedText(" + Bits(x) + ", " + std::to_string(width) + ", " +
                                           std::to_string(decimals) + ")";
  return call + " " + std::to_string(text.padding) + " \"" + std::string(text.Chars()) + "\"" + FaultName(fault);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: number_forms_dump SEED COUNT [FIRST LAST]\n");
    return 2;
  }
  const uint64_t seed = std::strtoull(argv[1], nullptr, 10);
  const uint64_t count = std::strtoull(argv[2], nullptr, 10);
  const bool full = argc == 5;
  const uint64_t first = full ? std::strtoull(argv[3], nullptr, 10) : 0;
  const uint64_t last = full ? std::strtoull(argv[4], nullptr, 10) : 0;
  constexpr uint64_t kChunk = 10000;
  const char* const kForms[] = {"FixedText", "RealText", "ParseReal"};
  for (int form = 0; form < 3; ++form) {
    Random random(seed * 3 + static_cast<uint64_t>(form));
    uint64_t hash = 1469598103934665603u;
    for (uint64_t n = 0; n < count; ++n) {
      const std::string line = Case(random, form);
      if (full) {
        if (n >= first && n <= last) std::printf("%s %" PRIu64 " %s\n", kForms[form], n, line.c_str());
        continue;
      }
      for (unsigned char c : line) hash = (hash ^ c) * 1099511628211u;
      if ((n + 1) % kChunk == 0 || n + 1 == count) {
        std::printf("%s %" PRIu64 " %016" PRIX64 "\n", kForms[form], n - n % kChunk, hash);
        hash = 1469598103934665603u;
      }
    }
  }
  return 0;
}
