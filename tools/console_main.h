#pragma once

// The shared console front of the command-line tools: the command line and the console
// speak the system's code page, the commands UTF-8; nothing escapes as an exception.
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "util/paths.h"

namespace quilvane {

// Runs `command(arguments, out, err)` with the program's arguments in UTF-8 and prints what it
// wrote; returns its exit code, or `failureCode` (after a line naming `tool`) when it threw.
template <typename Command>
int RunConsoleCommand(int argc, char** argv, const char* tool, int failureCode, Command command) {
  try {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
      arguments.push_back(FromFileCodePage(argv[i]));
    }
    std::ostringstream out;
    std::ostringstream err;
    const int code = command(arguments, out, err);
    std::cout << ToFileCodePage(out.str()) << std::flush;
    std::cerr << ToFileCodePage(err.str()) << std::flush;
    return code;
  } catch (const std::exception& error) {
    std::cerr << tool << ": " << error.what() << "\n";
    return failureCode;
  }
}

}  // namespace quilvane
