#pragma once

#include <filesystem>
#include <memory>

#include "records/summary_drawing.h"
#include "session/session.h"

namespace quilvane {

class frmImage;
class frmMain;
class frmSettings;

// The program's other windows, made the first time they are wanted and kept for the
// run: the settings window (not modal) and "Image output". Owned by main() beside the
// main window, so each opens again where and as it was.
class ProgramWindows {
 public:
  ProgramWindows(Session& session, frmMain& mainWindow);
  ~ProgramWindows();

  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  // Opens (or brings forward) the settings window.
  void ShowSettingsWindow();

  // Shows a leg's summary image in "Image output": the canvas as composed, saved as `jpeg`.
  void ShowImageWindow(const SummaryDrawing& drawing, const std::filesystem::path& jpeg);

 private:
  Session& m_session;
  frmMain& m_mainWindow;
  std::unique_ptr<frmSettings> m_settings;
  std::unique_ptr<frmImage> m_image;
};

}  // namespace quilvane
