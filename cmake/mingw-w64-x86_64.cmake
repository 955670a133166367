# Cross-builds for 64-bit Windows with mingw-w64 on Debian, so the Windows branches
# of the code are compiled and tested on Linux (the programs run under Wine):
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# Test programs registered with add_test() run through cmake/wine-run, so
# `ctest --test-dir build-win` runs them under Wine in a private prefix in the build tree.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILVANE_MINGW_TRIPLE x86_64-w64-mingw32)

# Libraries and headers come from the mingw sysroot only; tools come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QUILVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian ships two thread models of the compiler. GoogleTest and our own code use
# std::thread and std::mutex, which only the posix one provides; fall back to the
# plain name on systems that ship a single compiler.
find_program(QUILVANE_MINGW_C_COMPILER
  NAMES ${QUILVANE_MINGW_TRIPLE}-gcc-posix ${QUILVANE_MINGW_TRIPLE}-gcc REQUIRED)
find_program(QUILVANE_MINGW_CXX_COMPILER
  NAMES ${QUILVANE_MINGW_TRIPLE}-g++-posix ${QUILVANE_MINGW_TRIPLE}-g++ REQUIRED)
set(CMAKE_C_COMPILER ${QUILVANE_MINGW_C_COMPILER})
set(CMAKE_CXX_COMPILER ${QUILVANE_MINGW_CXX_COMPILER})
find_program(CMAKE_RC_COMPILER NAMES ${QUILVANE_MINGW_TRIPLE}-windres)

# Link libgcc, libstdc++ and winpthread into each program, so an .exe runs under
# Wine (or on a pilot's PC) without the compiler's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Programs the build or CTest runs go through Wine, with the prefix kept in the build
# tree so a test run never touches the user's own Wine setup.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${CMAKE_BINARY_DIR}/wine-prefix")
