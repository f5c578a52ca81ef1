# Cross-compiles for 64-bit Windows with the mingw-w64 g++ of the host
# (Debian: g++-mingw-w64-x86-64-win32 or -posix). Its long double is the
# 80-bit extended format, as on Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NUMCONSOLE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NUMCONSOLE_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${NUMCONSOLE_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${NUMCONSOLE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NUMCONSOLE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own run time (libgcc, libstdc++ and, with the posix thread
# model, winpthread) goes into each program, so that an .exe needs nothing
# but the system's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Built programs run on this host through Wine, where it is installed.
find_program(NUMCONSOLE_WINE NAMES wine wine64)
if(NUMCONSOLE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NUMCONSOLE_WINE})
endif()
