// The faults of a POSIX system, as its read, write and poll answer them.
#include <errno.h>

#include "sweep_faults.h"

namespace sweep {

const Fault kFaults[] = {
    // name, calls, error, taken, first answer of a wait, waits, outcome, reported
    {"an I/O error (EIO)", Calls::Both, EIO, Taken::Nothing, 0, 0, Outcome::Reported, EIO},
    {"a full disk (ENOSPC)", Calls::Both, ENOSPC, Taken::Nothing, 0, 0, Outcome::Reported, ENOSPC},
    // The writer of the input gone is the end of input.
    {"a broken pipe (EPIPE)", Calls::Reads, EPIPE, Taken::Nothing, 0, 0, Outcome::EndOfInput, 0},
    {"a broken pipe (EPIPE)", Calls::Writes, EPIPE, Taken::Nothing, 0, 0, Outcome::Reported, EPIPE},
    {"a file-size limit (EFBIG)", Calls::Both, EFBIG, Taken::Nothing, 0, 0, Outcome::Reported, EFBIG},
    {"an interrupted call (EINTR)", Calls::Both, EINTR, Taken::Nothing, 0, 0, Outcome::TakenBack, 0},
    // A descriptor that the parent made non-blocking: the program waits in
    // poll for the readiness of the call, and tries again.
    {"nothing to read or no room yet (EAGAIN)", Calls::Both, EAGAIN, Taken::Nothing, 0, 1, Outcome::TakenBack, 0},
    {"EAGAIN, then a wait that a signal interrupts", Calls::Both, EAGAIN, Taken::Nothing, EINTR, 2,
     Outcome::TakenBack, 0},
    {"a write that takes half", Calls::Writes, 0, Taken::Half, 0, 0, Outcome::TakenBack, 0},
    // A device that takes nothing without an error would be asked forever.
    {"a write that takes nothing", Calls::Writes, 0, Taken::Nothing, 0, 0, Outcome::Reported, EIO},
};
const size_t kFaultCount = sizeof kFaults / sizeof kFaults[0];

}  // namespace sweep
