// The software arithmetic against this machine's x87 unit on the operands
// that Berkeley TestFloat's generator picks where implementations go wrong:
// exponents at the edges of the range, significands with long runs of ones
// or zeros, halfway and near-halfway cases. TestFloat is not part of the
// project: the test runs its `testfloat_gen` from an unpacked copy named on
// the command line, and is skipped (exit 77) without one.
//
// Each operation named (or all of them): each operand (or pair) under the four roundings,
// with every exception masked and with every exception unmasked, in both
// implementations (soft_float_check.h): the same bits, the same flags and,
// where the unit stops, the same stopping exception. It prints the count of
// evaluations and the first mismatches in full.
//
//   testfloat_operands_test --generator DIR/testfloat_gen --operation add|...|all
//       [--level 1|2] [--masks both|masked|unmasked]
//
// Operations: add, subtract, multiply, divide (pairs of extended operands),
// square_root, to_double, to_int64 (single extended operands), from_double
// (single doubles). x86-64 Linux only.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "soft_float_check.h"

namespace {

using console::ExtendedBits;
using console_test::soft_check::Case;
using console_test::soft_check::Check;
using console_test::soft_check::Operation;

constexpr int kSkipped = 77;

// Each operation by its name on the command line, and the operands the
// generator writes for it.
enum class Operands { ExtendedPairs, Extended, Doubles };

struct Named {
  const char* name;
  Operation op;
  Operands operands;
};

constexpr Named kOperations[] = {
    {"add", Operation::Add, Operands::ExtendedPairs},
    {"subtract", Operation::Subtract, Operands::ExtendedPairs},
    {"multiply", Operation::Multiply, Operands::ExtendedPairs},
    {"divide", Operation::Divide, Operands::ExtendedPairs},
    {"square_root", Operation::SquareRoot, Operands::Extended},
    {"to_double", Operation::ToDouble, Operands::Extended},
    {"to_int64", Operation::ToInt64, Operands::Extended},
    {"from_double", Operation::FromDouble, Operands::Doubles},
};

// Precision control 64 bits and the reserved bit 6 as the unit reads it
// back; the rounding in bits 10-11; the six masks in bits 0-5.
constexpr uint16_t kAllMasked = 0x037F;
constexpr uint16_t kNoneMasked = 0x0340;

// Reads `digits` hexadecimal digits at `text`; false on anything else.
bool ReadHex(const char*& text, int digits, uint64_t& value) {
  value = 0;
  for (int i = 0; i < digits; ++i, ++text) {
    const char c = *text;
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  return true;
}

// An extended operand as the generator writes it: 4 digits of sign and
// exponent, then 16 of significand.
bool ReadExtended(const char*& text, ExtendedBits& x) {
  uint64_t signAndExponent;
  if (!ReadHex(text, 4, signAndExponent) || !ReadHex(text, 16, x.significand)) return false;
  x.signAndExponent = static_cast<uint16_t>(signAndExponent);
  return true;
}

// One line of operands into the case; false when it is not what the
// operation reads.
bool ReadLine(const char* line, Operands operands, Case& c) {
  switch (operands) {
    case Operands::ExtendedPairs:
      if (!ReadExtended(line, c.a) || *line++ != ' ' || !ReadExtended(line, c.b)) return false;
      break;
    case Operands::Extended:
      if (!ReadExtended(line, c.a)) return false;
      break;
    case Operands::Doubles:
      if (!ReadHex(line, 16, c.raw)) return false;
      break;
  }
  return *line == '\n' || *line == '\0';
}

struct Options {
  std::string generator;
  std::vector<const Named*> operations;
  int level = 1;
  bool masked = true;
  bool unmasked = true;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (option == "--generator") {
      options.generator = value;
    } else if (option == "--operation") {
      const size_t before = options.operations.size();
      for (const Named& named : kOperations) {
        if (value == named.name || value == "all") options.operations.push_back(&named);
      }
      if (options.operations.size() == before) return false;
    } else if (option == "--level") {
      if (value != "1" && value != "2") return false;
      options.level = value[0] - '0';
    } else if (option == "--masks") {
      if (value != "both" && value != "masked" && value != "unmasked") return false;
      options.masked = value != "unmasked";
      options.unmasked = value != "masked";
    } else {
      return false;
    }
  }
  return !options.operations.empty();
}

// Runs one operation on the generator's operands under each control word:
// the count of mismatches, or -1 when the generator failed.
int64_t RunOperation(const Options& options, const Named& operation) {
  const char* const kinds[] = {"extF80 2", "extF80 1", "f64 1"};
  const std::string command = "'" + options.generator + "' -level " + std::to_string(options.level) + " " +
                              kinds[static_cast<int>(operation.operands)];
  std::FILE* generator = popen(command.c_str(), "r");
  if (generator == nullptr) {
    std::perror(command.c_str());
    return -1;
  }

  std::vector<uint16_t> controlWords;
  for (uint16_t rounding = 0; rounding < 4; ++rounding) {
    if (options.masked) controlWords.push_back(static_cast<uint16_t>(kAllMasked | rounding << 10));
    if (options.unmasked) controlWords.push_back(static_cast<uint16_t>(kNoneMasked | rounding << 10));
  }

  constexpr uint64_t kShown = 20;
  uint64_t lines = 0, evaluations = 0, mismatches = 0;
  char line[128];
  Case c;
  c.op = operation.op;
  while (std::fgets(line, sizeof line, generator) != nullptr) {
    if (!ReadLine(line, operation.operands, c)) {
      std::fprintf(stderr, "%s: not a line of operands: %s", command.c_str(), line);
      pclose(generator);
      return -1;
    }
    ++lines;
    for (const uint16_t word : controlWords) {
      c.controlWord = word;
      ++evaluations;
      const std::string report = Check(c);
      if (report.empty()) continue;
      if (mismatches < kShown) std::printf("MISMATCH %s\n", report.c_str());
      ++mismatches;
    }
  }
  const int status = pclose(generator);
  if (status != 0 || lines == 0) {
    std::fprintf(stderr, "%s: failed (status %d) after %" PRIu64 " lines\n", command.c_str(), status, lines);
    return -1;
  }
  std::printf("%s, level %d: %" PRIu64 " operand lines, %" PRIu64 " evaluations under %zu control words, %" PRIu64
              " mismatches\n",
              operation.name, options.level, lines, evaluations, controlWords.size(), mismatches);
  std::fflush(stdout);
  return static_cast<int64_t>(mismatches);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s --generator PATH/testfloat_gen --operation NAME|all [--level 1|2] "
                 "[--masks both|masked|unmasked]\n",
                 argv[0]);
    return 2;
  }
  if (options.generator.empty()) {
    std::printf("skipped: no testfloat_gen given (configure with NUMCONSOLE_TESTFLOAT_DIR set to an unpacked "
                "TestFloat whose testfloat_gen is built)\n");
    return kSkipped;
  }

  bool failed = false;
  for (const Named* operation : options.operations) {
    const int64_t mismatches = RunOperation(options, *operation);
    if (mismatches < 0) return 2;
    failed = failed || mismatches != 0;
  }
  return failed ? 1 : 0;
}
