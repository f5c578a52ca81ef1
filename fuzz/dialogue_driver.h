// Runs a program's whole dialogue inside the fuzzing process, with standard
// input, output and error replaced by buffers, and checks how it ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace fuzz {

// Input: one byte of settings, then the bytes of standard input.
//   bits 0-6  the most bytes one read gives (0 counts as 128)
//   bit 7     a third run on a broken system (see below)
// One more byte follows when bit 7 is set: which breakage, and where.
//
// The dialogue runs on the same input with output to a pipe and reads of
// 128 bytes, then with output to a console and reads of the chosen size:
// both runs must end alike, with the same output byte for byte, exit code 0
// or 1, and standard error empty or one well-formed failure report. When
// asked, a third run meets a failing write, a failing read or a missing
// standard handle: it must then end with exit code 1 and the report, except
// for a read that finds the writer gone, which must end as if the input
// ended there. Every report must name one of `failures`, the classes that
// the program's own input can lead to, with that class's message.
void FuzzDialogue(void (*dialogue)(), std::initializer_list<const char*> failures, const uint8_t* data,
                  size_t size);

}  // namespace fuzz
