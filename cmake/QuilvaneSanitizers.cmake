# Sanitizer builds. QUILVANE_SANITIZE builds everything (tests included) with
# AddressSanitizer and UndefinedBehaviorSanitizer, as `scripts/test --sanitize` does;
# QUILVANE_FUZZ (clang only) adds libFuzzer's coverage to every object and turns the
# harnesses in tests/fuzz into libFuzzer programs, as `scripts/fuzz` does. Undefined
# behaviour stops the program, so a test or a fuzz run cannot pass over it.
option(QUILVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUILVANE_FUZZ "Build the fuzz harnesses as libFuzzer programs (needs clang)" OFF)

if(QUILVANE_SANITIZE OR QUILVANE_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QUILVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUILVANE_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
