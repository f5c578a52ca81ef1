// The console streams Input and Output and the statements built on them.
//
// A console statement is a few operations on one stream closed by CheckIO.
// An operation that fails only records an I/O error code and the statement
// goes on; CheckIO then raises EInOutError. On a console every statement's
// output reaches the screen when the statement ends; on a file or a pipe the
// text leaves in pieces of 128 bytes and the rest at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/number_text.h"
#include "console/platform.h"
#include "console/text.h"

namespace console {

inline constexpr int kStreamBufferSize = 128;

struct ConsoleStream {
  enum class Mode { Closed, Input, Output };

  platform::StandardHandleKind kind;
  Mode mode = Mode::Closed;
  platform::Handle handle = platform::kNoHandle;
  // Output: push the pending bytes at every FlushOutput (a console).
  bool statementPush = false;
  // Input: the end of input has been met for good.
  bool endOfInput = false;
  int position = 0;  // Input: next byte to read
  int count = 0;     // Input: valid bytes; Output: pending bytes
  char buffer[kStreamBufferSize] = {};
};

extern ConsoleStream Input;
extern ConsoleStream Output;

// Writing. Each opens Output at its first use.
//
// WriteText and WriteChar are inline for their common case, an open stream
// with room for the text: the programs' texts are literals, which then go
// into the buffer with a few moves. Everything else takes WriteTextInPieces.
inline void WriteText(ConsoleStream& stream, std::string_view text);
inline void WriteChar(ConsoleStream& stream, char character);
// Opens the stream if need be, and writes the buffer out each time it is
// full and more bytes come.
void WriteTextInPieces(ConsoleStream& stream, const char* bytes, size_t size);
// The text of a number with its blanks, and more blanks in front up to
// `width`.
void WriteNumberText(ConsoleStream& stream, const NumberText& text, int32_t width);
void WriteInteger(ConsoleStream& stream, int32_t value);
// FixedText(value, width, decimals), with blanks in front up to width.
// Always inline, so that the value goes to FixedText straight from the
// caller's register: a function of its own would hand it on in two halves
// of memory, which the unit's load of all ten bytes has to wait for.
inline void WriteFixed(ConsoleStream& stream, long double value, int32_t width, int32_t decimals);
inline void WriteReal(ConsoleStream& stream, long double value);  // always inline, as WriteFixed
// CR LF, then FlushOutput.
inline void EndLine(ConsoleStream& stream);
// Writes the pending bytes out when the statement push is on (a console).
inline void FlushOutput(ConsoleStream& stream);
// The write of FlushOutput, for an open stream whose statement push is on.
void PushPending(ConsoleStream& stream);

// Reading. End of input is no error: numbers read as 0, a line as empty.
// A number token is cut after skipping every byte of code 32 or less; it
// ends at the next such byte or after 32 bytes (integers) or 64 bytes
// (reals), and whatever follows stays for the next read.
long double ReadReal(ConsoleStream& stream);
int32_t ReadInteger(ConsoleStream& stream);
// The rest of the current line without its line end, which stays for
// SkipLine. A CR not followed by LF is left out of the text.
Text ReadString(ConsoleStream& stream);
// Drops the rest of the line and its LF. A lone CR ends no line.
void SkipLine(ConsoleStream& stream);
// Whether the next read meets the end of input (or a Ctrl-Z) at once.
bool EndOfInput(ConsoleStream& stream);

// The I/O error code that the current statement has recorded, 0 if none.
int32_t PendingIOError();
void RecordIOError(int32_t code);
// Closes a console statement: raises EInOutError if an operation of the
// statement failed, with the address right after this call as its place.
void CheckIO();

// Run-time internals: start-up marks both streams closed; the failure
// report and shut-down write what Output still holds.
void MarkStreamsClosed();
// Writes the pending bytes of Output whatever its handle (records a
// failure like any write).
void PushOutput();
// Shut-down: writes what is pending and closes Output; failures are not
// recorded.
void CloseStreams();

inline void WriteText(ConsoleStream& stream, std::string_view text) {
  if (stream.mode == ConsoleStream::Mode::Output &&
      text.size() <= static_cast<size_t>(kStreamBufferSize - stream.count)) {
    std::memcpy(stream.buffer + stream.count, text.data(), text.size());
    stream.count += static_cast<int>(text.size());
    return;
  }
  WriteTextInPieces(stream, text.data(), text.size());
}

__attribute__((always_inline)) inline void WriteFixed(ConsoleStream& stream, long double value,
                                                     int32_t width, int32_t decimals) {
  WriteNumberText(stream, FixedText(value, width, decimals), width);
}

__attribute__((always_inline)) inline void WriteReal(ConsoleStream& stream, long double value) {
  WriteNumberText(stream, RealText(value), 0);
}

inline void FlushOutput(ConsoleStream& stream) {
  if (stream.mode == ConsoleStream::Mode::Output && stream.statementPush) PushPending(stream);
}

inline void EndLine(ConsoleStream& stream) {
  WriteText(stream, "\r\n");
  FlushOutput(stream);
}

inline void WriteChar(ConsoleStream& stream, char character) {
  if (stream.mode == ConsoleStream::Mode::Output && stream.count < kStreamBufferSize) {
    stream.buffer[stream.count++] = character;
    return;
  }
  WriteTextInPieces(stream, &character, 1);
}

}  // namespace console
