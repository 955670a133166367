// quilvane-replay: for organisers settling a dispute over a leg. See ReplayUsageText.

#include "console_main.h"
#include "quilvane-replay/leg_replay.h"

int main(int argc, char** argv) {
  return quilvane::RunConsoleCommand(argc, argv, "quilvane-replay", 2, quilvane::RunReplayCommand);
}
