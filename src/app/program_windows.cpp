#include "app/program_windows.h"

#include "app/frm_image.h"
#include "app/frm_main.h"
#include "app/frm_settings.h"

namespace quilvane {

ProgramWindows::ProgramWindows(Session& session, frmMain& mainWindow) : m_session(session), m_mainWindow(mainWindow) {}

ProgramWindows::~ProgramWindows() = default;

void ProgramWindows::ShowSettingsWindow() {
  if (!m_settings) {
    m_settings = std::make_unique<frmSettings>(m_session.SettingsLinks([this] { m_mainWindow.Paint(); }));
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
