# Our own code builds warning-free; third-party code keeps its own flags.
function(quilvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 at -O3 reports overlapping copies inside std::string's operator+ that
    # cannot happen (its bug 105329); the check is worthless there.
    target_compile_options(${target} PRIVATE -Wno-restrict)
    if(QUILVANE_SANITIZE)
      # With the sanitizers GCC 12 reports a variable inside std::regex's own code as
      # maybe uninitialized where it is not; the check is worthless there too.
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
endfunction()
