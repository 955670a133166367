#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quilvane {

// Exit codes of quilvane-verify.
enum VerifyExitCode : int {
  kVerifyAllMatch = 0,     // every log matched and agreed with itself (or --values / --help ran)
  kVerifyNotAllMatch = 1,  // a log did not match, contradicted itself, was no flight log, or a file could not be read
  kVerifyUsageError = 2,   // the command line was wrong
};

// The usage text printed by --help and after a usage error.
std::string VerifyUsageText();

// Runs quilvane-verify with its arguments (UTF-8, without the program's name):
//   quilvane-verify [--json] FILE...
//                               checks every flight log in each file
//   quilvane-verify --values TO_SysTime TO_Location LD_SysTime LD_Location ER_MaxGS
//                   ER_Aircraft ER_MaxAlt SU_Distance SU_Valid
//                               prints the Validation-ID of the nine values
//   quilvane-verify --help
// Results go to `out`, usage errors to `err` (UTF-8); returns a VerifyExitCode.
int RunVerifyCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace quilvane
