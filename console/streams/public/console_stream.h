// The console streams Input and Output and the statements built on them.
//
// A console statement is a few operations on one stream closed by CheckIO.
// An operation that fails only records an I/O error code, and the statement
// goes on: later items are still written, SkipLine still drops the rest of
// the line. CheckIO then raises EInOutError. On a console every statement's
// output reaches the screen when the statement ends, through EndLine or
// FlushOutput; on a file or a pipe the text leaves in pieces of 128 bytes,
// and the rest at the end of the program or before its failure report.
#pragma once

#include <cstdint>
#include <string_view>

#include "extended.h"
#include "text.h"

namespace console {

// The state of a stream belongs to console_stream.cpp alone.
class ConsoleStream;
extern ConsoleStream& Input;   // the process's standard input
extern ConsoleStream& Output;  // the process's standard output

// Writing. Each operation opens Output at its first use; a stream that
// cannot be opened records kOutputNotOpened and writes nothing.
void WriteText(ConsoleStream& stream, std::string_view text);
void WriteChar(ConsoleStream& stream, char character);
// IntegerText(value), with no blanks before or after it.
void WriteInteger(ConsoleStream& stream, int32_t value);
// FixedText(value, width, decimals), right-aligned in `width`; a longer
// text is written whole: WriteFixed(Output, 300, 5, 2) writes "300.00".
void WriteFixed(ConsoleStream& stream, Extended value, int32_t width, int32_t decimals);
// RealText(value), 23 characters.
void WriteReal(ConsoleStream& stream, Extended value);
// CR LF, then FlushOutput.
void EndLine(ConsoleStream& stream);
// The statement push: writes the pending bytes out when the stream is a
// console, and does nothing on a file or a pipe, or on a stream that was
// never opened.
void FlushOutput(ConsoleStream& stream);

// Reading. End of input is no error: numbers read as 0, a line as empty.
// A number token is cut after skipping every byte of code 32 or less; it
// ends at the next such byte or after 32 bytes (integers) or 64 bytes
// (reals), and whatever follows stays for the next read: "1" followed by
// 70 zeros reads as about 1e63. A token that the conversion refuses
// records kInvalidNumericInput.
Extended ReadReal(ConsoleStream& stream);
int32_t ReadInteger(ConsoleStream& stream);
// The rest of the current line without its line end, which stays for
// SkipLine. A CR not followed by LF is left out of the text.
Text ReadString(ConsoleStream& stream);
// Drops the rest of the line and its LF. A lone CR ends no line.
void SkipLine(ConsoleStream& stream);
// Whether the next read meets the end of input (or a Ctrl-Z) at once.
bool EndOfInput(ConsoleStream& stream);

// Closes a console statement: raises EInOutError if an operation of the
// statement failed, with the address right after this call as its place.
void CheckIO();

}  // namespace console
