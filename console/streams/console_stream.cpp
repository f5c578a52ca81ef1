#include "console_stream.h"

#include <algorithm>
#include <cstring>

#include "caller_address.h"
#include "failures.h"
#include "number_text.h"
#include "platform.h"
#include "stream_control.h"

namespace console {

class ConsoleStream {
 public:
  enum class Mode { Closed, Input, Output };

  explicit ConsoleStream(platform::StandardHandleKind kind) : kind(kind) {}

  const platform::StandardHandleKind kind;
  Mode mode = Mode::Closed;
  platform::Handle handle = platform::kNoHandle;
  // Output: write the pending bytes at every statement's end (a console).
  bool statementPush = false;
  // Input: the end of input has been met for good.
  bool endOfInput = false;
  int position = 0;  // Input: the next byte to read
  int count = 0;     // Input: the valid bytes; Output: the pending bytes
  char buffer[128] = {};
};

namespace {

ConsoleStream inputStream{platform::StandardHandleKind::Input};
ConsoleStream outputStream{platform::StandardHandleKind::Output};

// The I/O error code of the statement under way. It is the thread's, and
// the streams are the process's: a statement is checked by the CheckIO of
// the thread that ran it, while Input and Output stand for the process's
// standard handles, which only the dialogue's thread uses. The programs run
// one thread, where the two come to the same.
thread_local int32_t pendingIOError = 0;

constexpr int kBufferSize = sizeof ConsoleStream::buffer;
constexpr int kEndOfInput = -1;
constexpr unsigned char kCtrlZ = 26;
constexpr size_t kIntegerTokenLimit = 32;
constexpr size_t kRealTokenLimit = 64;
// ReadString gathers a line in pieces of this size before appending them.
constexpr size_t kLinePieceSize = 255;

// Opens a closed stream on its standard handle. A stream that cannot be
// opened records kInputNotOpened or kOutputNotOpened and stays closed, so
// that the next operation tries again.
bool Open(ConsoleStream& stream) {
  if (stream.mode != ConsoleStream::Mode::Closed) return true;
  const bool isInput = stream.kind == platform::StandardHandleKind::Input;
  stream.position = 0;
  stream.count = 0;
  platform::Handle handle = platform::StandardHandle(stream.kind);
  if (handle != platform::kNoHandle && !isInput) {
    switch (platform::TypeOfHandle(handle)) {
      case platform::HandleType::CharacterDevice:
        stream.statementPush = true;
        break;
      case platform::HandleType::FileOrPipe:
        stream.statementPush = false;
        break;
      case platform::HandleType::Unknown:
        // No usable standard output: the handle is closed.
        platform::CloseHandle(handle);
        handle = platform::kNoHandle;
        break;
    }
  }
  if (handle == platform::kNoHandle) {
    RecordIOError(isInput ? kInputNotOpened : kOutputNotOpened);
    return false;
  }
  stream.handle = handle;
  stream.mode = isInput ? ConsoleStream::Mode::Input : ConsoleStream::Mode::Output;
  return true;
}

// One platform write of everything pending, for every way of writing out.
// The buffer is empty afterwards even when the write failed: those bytes
// are lost, never written twice. Returns the write's error number or 0.
int WriteOut(ConsoleStream& stream) {
  const int error = stream.count > 0 ? platform::Write(stream.handle, stream.buffer, stream.count) : 0;
  stream.count = 0;
  return error;
}

// Adds bytes to the buffer of Output, opening the stream first if need be.
// When the buffer is full and more bytes come, its 128 bytes go out first.
void PutBytes(ConsoleStream& stream, const char* bytes, size_t size) {
  if (stream.mode == ConsoleStream::Mode::Closed && !Open(stream)) return;
  for (;;) {
    const size_t piece = std::min(static_cast<size_t>(kBufferSize - stream.count), size);
    std::memcpy(stream.buffer + stream.count, bytes, piece);
    stream.count += static_cast<int>(piece);
    bytes += piece;
    size -= piece;
    if (size == 0) return;
    if (const int error = WriteOut(stream)) RecordIOError(error);
  }
}

// What nearly every write is: bytes for an open stream that fit the room
// left. Handled here without the loop, which then never runs for them.
inline void Put(ConsoleStream& stream, const char* bytes, size_t size) {
  if (stream.mode != ConsoleStream::Mode::Closed && size <= static_cast<size_t>(kBufferSize - stream.count)) {
    std::memcpy(stream.buffer + stream.count, bytes, size);
    stream.count += static_cast<int>(size);
    return;
  }
  PutBytes(stream, bytes, size);
}

// The text of a number with its blanks, and more blanks in front up to
// `width`. A field that fits the room left goes straight into the buffer.
void PutNumberText(ConsoleStream& stream, const NumberText& text, int32_t width) {
  const int64_t shortBy = static_cast<int64_t>(width) - text.padding - text.length;
  int64_t blanks = text.padding + (shortBy > 0 ? shortBy : 0);
  if (stream.mode != ConsoleStream::Mode::Closed && blanks + text.length <= kBufferSize - stream.count) {
    std::memset(stream.buffer + stream.count, ' ', static_cast<size_t>(blanks));
    std::memcpy(stream.buffer + stream.count + blanks, text.chars, static_cast<size_t>(text.length));
    stream.count += static_cast<int>(blanks + text.length);
    return;
  }
  static constexpr char kBlanks[] = "                                ";
  constexpr int64_t kBlanksAtOnce = sizeof kBlanks - 1;
  for (; blanks > 0; blanks -= kBlanksAtOnce) {
    PutBytes(stream, kBlanks, static_cast<size_t>(std::min(blanks, kBlanksAtOnce)));
  }
  PutBytes(stream, text.chars, static_cast<size_t>(text.length));
}

// The next input byte without taking it, or kEndOfInput. A Ctrl-Z byte is
// the end of input and is never taken, so every later read meets it again.
int Peek(ConsoleStream& stream) {
  if (!Open(stream)) return kEndOfInput;
  if (stream.position == stream.count) {
    if (stream.endOfInput) return kEndOfInput;
    stream.position = 0;
    stream.count = 0;
    int count = 0;
    const int error = platform::Read(stream.handle, stream.buffer, kBufferSize, count);
    if (error != 0) {
      // The writer's end of a pipe gone is the end of input, for good. Any
      // other error ends this read only.
      if (platform::IsBrokenPipe(error)) {
        stream.endOfInput = true;
      } else {
        RecordIOError(error);
      }
      return kEndOfInput;
    }
    if (count == 0) {
      stream.endOfInput = true;
      return kEndOfInput;
    }
    stream.count = count;
  }
  const unsigned char byte = static_cast<unsigned char>(stream.buffer[stream.position]);
  return byte == kCtrlZ ? kEndOfInput : byte;
}

// Skips every byte of code 32 or less, then takes up to `limit` bytes of
// codes 33 to 255. Returns the token's length, 0 at the end of input.
size_t CutToken(ConsoleStream& stream, char* token, size_t limit) {
  int byte;
  while ((byte = Peek(stream)) != kEndOfInput && byte <= ' ') ++stream.position;
  size_t length = 0;
  while (length < limit && (byte = Peek(stream)) != kEndOfInput && byte > ' ') {
    token[length++] = static_cast<char>(byte);
    ++stream.position;
  }
  return length;
}

}  // namespace

ConsoleStream& Input = inputStream;
ConsoleStream& Output = outputStream;

int32_t PendingIOError() { return pendingIOError; }
void RecordIOError(int32_t code) { pendingIOError = code; }

// Not inline: the failure's address is the return address into the
// statement that called it.
[[gnu::noinline]] void CheckIO() {
  if (pendingIOError == 0) return;
  const int32_t code = pendingIOError;
  pendingIOError = 0;
  EInOutError failure(code);
  RaiseFailure(failure, CONSOLE_CALLER_ADDRESS());
}

void WriteText(ConsoleStream& stream, std::string_view text) { Put(stream, text.data(), text.size()); }

void WriteChar(ConsoleStream& stream, char character) { Put(stream, &character, 1); }

void WriteInteger(ConsoleStream& stream, int32_t value) { PutNumberText(stream, IntegerText(value), 0); }

void WriteFixed(ConsoleStream& stream, Extended value, int32_t width, int32_t decimals) {
  PutNumberText(stream, FixedText(value, width, decimals), width);
}

void WriteReal(ConsoleStream& stream, Extended value) { PutNumberText(stream, RealText(value), 0); }

void EndLine(ConsoleStream& stream) {
  Put(stream, "\r\n", 2);
  FlushOutput(stream);
}

void FlushOutput(ConsoleStream& stream) {
  if (stream.mode != ConsoleStream::Mode::Output || !stream.statementPush) return;
  if (const int error = WriteOut(stream)) RecordIOError(error);
}

Extended ReadReal(ConsoleStream& stream) {
  char token[kRealTokenLimit];
  const size_t length = CutToken(stream, token, kRealTokenLimit);
  Extended value;
  if (length == 0) return value;
  if (!ParseReal({token, length}, value)) {
    RecordIOError(kInvalidNumericInput);
    return Extended();
  }
  return value;
}

int32_t ReadInteger(ConsoleStream& stream) {
  char token[kIntegerTokenLimit];
  const size_t length = CutToken(stream, token, kIntegerTokenLimit);
  if (length == 0) return 0;
  int32_t value;
  if (!ParseInteger({token, length}, value)) {
    RecordIOError(kInvalidNumericInput);
    return 0;
  }
  return value;
}

Text ReadString(ConsoleStream& stream) {
  Text text;
  char piece[kLinePieceSize];
  size_t length = 0;
  for (;;) {
    const int byte = Peek(stream);
    if (byte == kEndOfInput || byte == '\n') break;
    ++stream.position;
    if (byte == '\r') {
      // CR LF ends the line and its LF stays for SkipLine; a lone CR is
      // dropped and the line goes on.
      if (Peek(stream) == '\n') break;
      continue;
    }
    piece[length++] = static_cast<char>(byte);
    if (length == kLinePieceSize) {
      text.Append(piece, length);
      length = 0;
    }
  }
  text.Append(piece, length);
  return text;
}

void SkipLine(ConsoleStream& stream) {
  // Up to and including the next LF. A CR is taken like any other byte, so
  // CR LF and LF end a line alike and a lone CR ends none.
  for (;;) {
    const int byte = Peek(stream);
    if (byte == kEndOfInput) return;
    ++stream.position;
    if (byte == '\n') return;
  }
}

bool EndOfInput(ConsoleStream& stream) { return Peek(stream) == kEndOfInput; }

void ResetStreams() {
  for (ConsoleStream* stream : {&inputStream, &outputStream}) {
    stream->mode = ConsoleStream::Mode::Closed;
    stream->handle = platform::kNoHandle;
    stream->statementPush = false;
    stream->endOfInput = false;
    stream->position = 0;
    stream->count = 0;
  }
  pendingIOError = 0;
}

void PushOutput() {
  if (outputStream.mode != ConsoleStream::Mode::Output) return;
  if (const int error = WriteOut(outputStream)) RecordIOError(error);
}

void CloseStreams() {
  if (outputStream.mode == ConsoleStream::Mode::Output) (void)WriteOut(outputStream);
  outputStream.mode = ConsoleStream::Mode::Closed;
  inputStream.mode = ConsoleStream::Mode::Closed;
}

bool OutputPending() { return outputStream.mode == ConsoleStream::Mode::Output && outputStream.count > 0; }

}  // namespace console
