// quilvane-verify: for organisers who check posted flight logs. See VerifyUsageText.

#include "console_main.h"
#include "quilvane-verify/verify_command.h"

int main(int argc, char** argv) {
  return quilvane::RunConsoleCommand(argc, argv, "quilvane-verify", quilvane::kVerifyNotAllMatch,
                                     quilvane::RunVerifyCommand);
}
