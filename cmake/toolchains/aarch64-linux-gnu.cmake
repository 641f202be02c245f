# Cross build for 64-bit ARM (the phones' processor) on a Debian x86-64 machine: the aarch64 cross
# compiler, the arm64 libraries installed through multiarch, and qemu to run what the build itself
# runs (the content tools) and the tests.
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
# scripts/arm64.sh installs all of it and does the whole round.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(SC_CROSS_TRIPLE aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${SC_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${SC_CROSS_TRIPLE}-g++)

# Libraries and headers come from the arm64 multiarch folders; programs from the build machine.
set(CMAKE_LIBRARY_ARCHITECTURE ${SC_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_FIND_ROOT_PATH /usr/${SC_CROSS_TRIPLE} /)

# pkg-config reads the arm64 .pc files only. SC_ARM64_DEPS names the prefix of the libraries
# rebuilt for determinism (Bullet, see scripts/arm64.sh); they are found before Debian's.
# (CMake reads this file again for its compiler checks, without our cache: the environment keeps
# the prefix for those reads.)
if(SC_ARM64_DEPS)
  set(ENV{SC_ARM64_DEPS} ${SC_ARM64_DEPS})
elseif(DEFINED ENV{SC_ARM64_DEPS})
  set(SC_ARM64_DEPS $ENV{SC_ARM64_DEPS})
endif()
set(SC_PKG_CONFIG_LIBDIR /usr/lib/${SC_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
if(SC_ARM64_DEPS)
  set(SC_PKG_CONFIG_LIBDIR ${SC_ARM64_DEPS}/lib/pkgconfig:${SC_PKG_CONFIG_LIBDIR})
  list(PREPEND CMAKE_FIND_ROOT_PATH ${SC_ARM64_DEPS})
endif()
set(ENV{PKG_CONFIG_LIBDIR} ${SC_PKG_CONFIG_LIBDIR})
set(ENV{PKG_CONFIG_PATH} "")

# Everything the build runs (levelgen, navbake, tablec, ... and the test programs) runs under qemu,
# which finds the arm64 loader and libraries where the multiarch install put them.
find_program(SC_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SC_QEMU_AARCH64})
