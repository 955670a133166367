// The settings window's tools: the two airport list imports and the login test.
#include <utility>

#include "settings/settings_form_model.h"
#include "settings/settings_form_texts.h"
#include "util/paths.h"

namespace quilvane {
namespace {

// Clears the busy state and the busy pointer however the tool ends.
class BusyScope {
 public:
  BusyScope(bool& busy, UserInterface& ui) : m_busy(busy), m_ui(ui) {
    m_busy = true;
    m_ui.SetBusyCursor(true);
  }
  ~BusyScope() {
    m_ui.SetBusyCursor(false);
    m_busy = false;
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& m_busy;
  UserInterface& m_ui;
};

std::string ProgressText(const AirportImportProgress& progress) {
  return "Importing airports: " + std::to_string(progress.airportsRead) + " read from " +
         std::to_string(progress.linesRead) + " lines ...";
}

}  // namespace

void SettingsFormModel::ImportAirports(AirportListFormat format, AirportDatabase& airports, UserInterface& ui,
                                       const std::function<void()>& repaint) {
  namespace texts = settings_form_texts;
  if (m_busy) {
    return;
  }
  const char* defaultFile =
      format == AirportListFormat::FsHost ? texts::kFormat1DefaultFile : texts::kFormat2DefaultFile;
  const std::string answer =
      ui.InputBox(texts::kImportPrompt, kApplicationTitle, Utf8FromPath(airports.DataFolder() / defaultFile));
  if (answer.empty()) {
    return;
  }
  const auto changed = [&repaint] {
    if (repaint) {
      repaint();
    }
  };

  BusyScope busy(m_busy, ui);
  m_importText = ProgressText({});
  changed();
  // For this import the database lets events through this window's interface, and the
  // progress line follows at each of those moments; its own hooks come back afterwards.
  const AirportDatabaseHooks ownHooks = airports.Hooks();
  airports.SetHooks(AirportDatabaseHooks{
      [&] {
        m_importText = ProgressText(airports.ImportProgress());
        changed();
        ui.ProcessPendingEvents();
      },
      [&ui](const std::string& text) { ui.ShowMessage(text, kApplicationTitle, MessageIcon::None); }});
  const std::filesystem::path path = PathFromUtf8(answer);
  const AirportImportResult result = format == AirportListFormat::FsHost ? airports.FSHost_Load_Airport_Text(path)
                                                                         : airports.TTools_Load_Airport_Text(path);
  airports.SetHooks(ownHooks);
  if (result.status == AirportImportStatus::Busy) {
    m_importText.clear();
    changed();
    return;
  }

  // The finishing step.
  if (airports.Count() == 0) {
    m_importText.clear();
    changed();
    ui.ShowMessage(texts::kNoAirportsFound, kApplicationTitle, MessageIcon::None);
    return;
  }
  const int count = airports.Count();
  if (airports.SaveAirportDatabase()) {
    m_importText = std::to_string(count) + " airports imported.";
    changed();
  } else {
    // The table is in use for this run, but the next start would not find it.
    m_importText = std::to_string(count) + " airports imported, not saved.";
    changed();
    ui.ShowMessage("The airports could not be saved to " + Utf8FromPath(airports.DatabaseFile()) + ".",
                   kApplicationTitle, MessageIcon::Exclamation);
  }
}

void SettingsFormModel::cmdTestLogin_Click(const LoginTester& testLogin, UserInterface& ui) {
  if (m_busy) {
    return;
  }
  BusyScope busy(m_busy, ui);
  if (testLogin) {
    testLogin(m_server, m_username, m_password, ui);
  }
}

}  // namespace quilvane
