# Cross-compiles for 64-bit ARM Linux with the cross g++ of the host
# (Debian: g++-aarch64-linux-gnu). The processor has no x87 unit, so the
# build computes with the extended arithmetic in software.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(NUMCONSOLE_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${NUMCONSOLE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${NUMCONSOLE_CROSS_TRIPLET}-g++)

# The target's C library and headers, as the cross packages install them
# (libc6-dev-arm64-cross).
set(NUMCONSOLE_CROSS_SYSROOT /usr/${NUMCONSOLE_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${NUMCONSOLE_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Built programs run on this host through qemu's user-mode emulation, where
# it is installed, with the target's dynamic loader and libraries taken
# from the cross packages' folder.
find_program(NUMCONSOLE_QEMU NAMES qemu-${CMAKE_SYSTEM_PROCESSOR} qemu-${CMAKE_SYSTEM_PROCESSOR}-static)
if(NUMCONSOLE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NUMCONSOLE_QEMU} -L ${NUMCONSOLE_CROSS_SYSROOT})
endif()
