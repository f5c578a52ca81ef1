// The faults of a JavaScript host, as its read and write answer them. The
// page's terminal has none: a read waits for a line and a write is shown.
// Under node a read and a write are the system's read and write, whose
// error numbers node passes on as Linux gives them (emscripten's <errno.h>
// has numbers of its own, which the host never gives), so the faults are
// Linux's, but for two that node cannot give:
// - a write that a signal interrupts: node makes it again itself;
// - a wait that a signal interrupts: node has no call that waits for a
//   descriptor, and the host's wait is a pause that nothing interrupts.
#include "javascript_error_numbers.h"
#include "sweep_faults.h"

namespace sweep {

namespace {
using namespace console::platform::javascript_errors;
}  // namespace

const Fault kFaults[] = {
    // name, calls, error, taken, first answer of a wait, waits, outcome, reported
    {"an I/O error (EIO)", Calls::Both, kIOError, Taken::Nothing, 0, 0, Outcome::Reported, kIOError},
    {"a full disk (ENOSPC)", Calls::Both, kDiskFull, Taken::Nothing, 0, 0, Outcome::Reported, kDiskFull},
    // The writer of the input gone is the end of input.
    {"a broken pipe (EPIPE)", Calls::Reads, kBrokenPipe, Taken::Nothing, 0, 0, Outcome::EndOfInput, 0},
    // node ignores SIGPIPE and SIGXFSZ: such writes fail, they do not end
    // the process.
    {"a broken pipe (EPIPE)", Calls::Writes, kBrokenPipe, Taken::Nothing, 0, 0, Outcome::Reported, kBrokenPipe},
    {"a file-size limit (EFBIG)", Calls::Both, kFileTooLarge, Taken::Nothing, 0, 0, Outcome::Reported,
     kFileTooLarge},
    {"an interrupted read (EINTR)", Calls::Reads, kInterrupted, Taken::Nothing, 0, 0, Outcome::TakenBack, 0},
    // A descriptor that the parent made non-blocking: the program pauses
    // and tries again.
    {"nothing to read or no room yet (EAGAIN)", Calls::Both, kNotReadyYet, Taken::Nothing, 0, 1, Outcome::TakenBack,
     0},
    // node's write says how much it took when it took a part and then met
    // an error, such as a full pipe that does not wait.
    {"a write that takes half", Calls::Writes, 0, Taken::Half, 0, 0, Outcome::TakenBack, 0},
    // A device that takes nothing without an error would be asked forever.
    {"a write that takes nothing", Calls::Writes, 0, Taken::Nothing, 0, 0, Outcome::Reported, kIOError},
};
const size_t kFaultCount = sizeof kFaults / sizeof kFaults[0];

}  // namespace sweep
