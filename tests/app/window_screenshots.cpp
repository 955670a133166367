// Writes pictures of the settings window and of a warning for the documentation:
//   app_window_screenshots OUTPUT_FOLDER
// It draws the real widgets with realistic values; run it offscreen or under Xvfb.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <filesystem>
#include <iostream>

#include "app/frm_settings.h"
#include "net/login_check.h"
#include "net/qt_http_client.h"
#include "settings/memory_secret_store.h"
#include "settings/memory_settings_store.h"
#include "settings/qt_warning_dialog.h"
#include "settings/settings_io.h"
#include "settings/warning_model.h"
#include "settings/warning_texts.h"
#include "support/fake_user_interface.h"

namespace {

using namespace quilvane;

// grab paints the widget into a pixmap, which is written as PNG. Each file's outcome is printed,
// and the result tells main whether to fail.
bool Save(QWidget& widget, const std::filesystem::path& file) {
  const bool saved = widget.grab().save(QString::fromStdString(file.string()), "PNG");
  std::cout << (saved ? "wrote " : "could not write ") << file.string() << "\n";
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is required; otherwise the program prints the usage and exits with 2.
  if (argc != 2) {
    std::cerr << "usage: app_window_screenshots OUTPUT_FOLDER\n";
    return 2;
  }
  // The application object must exist before any widget is created.
  QApplication app(argc, argv);
  const std::filesystem::path output = argv[1];

  MemorySettingsStore store;
  MemorySecretStore secrets(true);
  Settings settings;
  // The settings are loaded first, then a few are set so the picture shows realistic values.
  LoadSettings(settings, store, secrets);
  settings.Username = "pilot";
  settings.Password = "secret";
  settings.TrackingOn = 1;
  settings.KeepOnTop = 1;
  QtHttpClient http;
  testing::FakeUserInterface ui;
  AirportDatabase airports(std::filesystem::temp_directory_path());
  const FormatLocale locale = DefaultFormatLocale();
  frmSettings window(SettingsWindowLinks{settings, secrets, nullptr, LoginTesterOver(http), ui, airports,
                                         [] {
                                           return CycleMeasure{2.1, 60};
                                         },
                                         locale});
  window.Open();
  // Firing the timeout once fills the cycle label before the grab, and processing events lets the
  // window paint.
  QMetaObject::invokeMethod(&window.CycleTimer(), "timeout");
  QApplication::processEvents();
  bool ok = Save(window, output / "settings-window.png");

  WarningModel model;
  model.Open(WarningTitle(kWarnRealism), WarningText(kWarnRealism, "", ""));
  // This timer is queued before Run and fires inside the dialog's modal loop. It grabs the dialog,
  // then accepts it so Run returns.
  QTimer::singleShot(100, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      ok = false;
      return;
    }
    // ANDing with the earlier result keeps a failure from the settings picture.
    ok = Save(*dialog, output / "warning.png") && ok;
    dialog->accept();
  });
  QtWarningDialog dialog;
  dialog.Run(model);
  // The program exits with 0 only when both pictures were written.
  return ok ? 0 : 1;
}
