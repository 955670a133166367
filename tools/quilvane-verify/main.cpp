// quilvane-verify: for organisers who check posted flight logs. See VerifyUsageText.

#include <exception>
#include <iostream>
#include <sstream>

#include "quilvane-verify/verify_command.h"
#include "util/paths.h"

int main(int argc, char** argv) {
  try {
    // The command line and the console speak the system's code page; the command UTF-8.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
      arguments.push_back(quilvane::FromFileCodePage(argv[i]));
    }
    std::ostringstream out;
    std::ostringstream err;
    const int code = quilvane::RunVerifyCommand(arguments, out, err);
    std::cout << quilvane::ToFileCodePage(out.str()) << std::flush;
    std::cerr << quilvane::ToFileCodePage(err.str()) << std::flush;
    return code;
  } catch (const std::exception& error) {
    std::cerr << "quilvane-verify: " << error.what() << "\n";
    return quilvane::kVerifyNotAllMatch;
  }
}
