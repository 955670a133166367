/*
 * Builds the leg journal and the leg recorder around one monitor and one sample reader, and runs
 * the single resume offer at start-up. The constructor puts the recorder into the reader's hooks
 * and tap, then registers the journal and then the recorder as leg observers. The journal asks its
 * question through a relay that may hold a fixed answer from the command line. OfferResume reads
 * the loaded aircraft only while the link is open, lets the journal offer the leg, passes any
 * resume line to the recorder, and then has leftover reports written.
 */
#include "journal/leg_continuity.h"

#include "util/version.h"

namespace quilvane {

bool LegContinuity::FixedAnswer::AskYesNo(const std::string& text, const std::string& title, MessageIcon icon,
                                          DefaultButton button) {
  // With no fixed answer, the question goes on to the wrapped interface unchanged.
  if (!m_answer) {
    return UserInterfaceRelay::AskYesNo(text, title, icon, button);
  }
  m_log.WriteSystemLog(std::string("Resume question answered from the command line: ") + (*m_answer ? "yes" : "no"));
  return *m_answer;
}

// m_ui is declared before m_journal, so the relay exists before the journal keeps a reference to
// it; swapping those members would hand the journal an unbuilt object.
LegContinuity::LegContinuity(Monitor& monitor, SimReader& reader, const FsuipcClient& client, const AppFolders& folders,
                             const Clock& clock, EventLog& log, UserInterface& ui, const FormatLocale& locale,
                             std::optional<bool> answer)
    : m_monitor(monitor),
      m_reader(reader),
      m_client(client),
      m_ui(ui, log, answer),
      m_journal(folders.DataFolder() / LegJournal::kFileName, clock, log, m_ui, locale),
      m_recorder(monitor, folders, clock, client, locale, VersionText(false, locale), [this](const std::string& text) {
        m_ui.ShowMessage(text, kApplicationTitle, MessageIcon::Critical);
      }) {
  m_recorder.WrapHooks(reader.Hooks());
  reader.SetTap(&m_recorder);
  monitor.AddLegObserver(&m_journal);
  monitor.AddLegObserver(&m_recorder);
}

bool LegContinuity::OfferResume() {
  // A second call returns false without asking again or writing leftover reports twice.
  if (m_offered) {
    return false;
  }
  m_offered = true;
  std::optional<LoadedAircraft> loaded;
  if (m_client.IsOpen()) {
    loaded = LoadedAircraft{m_reader.ReadAircraftTitle(), m_reader.ReadAircraftCounter()};
  }
  const bool resumed = m_journal.OfferResume(m_monitor, loaded);
  if (resumed) {
    m_recorder.NoteResumed(m_journal.ResumeLine());
  }
  // A leg that ended while its reports were being written (the program was killed,
  // the disk was full) gets them now.
  m_journal.FinishLeftReport(m_monitor);
  return resumed;
}

}  // namespace quilvane
