#include "console/console_stream.h"

#include <algorithm>
#include <cstring>

#include "console/failures.h"
#include "console/number_text.h"

namespace console {

ConsoleStream Input{platform::StandardHandleKind::Input};
ConsoleStream Output{platform::StandardHandleKind::Output};

namespace {

thread_local int32_t pendingIOError = 0;

constexpr int kEndOfInput = -1;
constexpr unsigned char kCtrlZ = 26;
constexpr size_t kIntegerTokenLimit = 32;
constexpr size_t kRealTokenLimit = 64;
// ReadString gathers a line in pieces of this size before appending them.
constexpr size_t kLinePieceSize = 255;

// Opens a closed stream on its standard handle. A stream that cannot be
// opened records 104 (Input) or 105 (Output) and stays closed, so the next
// operation tries again.
bool Open(ConsoleStream& stream) {
  if (stream.mode != ConsoleStream::Mode::Closed) return true;
  bool isInput = stream.kind == platform::StandardHandleKind::Input;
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
        platform::CloseHandle(handle);
        handle = platform::kNoHandle;
        break;
    }
  }
  if (handle == platform::kNoHandle) {
    RecordIOError(isInput ? 104 : 105);
    return false;
  }
  stream.handle = handle;
  stream.mode = isInput ? ConsoleStream::Mode::Input : ConsoleStream::Mode::Output;
  return true;
}

// One platform write of everything pending. The buffer is empty afterwards
// even when the write failed: those bytes are lost, never written twice.
int WritePending(ConsoleStream& stream) {
  int error = stream.count > 0 ? platform::Write(stream.handle, stream.buffer, stream.count) : 0;
  stream.count = 0;
  return error;
}

void PutBytes(ConsoleStream& stream, const char* bytes, size_t size) {
  if (stream.mode == ConsoleStream::Mode::Closed && !Open(stream)) return;
  // Most texts fit the room left; the buffer is written out only when more
  // bytes come than it can take.
  if (size <= static_cast<size_t>(kStreamBufferSize - stream.count)) {
    std::memcpy(stream.buffer + stream.count, bytes, size);
    stream.count += static_cast<int>(size);
    return;
  }
  while (size > 0) {
    if (stream.count == kStreamBufferSize) {
      if (int error = WritePending(stream)) RecordIOError(error);
    }
    size_t room = static_cast<size_t>(kStreamBufferSize - stream.count);
    size_t piece = std::min(room, size);
    std::memcpy(stream.buffer + stream.count, bytes, piece);
    stream.count += static_cast<int>(piece);
    bytes += piece;
    size -= piece;
  }
}

