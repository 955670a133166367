#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/frm_settings.h"
#include "geo/airport_database.h"
#include "monitor/main_view.h"
#include "monitor/monitor_ports.h"
#include "net/qt_http_client.h"
#include "settings/memory_secret_store.h"
#include "settings/memory_settings_store.h"
#include "settings/settings_io.h"
#include "support/fake_user_interface.h"

namespace quilvane::testing {

// The one application object of this test program, made on first use.
QApplication& WindowsTestApplication();

// A fresh, empty folder under the system's temporary folder.
std::filesystem::path FreshFolder(const std::string& name);

// Records what ApplySettings asks of the main window's stacking.
class RecordingStacking final : public WindowStacking {
 public:
  void SetTopmost(bool topmost) override { topmostCalls.push_back(topmost); }
  std::vector<bool> topmostCalls;
};

// The real settings window, offscreen, over a settings record loaded from a memory store,
// a save handler that stores and applies as the program does, a scripted user interface
// and an airport database in a folder of its own.
class SettingsWindowFixture : public ::testing::Test {
 protected:
  SettingsWindowFixture();
  ~SettingsWindowFixture() override;

  // Stores `stored` as the user's settings, loads them into the record and opens the window.
  void OpenWith(const Settings& stored);

  // Finds a control of the settings window by its object name; fails the test when missing.
  template <typename T>
  T* Find(const QString& name) {
    T* widget = m_window->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  }

  // Clicks a button of the settings window as the pilot would.
  void Click(const char* name);

  // A label's text.
  std::string LabelText(const char* name);

  // Settings as a new install has them, with recognisable tracking values.
  static Settings Defaults();

  QApplication& m_app{WindowsTestApplication()};  // before any Qt object below
  std::filesystem::path m_folder;
  MemorySettingsStore m_store;
  MemorySecretStore m_secrets{true};
  Settings m_settings;
  MainView m_view;
  MonitorSettings m_monitorSettings;
  RecordingStacking m_stacking;
  int m_saves = 0;
  FakeUserInterface m_ui;
  AirportDatabase m_airports;
  QtHttpClient m_http{std::chrono::milliseconds(3000)};
  CycleMeasure m_cycle;
  FormatLocale m_locale;
  std::unique_ptr<frmSettings> m_window;
};

}  // namespace quilvane::testing
