// The faults with which the sweep makes the system's calls answer, as one
// platform's system answers: one file per platform, which the build picks.
#pragma once

#include <cstddef>

namespace sweep {

// The calls that a fault strikes: the reads of standard input, the writes
// of standard output, or both.
enum class Calls { Reads, Writes, Both };

// What a struck write takes when it answers without an error.
enum class Taken { Nothing, Half };

// How a run with the fault must end.
enum class Outcome {
  // As the run without it: the loops above the table take the fault back.
  TakenBack,
  // As the run whose input ends where the struck read stands.
  EndOfInput,
  // With the report of EInOutError and exit code 1, and every byte of
  // output that the program made but the piece whose write failed.
  Reported,
};

struct Fault {
  const char* name;
  Calls calls;
  int error;         // what a struck call returns; 0: a write that answers without one
  Taken taken;       // what such a write takes
  int waitAnswer;    // the first answer of a wait that a struck call leads to; 0: ready
  int waits;         // the waits that each struck call must lead to
  Outcome outcome;
  int reported;      // Reported: the I/O error code of the report
};

extern const Fault kFaults[];
extern const size_t kFaultCount;

}  // namespace sweep
