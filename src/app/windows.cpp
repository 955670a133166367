#include "app/windows.h"

#include <QWidget>

namespace quilvane {

void ShowSettingsWindow(Session& /*session*/, QWidget& /*mainWindow*/) {
  // The settings window (frmSettings) opens here once it is part of the program.
}

void ShowImageWindow(Session& /*session*/, const SummaryDrawing& /*drawing*/, const std::filesystem::path& /*jpeg*/) {
  // The "Image output" window (frmImage) shows the image here once it is part of the program.
}

}  // namespace quilvane
