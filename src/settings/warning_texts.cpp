/*
 * Supplies each warning kind's caption and body as plain strings for the dialog. Both functions
 * switch on the same four kinds, and an unknown kind gives an empty caption and an empty text.
 * Only kinds 1 and 4 use the texts passed in; the others ignore them.
 */
#include "settings/warning_texts.h"

#include "monitor/main_view.h"
#include "util/text.h"

namespace quilvane {
namespace {

// Carriage return plus line feed ends each line; two in a row leave a blank line between
// paragraphs.
constexpr const char* kCrLf = "\r\n";

}  // namespace

std::string WarningTitle(int kind) {
  switch (kind) {
    case kWarnOutdatedInterface: return "FSUIPC-Version out of date";
    case kWarnWeather: return "Possibly incorrect weather-settings";
    case kWarnRealism: return "Possibly incorrect reality-settings";
    case kWarnSimConfig: return "No access to FS9.CFG";
    default: return {};
  }
}

std::string WarningText(int kind, std::string_view fsuipcVersionText, std::string_view simConfigError) {
  switch (kind) {
    case kWarnOutdatedInterface:
      // The version text goes in as given, right after the "v", so an empty one leaves the "v"
      // directly before the full stop.
      return std::string("You seem to be using FSUIPC v") + std::string(fsuipcVersionText) + ". " + kCrLf + kCrLf +
             "As of this writing (08. Feb. 2004) FSUIPC v3.45 is the current version and the only version supported "
             "by the author of FSUIPC." +
             kCrLf + kCrLf + "Some users have reported problems using this program with older versions. " +
             "These problems dissapeared when they updated to the current FSUIPC. " +
             "This warning is just for your information; if it works, fine, if not, try the current version of "
             "FSUIPC " +
             "(which you can get from " + kInterfaceDownloadPage + ").";
    case kWarnWeather:
      // This text and the realism text below take neither argument, so a caller may pass empty
      // views for kinds 2 and 3.
      return std::string("Attention!") + kCrLf + "You Flight Simulator is not using Real Weather." + kCrLf + kCrLf +
             "Please make sure the following settings are set:" + kCrLf +
             "  * Download weather: either static or every 15 minutes" + kCrLf + "  * Download winds aloft: checked" +
             kCrLf + "  * Disable turbulence effects: unchecked" + kCrLf + kCrLf +
             "Please adjust these settings and RESTART your Flight Simulator. Thank you.";
    case kWarnRealism:
      return std::string("Attention!") + kCrLf +
             "You Flight Simulator is not using the realism-settings which we require." + kCrLf + kCrLf +
             "Please make sure the following settings are set:" + kCrLf + "  * Detect crashes: checked" + kCrLf +
             "  * Stress causes damage: checked" + kCrLf + "  * Unlimited fuel: unchecked" + kCrLf + kCrLf +
             "Please adjust these settings and RESTART your Flight Simulator. Thank you.";
    case kWarnSimConfig:
      // The error message is handed to FormatMessage together with the template that holds the %1%
      // marker, so the template and the message are joined in one call.
      return FormatMessage(std::string("Attention!") + kCrLf + "I can't access your FS9.CFG: %1%. " +
                               "If you are not using FS9 or using WideView, this is normal. " +
                               "If you are using FS9, please make sure your current user has enough access rights. " +
                               kCrLf + kCrLf + "This will cause a warning-flag to be raised in your flight-log.",
                           simConfigError);
    // Matches WarningTitle, which also gives an empty string for any kind outside 1 to 4.
    default: return {};
  }
}

}  // namespace quilvane
