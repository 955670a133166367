#include "app/windows.h"

#include "app/frm_image.h"
#include "app/frm_main.h"
#include "app/frm_settings.h"

namespace quilvane {

ProgramWindows::ProgramWindows(Session& session, frmMain& mainWindow) : m_session(session), m_mainWindow(mainWindow) {}

ProgramWindows::~ProgramWindows() = default;

void ProgramWindows::ShowSettingsWindow() {
  if (!m_settings) {
    Session& session = m_session;
    frmMain& mainWindow = m_mainWindow;
    m_settings = std::make_unique<frmSettings>(SettingsWindowLinks{
        session.CurrentSettings(), session.Secrets(),
        [&session, &mainWindow](const Settings& /*saved*/) {
          // The record was edited in place: store it, put it into effect, show it.
          session.SaveSettings();
          session.ApplySettings();
          mainWindow.Paint();
        },
        session.Http(), session.Ui(), session.Airports(),
        [&session] {
          return CycleMeasure{session.GetMonitor().CycleDurationSum(), session.GetMonitor().CycleCount()};
        },
        session.Locale()});
    // Closing the main window ends the program, whatever else is open.
    m_settings->setAttribute(Qt::WA_QuitOnClose, false);
  }
  m_settings->Open();
}

void ProgramWindows::ShowImageWindow(const SummaryDrawing& /*drawing*/, const std::filesystem::path& jpeg) {
  if (!m_image) {
    m_image = std::make_unique<frmImage>(m_session.Store());
    m_image->setAttribute(Qt::WA_QuitOnClose, false);
  }
  // The JPEG is what the pilot posts, so the window shows that file rather than the drawing.
  m_image->ShowImage(jpeg);
}

}  // namespace quilvane
