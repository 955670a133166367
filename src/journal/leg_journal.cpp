#include "journal/leg_journal.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "journal/leg_journal_delta.h"
#include "util/atomic_file.h"
#include "util/date_time.h"
#include "util/paths.h"
#include "util/regular_file.h"
#include "util/reserved_file.h"

namespace quilvane {
namespace {

// More cycle records than this are never written between two snapshots.
constexpr std::size_t kMaxDeltaBytes = 4096 * kLegJournalDeltaSize;

// A journal file's bytes: a regular file only (a pipe put in its place would hold the
// start-up), and never more than a journal can hold; "" otherwise (the decoder refuses it).
std::string ReadAll(const std::filesystem::path& file, std::size_t cap = 128 * 1024) {
  FileRead read = ReadRegularFile(file, cap);
  return read.status == FileReadStatus::Read ? std::move(read.bytes) : std::string();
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

LegJournal::~LegJournal() {
  CloseDeltas();
}

namespace {

// Room kept beside the journal while a leg is under way, for the one write that must
// succeed on a full disk; far more than a journal with its pending reports takes.
constexpr std::uintmax_t kSpareBytes = 128 * 1024;
constexpr const char* kSpareSuffix = ".spare";

// The cycle records are folded into a new snapshot at least this often (days), which
// keeps the file behind it short (some 300 records of 148 bytes).
constexpr double kCompactDays = 300.0 / 86400.0;

bool SameLeg(const FinishedLeg& a, const FinishedLeg& b) {
  return a.leg.BatonGotUtc == b.leg.BatonGotUtc;
}

// Whether `monitor` is reporting the very leg its state still shows (a crash inside a
// cycle: the cycle moves to Waiting only at its end). That leg is over.
bool EndingLiveLeg(const Monitor& monitor) {
  if (!LegUnderWay(monitor.LegState())) {
    return false;
  }
  const auto live = [&monitor](const FinishedLeg& leg) { return leg.leg.BatonGotUtc == monitor.Leg().BatonGotUtc; };
  const FinishedLeg* reporting = monitor.ReportInProgress();
  return (reporting != nullptr && live(*reporting)) ||
         std::any_of(monitor.QueuedReports().begin(), monitor.QueuedReports().end(), live);
}

}  // namespace

void LegJournal::AfterFullCycle(const Monitor& monitor) {
  if (!LegUnderWay(monitor.LegState()) || EndingLiveLeg(monitor)) {
    // Between legs: once removed, the file is not looked for again every cycle. A
    // finished leg waiting for its reports keeps it.
    if (m_pending.empty() && m_mayExist) {
      Remove();
    }
    return;
  }
  const MonitorResumeState state = monitor.SaveResumeState();
  const DayCount now = m_clock.LocalNow();
  // Only the sums, the maxima and the last sample moved: one record behind the snapshot.
  if (m_written && m_deltas != nullptr && now - m_snapshotAt < kCompactDays && DiffersOnlyByDelta(state, *m_written) &&
      AppendDelta(state, now)) {
    return;
  }
  // A new state, a counted error or an opened one must survive a power cut; the sums
  // of the cycles between may be lost.
  const bool durable = !m_written || m_written->legState != state.legState ||
                       m_written->leg.ER_ErrorCount != state.leg.ER_ErrorCount ||
                       m_written->conditions != state.conditions;
  WriteState(monitor, durable);
}

bool LegJournal::AppendDelta(const MonitorResumeState& state, DayCount now) {
  const LegJournalDelta delta = DeltaOf(state, now, m_generation, m_sequence);
  const auto record = EncodeDelta(delta);
  if (std::fwrite(record.data(), 1, record.size(), m_deltas) != record.size() || std::fflush(m_deltas) != 0) {
    // Whatever reached the file before is still sound; the next snapshot starts afresh.
    CloseDeltas();
    return false;
  }
  ++m_sequence;
  ApplyDelta(delta, *m_written);
  m_writtenAt = now;
  return true;
}

std::filesystem::path LegJournal::DeltaFile() const {
  std::filesystem::path deltas = m_file;
  deltas += ".delta";
  return deltas;
}

void LegJournal::StartDeltas() {
  CloseDeltas();
#ifdef _WIN32
  m_deltas = _wfopen(DeltaFile().c_str(), L"wb");
#else
  m_deltas = std::fopen(DeltaFile().c_str(), "wb");
#endif
  m_sequence = 0;
}

void LegJournal::CloseDeltas() {
  if (m_deltas != nullptr) {
    std::fclose(m_deltas);
    m_deltas = nullptr;
  }
}

void LegJournal::OnLegEvent(const Monitor& monitor, LegEvent event) {
  if (event == LegEvent::ReportQueued && !monitor.QueuedReports().empty()) {
    const FinishedLeg& ended = monitor.QueuedReports().back();
    if (std::none_of(m_pending.begin(), m_pending.end(), [&](const FinishedLeg& leg) { return SameLeg(leg, ended); })) {
      m_pending.push_back(ended);
    }
    // The one write that may take the room kept aside: the end of a leg.
    WriteState(monitor, true, true);
  } else if (event == LegEvent::Reported && monitor.ReportInProgress() != nullptr) {
    const FinishedLeg& reported = *monitor.ReportInProgress();
    std::erase_if(m_pending, [&](const FinishedLeg& leg) { return SameLeg(leg, reported); });
    if (m_pending.empty() && (!LegUnderWay(monitor.LegState()) || EndingLiveLeg(monitor))) {
      Remove();
    } else {
      WriteState(monitor, true);
    }
  }
}

void LegJournal::WriteState(const Monitor& monitor, bool durable, bool mayUseSpare) {
  LegJournalContent content;
  content.state = monitor.SaveResumeState();
  if (EndingLiveLeg(monitor)) {
    content.state.legState = Waiting;  // never offered again: it is being reported
  }
  content.writtenAt = m_clock.LocalNow();
  content.aircraftTitle = monitor.Sample().AircraftTitle;
  content.aircraftCounter = monitor.Sample().AircraftCounter;
  content.pendingReports = m_pending;
  content.generation = m_generation + 1;
  m_mayExist = true;
  if (Write(content, durable, mayUseSpare)) {
    m_written = std::move(content.state);
    m_writtenAt = content.writtenAt;
    m_snapshotAt = content.writtenAt;
    m_generation = content.generation;
    // The records behind the old snapshot are in this one; the next ones follow it.
    StartDeltas();
  }
}

bool LegJournal::Write(const LegJournalContent& content, bool durable, bool mayUseSpare) {
  std::error_code ec;
  std::filesystem::create_directories(m_file.parent_path(), ec);
  std::string problem;
  const std::string bytes = EncodeLegJournal(content);
  std::filesystem::path spare = m_file;
  spare += kSpareSuffix;
  // A full disk must not cost the leg its end: the room kept aside takes the journal then.
  const bool written = WriteFileAtomically(m_file, bytes, problem, durable) ||
                       (mayUseSpare && WriteIntoReservedFile(spare, m_file, bytes, problem));
  if (written && !m_spareReady) {
    m_spareReady = ReserveFile(spare, kSpareBytes);
  } else if (!written) {
    m_spareReady = std::filesystem::exists(spare, ec);
  }
  if (!written && !m_writeFailed) {
    // Once, not every second; the journal before stays as it was.
    m_log.WriteSystemLog("Leg journal not written: " + Utf8FromPath(m_file) + ": " + problem);
  }
  m_writeFailed = !written;
  return written;
}

void LegJournal::Remove() {
  CloseDeltas();
  std::error_code ignored;
  std::filesystem::remove(DeltaFile(), ignored);
  m_written.reset();
  m_writtenAt = 0;
  m_mayExist = false;
  std::error_code ec;
  std::filesystem::remove(m_file, ec);
  std::filesystem::path spare = m_file;
  spare += kSpareSuffix;
  std::filesystem::remove(spare, ec);
  m_spareReady = false;
}

std::optional<LegJournalContent> LegJournal::ReadJournal() const {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(m_file, ec)) {
    return std::nullopt;
  }
  LegJournalContent content;
  if (!DecodeLegJournal(ReadAll(m_file), content, &m_readProblem)) {
    return std::nullopt;
  }
  // The cycles after the snapshot, as far as they were written whole.
  ApplyDeltaRecords(ReadAll(DeltaFile(), kMaxDeltaBytes), content);
  m_readProblem = LegJournalValueProblem(content);
  if (!m_readProblem.empty()) {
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
    // Damaged, foreign or with values no leg has: never offered, but kept for whoever
    // wants to look at it.
    m_log.WriteSystemLog("Leg journal not taken up: " + m_readProblem);
    std::filesystem::rename(m_file, AsideName("unreadable-"), ec);
    std::filesystem::remove(DeltaFile(), ec);
    return false;
  }
  m_leftReports = content->pendingReports;
  if (!LegUnderWay(content->state.legState)) {
    return false;  // only reports to finish
  }
  if (!m_ui.AskYesNo(ResumeQuestion(*content, loaded), kApplicationTitle, MessageIcon::Question, DefaultButton::Yes)) {
    std::filesystem::rename(m_file, AsideName(""), ec);
    std::filesystem::remove(DeltaFile(), ec);
    return false;
  }
  monitor.RestoreResumeState(content->state);
  m_written = content->state;
  m_writtenAt = content->writtenAt;
  m_generation = content->generation;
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

bool LegJournal::FinishLeftReport(Monitor& monitor) {
  if (m_leftReports.empty()) {
    return false;
  }
  std::vector<FinishedLeg> left = std::move(m_leftReports);
  m_leftReports.clear();
  for (FinishedLeg& leg : left) {
    m_log.WriteSystemLog("Writing the report of the leg started " +
                         FormatDateTime(leg.leg.BatonGotUtc, "dd/MM/yyyy HH:mm:ss", m_locale) +
                         " UTC, left unfinished when Quilvane stopped");
    monitor.ReportFinishedLeg(std::move(leg));
  }
  return true;
}

}  // namespace quilvane
