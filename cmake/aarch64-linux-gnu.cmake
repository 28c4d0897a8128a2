# Cross build for 64-bit ARM Linux with Debian's cross toolchain
# (g++-aarch64-linux-gnu); programs built for the target run under qemu-user.
# SDL2, libpng, zlib and GoogleTest built for aarch64 are found in
# TIVOLUX_TARGET_PREFIX (scripts/target-library.sh aarch64 fills it).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# GCC 12's -Wrestrict misfires on std::string copies that these cross
# compilers inline (GCC bug 105651: "accessing 9223372036854775810 or more
# bytes"); the native build keeps the warning.
set(CMAKE_CXX_FLAGS_INIT -Wno-restrict)

include(${CMAKE_CURRENT_LIST_DIR}/TargetPrefix.cmake)
tivolux_target_prefix(aarch64)
set(TIVOLUX_AARCH64_SYSROOT /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${TIVOLUX_AARCH64_SYSROOT} ${TIVOLUX_TARGET_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Build-time tools, test discovery and the tests themselves run emulated.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${TIVOLUX_AARCH64_SYSROOT})
