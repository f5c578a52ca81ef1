// gcdcalc: runs Euclid's algorithm on two integers M and N and writes the
// last divisor, whose magnitude is their greatest common divisor, and the
// final remainder.
#include "dialogue.h"

#include <cstdint>

#include "console.h"

using namespace console;

namespace gcdcalc {

void Dialogue() {
  int32_t M, N, T;
  WriteText(Output, "zadej M:");
  FlushOutput(Output);
  CheckIO();
  M = ReadInteger(Input);
  SkipLine(Input);
  CheckIO();
  WriteText(Output, "zadej N:");
  FlushOutput(Output);
  CheckIO();
  N = ReadInteger(Input);
  SkipLine(Input);
  CheckIO();
  if (M == 0) {
    WriteInteger(Output, N);
    EndLine(Output);
    CheckIO();
  }
  // The remainders keep the sign of their dividends, so the last divisor
  // can be negative. -2147483648 by -1 ends the program with the integer
  // overflow failure, although its remainder would be 0.
  while (M > 0 || M < 0) {
    T = N;
    N = M;
    M = IntegerRemainder(T, N);
  }
  WriteInteger(Output, N);
  EndLine(Output);
  CheckIO();
  WriteInteger(Output, M);
  EndLine(Output);
  CheckIO();
  SkipLine(Input);
  CheckIO();
}

}  // namespace gcdcalc
