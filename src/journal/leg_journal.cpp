#include "journal/leg_journal.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>
#include <utility>

#include "util/date_time.h"

namespace quilvane {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return {};
  }
  std::string bytes;
  char buffer[4096];
  // Stops a little past what a journal may hold: the decoder refuses it anyway.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > 128 * 1024) {
      break;
    }
  }
  return bytes;
}

}  // namespace

std::string AircraftMismatchText(const LegJournalContent& content, const std::optional<LoadedAircraft>& loaded) {
  if (!loaded || (loaded->title == content.aircraftTitle && loaded->counter == content.aircraftCounter)) {
    return {};
  }
  return "aircraft was " + content.aircraftTitle + " / Counter " + std::to_string(content.aircraftCounter) + ", now " +
         loaded->title + " / Counter " + std::to_string(loaded->counter);
}

LegJournal::LegJournal(std::filesystem::path file, const Clock& clock, EventLog& log, UserInterface& ui,
                       const FormatLocale& locale)
    : m_file(std::move(file)), m_clock(clock), m_log(log), m_ui(ui), m_locale(locale) {}

void LegJournal::AfterFullCycle(const Monitor& monitor) {
  if (!LegUnderWay(monitor.LegState())) {
    // Between legs: once removed, the file is not looked for again every cycle.
    if (m_mayExist) {
      Remove();
    }
    return;
  }
  MonitorResumeState state = monitor.SaveResumeState();
  if (m_written && *m_written == state) {
    return;
  }
  LegJournalContent content;
  content.state = std::move(state);
  content.writtenAt = m_clock.LocalNow();
  content.aircraftTitle = monitor.Sample().AircraftTitle;
  content.aircraftCounter = monitor.Sample().AircraftCounter;
  m_mayExist = true;
  if (Write(content)) {
    m_written = std::move(content.state);
  }
}

void LegJournal::OnLegEvent(const Monitor& /*monitor*/, LegEvent event) {
  if (event == LegEvent::Reporting) {
    Remove();
  }
}

bool LegJournal::Write(const LegJournalContent& content) {
  std::error_code ec;
  std::filesystem::create_directories(m_file.parent_path(), ec);
  std::filesystem::path temporary = m_file;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << EncodeLegJournal(content);
    out.flush();
    if (!out) {
      return false;
    }
  }
  std::filesystem::rename(temporary, m_file, ec);
  if (ec) {
    // Where a rename cannot replace a file, the old journal goes first.
    std::filesystem::remove(m_file, ec);
    std::filesystem::rename(temporary, m_file, ec);
  }
  return !ec;
}

void LegJournal::Remove() {
  m_written.reset();
  m_mayExist = false;
  std::error_code ec;
  std::filesystem::remove(m_file, ec);
}

std::optional<LegJournalContent> LegJournal::ReadJournal() const {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(m_file, ec)) {
    return std::nullopt;
  }
  LegJournalContent content;
  if (!DecodeLegJournal(ReadAll(m_file), content)) {
    return std::nullopt;
  }
  return content;
}

std::filesystem::path LegJournal::AsideName(const std::string& what) const {
  // A file name: the fixed pattern, whatever the user's separators are.
  std::filesystem::path aside = m_file;
  aside += "-" + what + FormatDateTime(m_clock.LocalNow(), "yyyy-MM-dd--HH-mm-ss", FormatLocale{});
  return aside;
}

std::string LegJournal::ResumeQuestion(const LegJournalContent& content,
                                       const std::optional<LoadedAircraft>& loaded) const {
  const LegRecord& leg = content.state.leg;
  std::string text = "Quilvane was stopped during a leg.\n\nLeg started: " +
                     FormatDateTime(leg.BatonGotUtc, "dd/MM/yyyy HH:mm:ss", m_locale) + " UTC\n";
  text += content.state.legState == Ready ? "Take-off: not yet taken off\n" : "Take-off from: " + leg.TO_Airport + "\n";
  const std::string mismatch = AircraftMismatchText(content, loaded);
  if (!mismatch.empty()) {
    text += "Another aircraft is loaded (" + mismatch + ")\n";
  }
  return text + "\nResume this leg?";
}

bool LegJournal::OfferResume(Monitor& monitor, const std::optional<LoadedAircraft>& loaded) {
  std::error_code ec;
  if (!std::filesystem::exists(m_file, ec)) {
    return false;
  }
  const std::optional<LegJournalContent> content = ReadJournal();
  if (!content) {
    // Damaged or foreign: never offered, but kept for whoever wants to look at it.
    std::filesystem::rename(m_file, AsideName("unreadable-"), ec);
    return false;
  }
  if (!m_ui.AskYesNo(ResumeQuestion(*content, loaded), kApplicationTitle, MessageIcon::Question, DefaultButton::Yes)) {
    std::filesystem::rename(m_file, AsideName(""), ec);
    return false;
  }
  monitor.RestoreResumeState(content->state);
  m_written = content->state;
  const double gap = std::max(0.0, m_clock.LocalNow() - content->writtenAt);
  std::string line = "Leg resumed after " + FormatDateTime(gap, "HH:mm:ss", m_locale) + " without monitoring";
  const std::string mismatch = AircraftMismatchText(*content, loaded);
  if (!mismatch.empty()) {
    line += " (" + mismatch + ")";
  }
  // The error log goes into the flight log, so the gap is there for the organisers
  // to judge; it counts as no error.
  m_log.WriteErrorLog(line);
  m_resumeLine = line;
  return true;
}

}  // namespace quilvane
