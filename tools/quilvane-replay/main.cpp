// quilvane-replay: for organisers settling a dispute over a leg. See ReplayUsageText.

#include <exception>
#include <iostream>
#include <sstream>

#include "quilvane-replay/leg_replay.h"
#include "util/paths.h"

int main(int argc, char** argv) {
  try {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
      arguments.push_back(quilvane::FromFileCodePage(argv[i]));
    }
    std::ostringstream out;
    std::ostringstream err;
    const int code = quilvane::RunReplayCommand(arguments, out, err);
    std::cout << quilvane::ToFileCodePage(out.str()) << std::flush;
    std::cerr << quilvane::ToFileCodePage(err.str()) << std::flush;
    return code;
  } catch (const std::exception& error) {
    std::cerr << "quilvane-replay: " << error.what() << "\n";
    return 2;
  }
}
