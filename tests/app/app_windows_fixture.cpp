/*
 * Supports the Qt settings-window tests with a single lasting application object, fresh temporary
 * folders, and a fixture that stores settings, loads them and opens the real settings window over
 * them. The window's save callback counts saves, stores the edited settings and applies them to
 * the fixture's view, monitor settings and stacking recorder, so after a click a test can check
 * all three. The lookup helpers find controls by their object names.
 */
#include "app_windows_fixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <atomic>

#include "net/login_check.h"
#include "settings/settings_defaults.h"

namespace quilvane::testing {

QApplication& WindowsTestApplication() {
  static int argc = 1;
  static char name[] = "test_app_windows_qt";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's input devices must not be torn down by the exit handlers.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

std::filesystem::path FreshFolder(const std::string& name) {
  // The process id and the counter keep folders apart across tests and across test programs
  // running at once: the third call for "settings" in process 4123 gives
  // quilvane_windows_4123_2_settings.
  static std::atomic<int> counter{0};
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("quilvane_windows_" + std::to_string(QCoreApplication::applicationPid()) + "_" +
                                        std::to_string(counter++) + "_" + name);
  std::error_code ec;
  // Any folder left with the same name is removed first; errors are ignored.
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  return folder;
}

SettingsWindowFixture::SettingsWindowFixture() : m_folder(FreshFolder("settings")), m_airports(m_folder) {
  m_airports.SeedRandom(7);
  // As the program's owner wires it: events go through the interface, open failures to a box.
  m_airports.SetHooks(AirportDatabaseHooks{
      [this] { m_ui.ProcessPendingEvents(); },
      [this](const std::string& text) { m_ui.ShowMessage(text, kApplicationTitle, MessageIcon::None); }});
}

SettingsWindowFixture::~SettingsWindowFixture() {
  // The window goes first, before the folder is removed and before the members it refers to are
  // destroyed.
  m_window.reset();
  std::error_code ec;
  std::filesystem::remove_all(m_folder, ec);
}

Settings SettingsWindowFixture::Defaults() {
  Settings s;
  // Loading from empty stores fills in every default value.
  MemorySettingsStore empty;
  MemorySecretStore noSecrets;
  LoadSettings(s, empty, noSecrets);
  s.ServerURL = "https://tracking.example/trackhub/frmLogin.aspx";
  s.Username = "pilot";
  s.Password = "secret";
  return s;
}

void SettingsWindowFixture::OpenWith(const Settings& stored) {
  // A round trip through the stores, so the window starts from settings as they would be read
  // back.
  SaveSettings(stored, m_store, m_secrets);
  LoadSettings(m_settings, m_store, m_secrets);
  m_window = std::make_unique<frmSettings>(SettingsWindowLinks{
      m_settings,
      m_secrets,
      [this](const Settings& edited) {
        ++m_saves;
        SaveSettings(edited, m_store, m_secrets);
        ApplySettings(edited, m_view, m_monitorSettings, m_stacking);
      },
      LoginTesterOver(m_http),
      m_ui,
      m_airports,
      [this] { return m_cycle; },
      m_locale,
  });
  m_window->Open();
}

void SettingsWindowFixture::Click(const char* name) {
  auto* button = Find<QPushButton>(name);
  ASSERT_NE(button, nullptr);
  // A disabled button fails the test instead of taking a click that would do nothing.
  ASSERT_TRUE(button->isEnabled()) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

std::string SettingsWindowFixture::LabelText(const char* name) {
  auto* label = Find<QLabel>(name);
  // A missing label gives empty text, after Find has already recorded the failure.
  return label != nullptr ? label->text().toStdString() : std::string();
}

}  // namespace quilvane::testing
