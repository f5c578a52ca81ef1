// The faults of Windows, as its ReadFile and WriteFile answer them, and the
// wait for a pipe in the mode that does not wait (PIPE_NOWAIT).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "sweep_faults.h"

namespace sweep {

// What the wait answers for a handle that is no pipe that does not wait.
constexpr int kNoneToWaitFor = ERROR_INVALID_FUNCTION;

const Fault kFaults[] = {
    // name, calls, error, taken, first answer of a wait, waits, outcome, reported
    {"an I/O error (ERROR_IO_DEVICE)", Calls::Both, ERROR_IO_DEVICE, Taken::Nothing, 0, 0, Outcome::Reported,
     ERROR_IO_DEVICE},
    {"a full disk (ERROR_DISK_FULL)", Calls::Both, ERROR_DISK_FULL, Taken::Nothing, 0, 0, Outcome::Reported,
     ERROR_DISK_FULL},
    // The writer of the input gone is the end of input.
    {"a broken pipe (ERROR_BROKEN_PIPE)", Calls::Reads, ERROR_BROKEN_PIPE, Taken::Nothing, 0, 0,
     Outcome::EndOfInput, 0},
    {"a broken pipe (ERROR_BROKEN_PIPE)", Calls::Writes, ERROR_BROKEN_PIPE, Taken::Nothing, 0, 0, Outcome::Reported,
     ERROR_BROKEN_PIPE},
    {"a pipe being closed (ERROR_NO_DATA)", Calls::Writes, ERROR_NO_DATA, Taken::Nothing, 0, 0, Outcome::Reported,
     ERROR_NO_DATA},
    // The program asks whether the pipe is one that does not wait; it is
    // not, so the answer stands.
    {"ERROR_NO_DATA from a pipe that waits", Calls::Reads, ERROR_NO_DATA, Taken::Nothing, kNoneToWaitFor, 1,
     Outcome::Reported, ERROR_NO_DATA},
    {"a file-size limit (ERROR_FILE_TOO_LARGE)", Calls::Both, ERROR_FILE_TOO_LARGE, Taken::Nothing, 0, 0,
     Outcome::Reported, ERROR_FILE_TOO_LARGE},
    // A pipe that does not wait: the program pauses and tries again.
    {"nothing to read yet from a pipe that does not wait", Calls::Reads, ERROR_NO_DATA, Taken::Nothing, 0, 1,
     Outcome::TakenBack, 0},
    {"a full pipe that does not wait", Calls::Writes, 0, Taken::Nothing, 0, 1, Outcome::TakenBack, 0},
    {"a write that takes half", Calls::Writes, 0, Taken::Half, 0, 0, Outcome::TakenBack, 0},
    // A device that takes nothing without an error would be asked forever.
    {"a write that takes nothing on a handle that waits", Calls::Writes, 0, Taken::Nothing, kNoneToWaitFor, 1,
     Outcome::Reported, ERROR_WRITE_FAULT},
};
const size_t kFaultCount = sizeof kFaults / sizeof kFaults[0];

}  // namespace sweep
