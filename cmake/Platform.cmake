# The platform and the processor that the build is for, chosen here once,
# and the files that they bring, found by their names:
#
#   NUMCONSOLE_PLATFORM   posix, win32 or javascript (a JavaScript host,
#                         told by the system: emscripten names the
#                         processor x86, which it is not)
#   NUMCONSOLE_PROCESSOR  the target's processor as CMake names it (x86_64,
#                         aarch64, ...), wasm32 in a JavaScript host
#
#   NUMCONSOLE_PLATFORM_SOURCES     console/system/platform_<platform>.cpp;
#                                   read_write_loops.cpp beside it where the
#                                   system's calls answer as POSIX's do;
#                                   under POSIX the signal context of the
#                                   processor, posix_processor_<processor>.cpp
#   NUMCONSOLE_SWEEP_FAULTS         tests/sweep/sweep_faults_<platform>.cpp
#   NUMCONSOLE_SIGNAL_CONTEXT_TEST  under POSIX
#                                   tests/unit/signal_context_<processor>_test.cpp,
#                                   empty elsewhere
#
# Every other CMakeLists.txt takes the choice and the files from here. A
# file that the choice needs and the checkout lacks stops the configuration
# here, naming it; the tests' files only where the tests are built.
if(WIN32)
  set(NUMCONSOLE_PLATFORM win32)
elseif(EMSCRIPTEN)
  set(NUMCONSOLE_PLATFORM javascript)
else()
  set(NUMCONSOLE_PLATFORM posix)
endif()
if(NUMCONSOLE_PLATFORM STREQUAL "javascript")
  set(NUMCONSOLE_PROCESSOR wasm32)
else()
  set(NUMCONSOLE_PROCESSOR ${CMAKE_SYSTEM_PROCESSOR})
endif()
message(STATUS "Platform: ${NUMCONSOLE_PLATFORM}, processor: ${NUMCONSOLE_PROCESSOR}")

# The platforms whose calls answer as POSIX's do (node passes Linux's
# answers on), and so share the loops of their reads and writes.
set(platforms_answering_as_posix posix javascript)
# The platforms that take what a signal's context tells from a file of the
# processor.
set(platforms_with_signal_context posix)

# Stops the configuration when FILE (from the top of the checkout), which
# WHAT the chosen platform or processor needs, is not in the checkout.
function(numconsole_require_file file what)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${file})
    message(FATAL_ERROR "${file} is missing: it is ${what}, which this build for the platform "
      "${NUMCONSOLE_PLATFORM} on the processor ${NUMCONSOLE_PROCESSOR} needs "
      "(docs/architecture.md, Adding a platform, Adding a processor)")
  endif()
endfunction()

set(NUMCONSOLE_PLATFORM_SOURCES "")
set(NUMCONSOLE_SIGNAL_CONTEXT_TEST "")

set(file console/system/platform_${NUMCONSOLE_PLATFORM}.cpp)
numconsole_require_file(${file} "the system calls of the platform ${NUMCONSOLE_PLATFORM}")
list(APPEND NUMCONSOLE_PLATFORM_SOURCES ${PROJECT_SOURCE_DIR}/${file})
if(NUMCONSOLE_PLATFORM IN_LIST platforms_answering_as_posix)
  list(APPEND NUMCONSOLE_PLATFORM_SOURCES ${PROJECT_SOURCE_DIR}/console/system/read_write_loops.cpp)
endif()
if(NUMCONSOLE_PLATFORM IN_LIST platforms_with_signal_context)
  set(file console/system/posix_processor_${NUMCONSOLE_PROCESSOR}.cpp)
  numconsole_require_file(${file} "what a signal's context tells on the processor ${NUMCONSOLE_PROCESSOR}")
  list(APPEND NUMCONSOLE_PLATFORM_SOURCES ${PROJECT_SOURCE_DIR}/${file})
endif()

set(file tests/sweep/sweep_faults_${NUMCONSOLE_PLATFORM}.cpp)
if(NUMCONSOLE_TESTS)
  numconsole_require_file(${file} "the fault sweep's faults of the platform ${NUMCONSOLE_PLATFORM}")
endif()
set(NUMCONSOLE_SWEEP_FAULTS ${PROJECT_SOURCE_DIR}/${file})
if(NUMCONSOLE_PLATFORM IN_LIST platforms_with_signal_context)
  set(file tests/unit/signal_context_${NUMCONSOLE_PROCESSOR}_test.cpp)
  if(NUMCONSOLE_TESTS)
    numconsole_require_file(${file} "the test of what a signal's context tells on the processor ${NUMCONSOLE_PROCESSOR}")
  endif()
  set(NUMCONSOLE_SIGNAL_CONTEXT_TEST ${PROJECT_SOURCE_DIR}/${file})
endif()
unset(file)
unset(platforms_answering_as_posix)
unset(platforms_with_signal_context)
