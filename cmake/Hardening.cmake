# The compiler's part of the hardening that Debian builds its packages with,
# for the native build: every object is position-independent code, so that
# the programs can be position-independent executables, and the C library's
# calls are fortified: where the compiler knows a buffer's size, the call
# goes to a variant that checks it (_FORTIFY_SOURCE=2). Both must reach the
# run-time library's objects as well as the programs' own, so they are
# usage requirements of numconsole_build, which every target links. The
# linker's part is in numconsole_program().
#
# Fortification works in an optimised build only (glibc warns about it
# without optimisation), so only those builds get it. A sanitizer or
# fuzzing build goes without it: AddressSanitizer
# checks every access itself, and through a checked variant it reports an
# overflow as an unknown crash instead of naming the buffer overrun.
#
# A WebAssembly module has neither: its code is no memory that an address
# reaches, and its C library has no checked variants.
if(NOT NUMCONSOLE_PLATFORM STREQUAL "posix")
  return()
endif()

target_compile_options(numconsole_build INTERFACE -fPIE)
if(NOT NUMCONSOLE_SANITIZE AND NOT NUMCONSOLE_FUZZ)
  set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  target_compile_options(numconsole_build INTERFACE
    "$<${optimised}:-U_FORTIFY_SOURCE>" "$<${optimised}:-D_FORTIFY_SOURCE=2>")
  unset(optimised)
endif()
