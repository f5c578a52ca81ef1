// What the run time itself does with the console streams, beyond the
// statements of the programs: start-up, the pushes of the end and of the
// failure report, shut-down, and the pending I/O error code.
#pragma once

#include <cstdint>

namespace console {

// Start-up: both streams closed, to open at their first use, and no I/O
// error pending.
void ResetStreams();

// The push that the end of a dialogue and the failure report need: writes
// the pending bytes of Output whatever its handle, a file or a pipe too. A
// failed write records its error, as in any statement, and the bytes are
// lost.
void PushOutput();

// Shut-down: writes the pending bytes of Output, ignoring any failure, and
// closes both streams. The standard handles stay open.
void CloseStreams();

// Whether Output is open with bytes pending.
bool OutputPending();

// The I/O error code that the current statement has recorded, 0 if none.
int32_t PendingIOError();
void RecordIOError(int32_t code);

}  // namespace console
