// The caller's address: the return address into the code that called the
// function in which it is taken. Every layer may take it (console/base/
// lies below them all). It is the place at which a failure that code
// finds by itself is reported: CheckIO's failure so points right after the
// statement's check, an integer remainder's right after the remainder, an
// operation of the software arithmetic right after the operator. The
// system takes it for an address in the run time's own code, whose module
// is the program's (platform.cpp).
//
// A function that takes it is never inlined ([[gnu::noinline]]), and the
// build never turns a call into a jump that returns to the caller's caller
// (-fno-optimize-sibling-calls, console/CMakeLists.txt): its return address
// then always lies in its caller, right after the call.
#pragma once

#include <cstdint>

// The return address of the function in which it is written. A macro, not
// a function: a function called for it would give its own return address.
#define CONSOLE_CALLER_ADDRESS() (reinterpret_cast<uintptr_t>(__builtin_return_address(0)))
