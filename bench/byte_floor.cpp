// The floor under a dialogue: moves as many bytes as a program's run,
// through reads and writes of 128 bytes, and computes nothing but the
// arithmetic that the dialogue cannot leave out.
//
//   byte_floor INPUT_BYTES OUTPUT_BYTES [PASSES X...]
//
// Reads standard input in pieces of up to 128 bytes until its end, and
// writes OUTPUT_BYTES bytes to standard output in pieces of 128 bytes and
// the rest at the end, keeping pace with the input as a dialogue does: after
// each read, the output that belongs to the input taken so far goes out.
// With PASSES and values X, it also takes the unit's cosine and the series
// of cosseries of the values X in turn, PASSES times in all, keeping pace
// with the input the same way: what a cosseries pass must compute.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console.h"
#include "cos_series.h"

namespace {

constexpr int kPieceSize = 128;

bool WriteAll(const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(STDOUT_FILENO, bytes, size);
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

volatile double sink;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc == 4) return 2;
  const uint64_t inputBytes = std::strtoull(argv[1], nullptr, 10);
  const uint64_t outputBytes = std::strtoull(argv[2], nullptr, 10);
  const uint64_t passes = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 0;
  std::vector<double> values;
  for (int n = 4; n < argc; ++n) values.push_back(std::strtod(argv[n], nullptr));
  char input[kPieceSize];
  char output[kPieceSize];
  for (char& byte : output) byte = 'x';

  uint64_t taken = 0;
  uint64_t written = 0;
  uint64_t computed = 0;
  const auto computeUpTo = [&](uint64_t due) {
    for (; computed < due; ++computed) {
      const double x = values[computed % values.size()];
      sink = console::StoreReal(console::Cosine(x));
      sink = cosseries::CosSeries(x);
    }
  };
  for (;;) {
    ssize_t count = ::read(STDIN_FILENO, input, sizeof input);
    if (count <= 0) break;
    taken += static_cast<uint64_t>(count);
    if (inputBytes != 0) computeUpTo(passes * taken / inputBytes);
    const uint64_t due = inputBytes == 0 ? 0 : outputBytes * taken / inputBytes;
    while (written + kPieceSize <= due && written + kPieceSize <= outputBytes) {
      if (!WriteAll(output, kPieceSize)) return 1;
      written += kPieceSize;
    }
  }
  computeUpTo(passes);
  while (written < outputBytes) {
    const uint64_t piece = outputBytes - written < kPieceSize ? outputBytes - written : kPieceSize;
    if (!WriteAll(output, piece)) return 1;
    written += piece;
  }
  return 0;
}
