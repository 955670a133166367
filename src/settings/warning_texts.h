#pragma once

#include <string>
#include <string_view>

namespace quilvane {

// The warning kinds, as the monitor and the connection step pass them.
enum WarningKind : int {
  kWarnOutdatedInterface = 1,  // the interface module is older than the supported version
  kWarnWeather = 2,            // the simulator does not use real weather
  kWarnRealism = 3,            // the simulator's realism settings are not the required ones
  kWarnSimConfig = 4,          // the simulator's configuration file cannot be read
};

// The dialog's caption for a kind; empty for an unknown kind.
std::string WarningTitle(int kind);

// The dialog's text for a kind: kind 1 names the interface's version text, kind 4
// the message of the failed configuration-file check; empty for an unknown kind.
std::string WarningText(int kind, std::string_view fsuipcVersionText, std::string_view simConfigError);

}  // namespace quilvane
