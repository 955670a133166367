#pragma once

namespace quilvane {

// The settings window's fixed texts, shared by every front end that draws it.
namespace settings_form_texts {

inline constexpr const char* kCaption = "Settings";                              // the window's caption
inline constexpr const char* kGeneralFrame = "General";                          // first frame
inline constexpr const char* kTrackingFrame = "Real-Time-Tracking";              // second frame
inline constexpr const char* kSampleTitle = "FS Sample frequency:";              // above hscSample
inline constexpr const char* kJpegTitle = "JPEG-Quality (20=default):";          // above hscJpeg
inline constexpr const char* kKeepOnTop = "Keep main window on top";             // chkKeepOnTop
inline constexpr const char* kReduceNoFocus = "Reduce window when not focused";  // chkReduceNoFocus
inline constexpr const char* kResetWarning = "Reset warnings";                   // cmdResetWarning
inline constexpr const char* kSendPosition = "Send position to server?";         // chkSendPosition
inline constexpr const char* kServerTitle = "Server+URL:";                       // beside txtServer
inline constexpr const char* kUsernameTitle = "Username:";                       // beside txtUsername
inline constexpr const char* kPasswordTitle = "Password:";                       // beside txtPassword
inline constexpr const char* kPosTimeTitle = "Interval:";                        // beside hscPosTime
inline constexpr const char* kTestLogin = "Test login";                          // cmdTestLogin
inline constexpr const char* kValidTest = "Test a validation";                   // cmdValidTest
inline constexpr const char* kAirportsRead = "Import FSH airports.txt";          // cmdAirportsRead
inline constexpr const char* kAirportsRead2 = "Import TT airports.txt";          // cmdAirportsRead2
inline constexpr const char* kSave = "Save settings";                            // cmdSave
inline constexpr const char* kAbort = "Cancel";                                  // cmdAbort

// Under the password box when the desktop has no keychain to keep it in.
inline constexpr const char* kPasswordForThisRun = "The password is kept for this run only.";

// The import buttons' input box and their finishing message.
inline constexpr const char* kImportPrompt = "File name?";
inline constexpr const char* kFormat1DefaultFile = "airports.txt";
inline constexpr const char* kFormat2DefaultFile = "Airports030528.txt";
inline constexpr const char* kNoAirportsFound = "No airports found.";

}  // namespace settings_form_texts
}  // namespace quilvane