void PutBlanks(ConsoleStream& stream, int64_t count) {
  static const char kBlanks[64] = {
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  while (count > 0) {
    size_t piece = static_cast<size_t>(std::min<int64_t>(count, sizeof kBlanks));
    PutBytes(stream, kBlanks, piece);
    count -= static_cast<int64_t>(piece);
  }
}

constexpr int32_t kTextBlock = 32;

void PutNumberText(ConsoleStream& stream, const NumberText& text, int32_t width) {
  int64_t blanks = text.padding;
  int64_t shortBy = static_cast<int64_t>(width) - text.padding - text.length;
  if (shortBy > 0) blanks += shortBy;
  // A number in a field of a few characters nearly always fits the room
  // left, blanks and all. The blanks go in eight at a time and a short text
  // as one block of 32 characters: what lands past the field stays inside
  // the room, where the next bytes will cover it.
  const int64_t room = kStreamBufferSize - stream.count;
  if (stream.mode == ConsoleStream::Mode::Output && blanks + text.length + 8 <= room) {
    char* out = stream.buffer + stream.count;
    for (int64_t blank = 0; blank < blanks; blank += 8) std::memcpy(out + blank, "        ", 8);
    if (text.length <= kTextBlock && blanks + kTextBlock <= room) {
      std::memcpy(out + blanks, text.chars, kTextBlock);
    } else {
      std::memcpy(out + blanks, text.chars, static_cast<size_t>(text.length));
    }
    stream.count += static_cast<int>(blanks + text.length);
    return;
  }
  PutBlanks(stream, blanks);
  PutBytes(stream, text.chars, static_cast<size_t>(text.length));
}

// Peek when the buffer holds no byte to look at: opens the stream and
// refills the buffer.
__attribute__((noinline)) int PeekAfterRefill(ConsoleStream& stream) {
  if (!Open(stream)) return kEndOfInput;
  if (stream.position == stream.count) {
    if (stream.endOfInput) return kEndOfInput;
    stream.position = 0;
    stream.count = 0;
    int count = 0;
    int error = platform::Read(stream.handle, stream.buffer, kStreamBufferSize, count);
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
  unsigned char byte = static_cast<unsigned char>(stream.buffer[stream.position]);
  return byte == kCtrlZ ? kEndOfInput : byte;
}

// The next input byte without taking it, or kEndOfInput. A Ctrl-Z byte is
// the end of input and is never taken, so every later read meets it again.
inline int Peek(ConsoleStream& stream) {
  if (stream.mode == ConsoleStream::Mode::Closed || stream.position == stream.count) {
    return PeekAfterRefill(stream);
  }
  unsigned char byte = static_cast<unsigned char>(stream.buffer[stream.position]);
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

int32_t PendingIOError() { return pendingIOError; }
void RecordIOError(int32_t code) { pendingIOError = code; }

__attribute__((noinline)) void CheckIO() {
  if (pendingIOError == 0) return;
  int32_t code = pendingIOError;
  pendingIOError = 0;
  EInOutError failure(code);
  failure.SetAddress(reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
  throw failure;
}

void WriteTextInPieces(ConsoleStream& stream, const char* bytes, size_t size) {
  PutBytes(stream, bytes, size);
}

void WriteInteger(ConsoleStream& stream, int32_t value) {
  PutNumberText(stream, IntegerText(value), 0);
}

void WriteNumberText(ConsoleStream& stream, const NumberText& text, int32_t width) {
  PutNumberText(stream, text, width);
}


void PushPending(ConsoleStream& stream) {
  if (int error = WritePending(stream)) RecordIOError(error);
}

long double ReadReal(ConsoleStream& stream) {
  char token[kRealTokenLimit];
  size_t length = CutToken(stream, token, kRealTokenLimit);
  if (length == 0) return 0.0L;
  long double value;
  if (!ParseReal({token, length}, value)) {
    RecordIOError(106);
    return 0.0L;
  }
  return value;
}

int32_t ReadInteger(ConsoleStream& stream) {
  char token[kIntegerTokenLimit];
  size_t length = CutToken(stream, token, kIntegerTokenLimit);
  if (length == 0) return 0;
  int32_t value;
  if (!ParseInteger({token, length}, value)) {
    RecordIOError(106);
    return 0;
  }
  return value;
}

Text ReadString(ConsoleStream& stream) {
  Text text;
  char piece[kLinePieceSize];
  size_t length = 0;
  for (;;) {
    int byte = Peek(stream);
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
    int byte = Peek(stream);
    if (byte == kEndOfInput) return;
    ++stream.position;
    if (byte == '\n') return;
  }
}

bool EndOfInput(ConsoleStream& stream) { return Peek(stream) == kEndOfInput; }

void MarkStreamsClosed() {
  for (ConsoleStream* stream : {&Input, &Output}) {
    stream->mode = ConsoleStream::Mode::Closed;
    stream->handle = platform::kNoHandle;
    stream->statementPush = false;
    stream->endOfInput = false;
    stream->position = 0;
    stream->count = 0;
  }
}

void PushOutput() {
  if (Output.mode != ConsoleStream::Mode::Output) return;
  if (int error = WritePending(Output)) RecordIOError(error);
}

void CloseStreams() {
  if (Output.mode == ConsoleStream::Mode::Output) WritePending(Output);
  Output.mode = ConsoleStream::Mode::Closed;
  Input.mode = ConsoleStream::Mode::Closed;
}

}  // namespace console
