// The quilvane program: reads its command line, builds the run's core (Session)
// and shows the main window.
#include <QApplication>
#include <iostream>
#include <memory>
#include <system_error>

#include "app/frm_main.h"
#include "app/qt_app_environment.h"
#include "app/qt_user_interface.h"
#include "app/session.h"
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

// The shipped airport list: next to the program, else in the sources it was built from.
std::filesystem::path DefaultAirportList() {
  std::error_code ec;
  const std::filesystem::path besideProgram = ExecutablePath().parent_path() / "data" / "airports.txt";
  if (std::filesystem::exists(besideProgram, ec)) {
    return besideProgram;
  }
  return PathFromUtf8(QUILVANE_SOURCE_DATA_DIR) / "airports.txt";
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
  config.applicationFolder = options.folder.empty() ? DefaultApplicationFolder() : options.folder;
  std::error_code ec;
  std::filesystem::create_directories(config.applicationFolder, ec);
  if (!std::filesystem::is_directory(config.applicationFolder, ec)) {
    std::cerr << "quilvane: cannot use the folder " << Utf8FromPath(config.applicationFolder) << "\n";
    return 1;
  }
  config.locale = SystemFormatLocale();
  config.unattended = options.autoBaton;
  config.resumeAnswer = options.resume;
  config.defaultAirportList = DefaultAirportList();
  const std::filesystem::path executable = ExecutablePath();
  config.executableName = executable.empty() ? "Quilvane" : Utf8FromPath(executable.stem());
  // Until the settings store is wired, the program runs on these defaults.
  config.settings.RefreshTime = 1000;
  config.settings.ReduceNoFocus = 0;
  config.monitorSettings.RefreshTime = config.settings.RefreshTime;

  QtUserInterface ui;
  Session session(config, MakeTransport(), std::make_unique<SystemClock>(), ui);
  frmMain window(session);
  ui.SetParentWindow(&window);
  window.SetAutoBaton(options.autoBaton);
  window.SetExitAfterReport(options.exitAfterReport);
  window.show();
  window.activateWindow();
  return QApplication::exec();
}
