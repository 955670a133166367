// Quilvane.exe: reads its command line, builds the run's core (Session) with the
// Windows adapters, shows the main window and runs the message loop.
// The transport first: it keeps <windows.h>'s AddAtom macro off its own member.
#include "simlink/win32_transport.h"
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "session/session.h"
#include "settings/memory_secret_store.h"
#include "settings/settings_defaults.h"
#include "util/clock.h"
#include "util/paths.h"
#include "util/program_options.h"
#include "util/version.h"
#include "win/credential_secret_store.h"
#include "win/gdiplus_summary_renderer.h"
#include "win/ini_file_settings_store.h"
#include "win/registry_settings_store.h"
#include "win/win_app_environment.h"
#include "win/win_http_client.h"
#include "win/win_image_window.h"
#include "win/win_main_window.h"
#include "win/win_settings_window.h"
#include "win/win_text.h"
#include "win/win_user_interface.h"
#include "win/win_warning_dialog.h"

namespace {

using namespace quilvane;

// The command line as UTF-8 words, whatever the code page (paths may hold any letter).
std::vector<std::string> Utf8Arguments() {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    arguments.push_back(Narrow(words[i]));
  }
  LocalFree(words);
  return arguments;
}

// A message for the pilot when there is no console to print to.
void Tell(const std::string& text, bool problem) {
  std::cout << text << std::flush;
  MessageBoxW(nullptr, Widen(text).c_str(), L"Quilvane", MB_OK | (problem ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
}

}  // namespace

int main() {
  const std::vector<std::string> arguments = Utf8Arguments();
  std::vector<const char*> argv;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    argv.push_back(arguments[i].c_str());
  }
  ProgramOptions options;
  std::string problem;
  switch (ParseProgramOptions(static_cast<int>(argv.size()), argv.data(), options, problem)) {
    case OptionsOutcome::kHelp: Tell(ProgramUsageText(), false); return 0;
    case OptionsOutcome::kVersion:
      Tell("Quilvane " + VersionText(false, DefaultFormatLocale()) + "\n", false);
      return 0;
    case OptionsOutcome::kMistake:
      Tell("Quilvane: " + problem + "\nTry 'Quilvane --help' for the options.\n", true);
      return kExitCommandLineMistake;
    case OptionsOutcome::kRun: break;
  }

  SessionConfig config;
  if (!MakeSessionConfig(options, WinApplicationFolder(), ShippedDataFolder(), WinFormatLocale(), config, problem)) {
    Tell("Quilvane: " + problem + "\n", true);
    return 1;
  }

  // The Windows adapters behind the session's ports; all of them outlive it.
  // A run in a folder of its own (a test, a trial beside a real install) keeps its
  // settings in an INI file there and its password for the run only, so it never
  // touches the pilot's registry settings or stored credential.
  const bool ownFolder = !options.folder.empty();
  std::unique_ptr<SettingsStore> settingsStorage;
  std::unique_ptr<SecretStore> secretStorage;
  if (ownFolder) {
    settingsStorage = std::make_unique<IniFileSettingsStore>(config.applicationFolder / kFolderSettingsFile);
    secretStorage = std::make_unique<MemorySecretStore>();
  } else {
    settingsStorage = std::make_unique<RegistrySettingsStore>();
    secretStorage = std::make_unique<CredentialSecretStore>();
  }
  SettingsStore& settingsStore = *settingsStorage;
  SecretStore& secrets = *secretStorage;
  WinUserInterface ui;
  WinHttpClient http(WinHttpClient::kDefaultTimeout, [&ui] { ui.ProcessPendingEvents(); });
  GdiplusSummaryRenderer renderer;
  WinWarningDialog warningDialog;
  WinImageWindow imageWindow(settingsStore);
  Session session(config, SessionPorts{std::make_unique<Win32Transport>(), std::make_unique<SystemClock>(), ui,
                                       settingsStore, secrets, http, renderer, warningDialog});

  WinMainWindow window(session);
  WinSettingsWindow settingsWindow(session.SettingsLinks([&window] { window.Paint(); }), session.Store());
  window.Presenter().SetSettingsHandler([&] { settingsWindow.Open(window.Handle()); });

  // The summary image of a leg, shown when a pilot is there to look at it.
  if (!options.autoBaton && !options.exitAfterReport) {
    session.SetSummaryImageShown([&](const SummaryDrawing& /*drawing*/, const std::filesystem::path& jpeg) {
      // The JPEG is what the pilot posts, so the window shows that file rather than the drawing.
      imageWindow.ShowImage(jpeg, window.Handle());
    });
  }

  window.Presenter().SetAutoBaton(options.autoBaton);
  window.Presenter().SetExitAfterReport(options.exitAfterReport);
  if (!window.Create()) {
    Tell("Quilvane: the main window could not be created\n", true);
    return 1;
  }
  ui.SetOwnerWindow(window.Handle());
  warningDialog.SetOwnerWindow(window.Handle());
  window.Show(SW_SHOWNORMAL);
  SetForegroundWindow(window.Handle());

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  ui.SetOwnerWindow(nullptr);
  warningDialog.SetOwnerWindow(nullptr);
  return session.Reports().ReportsFailed() > 0 ? kExitReportNotWritten : 0;
}
