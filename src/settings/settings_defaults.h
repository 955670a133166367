#pragma once

namespace quilvane {

// The store's application name: the settings and the window places live under it.
inline constexpr const char* kSettingsApplication = "Quilvane";

// The settings file of a run in a folder of its own (--folder), in that folder.
inline constexpr const char* kFolderSettingsFile = "Quilvane.ini";

// The store's section of the user's options.
inline constexpr const char* kSettingsSection = "Settings";

// The store's section of the saved window places.
inline constexpr const char* kWindowsSection = "Windows";

// The tracking server's login page, used until the pilot enters another.
inline constexpr const char* kDefaultServerUrl = "https://tracking.quilvane.org/trackhub/frmLogin.aspx";

// The event's shared tracking login, used until the pilot enters his own.
inline constexpr const char* kDefaultLogin = "zkvq";

// The name under which the tracking password is kept in the secret store.
inline constexpr const char* kPasswordSecretName = "Password";

}  // namespace quilvane
