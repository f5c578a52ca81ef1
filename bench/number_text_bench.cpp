// The number text forms beside what a C++ programmer would otherwise reach
// for: snprintf for writing a long double, strtold and strtol for reading.
// Each benchmark converts the same fixed set of values or tokens per
// iteration, so ours and the alternative are timed on identical work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "floating_point_unit.h"
#include "number_text.h"

namespace {

// Values the programs write: coefficients and roots of rootcalc, x, cos x
// and the series of cosseries, with a few awkward ones among them: a tie
// just below the rounding point, a carry into a new digit, a negative zero,
// a tiny value that needs several scaling rounds, a large one and a value
// with a full 64-bit significand.
const long double kValues[] = {
    1.0L,      -3.0L,    2.0L,      0.5L,          40.0L,
    -0.667L,   0.380L,   12.345L,   1.4142135623730951L,
    0.015,     9.999L,   -0.0L,     1e-300L,       123456789.125L,
    1e15L,     -2.5e-7L, 3.0L / 7.0L, 714.0L,
};
constexpr size_t kValueCount = sizeof kValues / sizeof kValues[0];

// Hides a value from the optimiser through memory, so that no conversion
// is folded at compile time and no result is dropped. benchmark's own
// DoNotOptimize lets g++ keep a double in a general register, and the value
// that comes back is not the one that went in.
template <typename T>
void KeepInMemory(T& value) {
  asm volatile("" : "+m"(value) : : "memory");
}

template <typename T>
T Opaque(T value) {
  KeepInMemory(value);
  return value;
}

// The same values for the run time: the alternatives run on x86-64 only,
// where long double is the extended format.
std::vector<console::Extended> ExtendedValues() {
  std::vector<console::Extended> values;
  for (long double value : kValues) {
    unsigned char bytes[10];
    std::memcpy(bytes, &value, sizeof bytes);
    values.push_back(console::Extended::FromBits(console::LoadBytes(bytes)));
  }
  return values;
}
const std::vector<console::Extended> kExtendedValues = ExtendedValues();

void FixedTextOf(benchmark::State& state, int32_t width, int32_t decimals) {
  for (auto _ : state) {
    for (const console::Extended& value : kExtendedValues) {
      console::NumberText text = console::FixedText(Opaque(value), width, decimals);
      KeepInMemory(text);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValueCount));
}

void SnprintfOf(benchmark::State& state, const char* format) {
  char text[512];
  for (auto _ : state) {
    for (long double value : kValues) {
      int length = std::snprintf(text, sizeof text, format, Opaque(value));
      KeepInMemory(length);
      KeepInMemory(text);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValueCount));
}

void BM_FixedText_5_2(benchmark::State& state) { FixedTextOf(state, 5, 2); }
void BM_Snprintf_5_2Lf(benchmark::State& state) { SnprintfOf(state, "%5.2Lf"); }
void BM_FixedText_6_3(benchmark::State& state) { FixedTextOf(state, 6, 3); }
void BM_Snprintf_6_3Lf(benchmark::State& state) { SnprintfOf(state, "%6.3Lf"); }

void BM_RealText(benchmark::State& state) {
  for (auto _ : state) {
    for (const console::Extended& value : kExtendedValues) {
      console::NumberText text = console::RealText(Opaque(value));
      KeepInMemory(text);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValueCount));
}
void BM_Snprintf_14Le(benchmark::State& state) { SnprintfOf(state, "%.14Le"); }

BENCHMARK(BM_FixedText_5_2);
BENCHMARK(BM_Snprintf_5_2Lf);
BENCHMARK(BM_FixedText_6_3);
BENCHMARK(BM_Snprintf_6_3Lf);
BENCHMARK(BM_RealText);
BENCHMARK(BM_Snprintf_14Le);

// Tokens as the console streams cut them from typed input.
const std::vector<std::string> kRealTokens = {
    "1",    "-3",    "2",       "0.5",     "40",        "-0.667",           "12.345",
    "1e-5", "2.5E+03", "123456.789", "0.015", "3.14159265358979", "-714", "1E300",
};
const std::vector<std::string> kIntegerTokens = {
    "0", "1", "42", "-6", "2147483647", "-2147483648", "123456", "7", "0x1F", "-40",
};

void BM_ParseReal(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& token : kRealTokens) {
      console::Extended value;
      bool accepted = console::ParseReal(token, value);
      KeepInMemory(accepted);
      KeepInMemory(value);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRealTokens.size()));
}

void BM_Strtold(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& token : kRealTokens) {
      char* end;
      long double value = std::strtold(token.c_str(), &end);
      KeepInMemory(end);
      KeepInMemory(value);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRealTokens.size()));
}

void BM_ParseInteger(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& token : kIntegerTokens) {
      int32_t value;
      bool accepted = console::ParseInteger(token, value);
      KeepInMemory(accepted);
      KeepInMemory(value);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kIntegerTokens.size()));
}

// strtol with base 0 reads the decimal tokens and the "0x" one alike.
void BM_Strtol(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& token : kIntegerTokens) {
      char* end;
      long value = std::strtol(token.c_str(), &end, 0);
      KeepInMemory(end);
      KeepInMemory(value);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kIntegerTokens.size()));
}

BENCHMARK(BM_ParseReal);
BENCHMARK(BM_Strtold);
BENCHMARK(BM_ParseInteger);
BENCHMARK(BM_Strtol);

}  // namespace

BENCHMARK_MAIN();
