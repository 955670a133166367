// The quilvane program: reads its command line, builds the run's core (Session)
// and shows the main window.
#include <QApplication>
#include <iostream>
#include <memory>
#include <system_error>
#include <utility>

#include "app/frm_main.h"
#include "app/program_windows.h"
#include "app/qt_app_environment.h"
#include "app/qt_termination_watch.h"
#include "app/qt_user_interface.h"
#include "net/qt_http_client.h"
#include "records/qt_summary_renderer.h"
#include "session/session.h"
#include "settings/memory_secret_store.h"
#include "settings/qt_secret_store.h"
#include "settings/qt_settings_store.h"
#include "settings/qt_warning_dialog.h"
#include "settings/settings_defaults.h"
#include "util/clock.h"
#include "util/paths.h"
#include "util/program_options.h"
#include "util/version.h"

#ifdef _WIN32
#include "simlink/win32_transport.h"
#else
#include "simlink/posix_link.h"
#include "simlink/posix_transport.h"
#endif

namespace {

using namespace quilvane;

// The program's shipped data (airport list, stand-by map, land outlines): the data/
// folder beside the program in an install, else the sources' data/ in the build tree.
std::filesystem::path ShippedDataFolder() {
  std::error_code ec;
  const std::filesystem::path besideProgram = ExecutablePath().parent_path() / "data";
  if (std::filesystem::exists(besideProgram / "airports.txt", ec)) {
    return besideProgram;
  }
  return PathFromUtf8(QUILVANE_SOURCE_DATA_DIR);
}

std::unique_ptr<IpcTransport> MakeTransport() {
#ifdef _WIN32
  return std::make_unique<Win32Transport>();
#else
  return std::make_unique<PosixTransport>(DefaultRuntimeFolder());
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // Before Qt starts its threads: the zone file is not looked up again at every repaint.
  PinLocalTimeZone();
  ProgramOptions options;
  std::string problem;
  switch (ParseProgramOptions(argc - 1, argv + 1, options, problem)) {
    case OptionsOutcome::kHelp: std::cout << ProgramUsageText(); return 0;
    case OptionsOutcome::kVersion:
      std::cout << "Quilvane " << VersionText(false, DefaultFormatLocale()) << "\n";
      return 0;
    case OptionsOutcome::kMistake:
      std::cerr << "quilvane: " << problem << "\nTry 'quilvane --help' for the options.\n";
      return kExitCommandLineMistake;
    case OptionsOutcome::kRun: break;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("Quilvane");
  QApplication::setOrganizationName("Quilvane");

  SessionConfig config;
  if (!MakeSessionConfig(options, DefaultApplicationFolder(), ShippedDataFolder(), SystemFormatLocale(), config,
                         problem)) {
    std::cerr << "quilvane: " << problem << "\n";
    return 1;
  }

  // A run in a folder of its own (a test, the demo) keeps its settings there and its
  // password for the run only, so it never touches the user's settings or keychain.
  const bool ownFolder = !options.folder.empty();
  std::unique_ptr<QtSettingsStore> settingsStore =
      ownFolder ? std::make_unique<QtSettingsStore>(config.applicationFolder / kFolderSettingsFile)
                : std::make_unique<QtSettingsStore>();
  std::unique_ptr<SecretStore> secrets;
  QtSecretStore* keychain = nullptr;
  if (ownFolder) {
    secrets = std::make_unique<MemorySecretStore>();
  } else {
    auto store = std::make_unique<QtSecretStore>();
    keychain = store.get();
    secrets = std::move(store);
  }
  QtUserInterface ui;
  QtHttpClient http;
  QtSummaryRenderer renderer;
  QtWarningDialog warningDialog;
  Session session(config, SessionPorts{MakeTransport(), std::make_unique<SystemClock>(), ui, *settingsStore, *secrets,
                                       http, renderer, warningDialog});
  if (keychain != nullptr) {
    // A keychain that does not answer is told as every other message (logged when unattended).
    keychain->SetUserInterface(&session.Ui());
  }

  frmMain window(session);
  ui.SetParentWindow(&window);
  warningDialog.SetParentWindow(&window);
  ProgramWindows windows(session, window);
  session.SetSummaryImageShown([&windows](const SummaryDrawing& drawing, const std::filesystem::path& jpeg) {
    windows.ShowImageWindow(drawing, jpeg);
  });
  QObject::connect(&window, &frmMain::settingsRequested, &window, [&windows] { windows.ShowSettingsWindow(); });
  window.SetAutoBaton(options.autoBaton);
  window.SetExitAfterReport(options.exitAfterReport);
  // Told to end from outside (SIGTERM, the session ending): the same steps as a close.
  QtTerminationWatch termination([&window] { window.Presenter().SessionEnding(); });
  window.show();
  window.activateWindow();
  const int code = QApplication::exec();
  return session.Reports().ReportsFailed() > 0 ? kExitReportNotWritten : code;
}
