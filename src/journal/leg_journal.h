#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "journal/leg_journal_format.h"
#include "monitor/event_log.h"
#include "monitor/monitor.h"
#include "monitor/monitor_ports.h"
#include "util/clock.h"
#include "util/format_locale.h"
#include "util/user_interface.h"

namespace quilvane {

// The aircraft loaded when the program starts, to compare with the journal's.
struct LoadedAircraft {
  std::string title;         // the aircraft's title
  std::int16_t counter = 0;  // its counter
};

// Keeps DATA/leg-journal: while a leg is in Ready, EnRoute or Landed, the
// monitor's state is written as a snapshot (to a temporary file that then replaces
// the journal, so a crash leaves the old or the new journal, never half of one) at
// every change of state, every error and every few minutes, flushed to the disk
// when it records an event; in the cycles between, only what moves (sums, maxima,
// the last sample) is appended to DATA/leg-journal.delta as one small record. When a leg ends, the journal holds the
// finished leg until both of its reports are complete on disk, and only then
// goes. At start-up it writes the reports of a finished leg left behind and
// offers an unfinished leg to the pilot.
class LegJournal final : public LegObserver {
 public:
  // The journal's file name inside DATA.
  static constexpr const char* kFileName = "leg-journal";

  // Keeps the journal at `file`; stamps with `clock`, logs the resume through `log`
  // and asks through `ui` (all outlive it).
  LegJournal(std::filesystem::path file, const Clock& clock, EventLog& log, UserInterface& ui,
             const FormatLocale& locale);
  ~LegJournal() override;

  LegJournal(const LegJournal&) = delete;
  LegJournal& operator=(const LegJournal&) = delete;

  // Writes the leg's state when it changed, or removes the journal when no leg is
  // under way and no finished leg waits for its reports.
  void AfterFullCycle(const Monitor& monitor) override;

  // Keeps a finished leg from the moment its reports start until both are written.
  void OnLegEvent(const Monitor& monitor, LegEvent event) override;

  // At start-up, before the first cycle: when the journal holds an unfinished
  // leg, asks the pilot whether to resume it. Yes gives the leg back to `monitor`
  // and logs the gap; No moves the journal aside under a time-stamped name.
  // `loaded` (when known) is compared with the journal's aircraft. True when resumed.
  // A finished leg in the journal is kept for FinishLeftReport.
  bool OfferResume(Monitor& monitor, const std::optional<LoadedAircraft>& loaded);

  // After OfferResume: writes the reports of the finished legs that the journal held
  // (the program stopped before they were complete). No question: they were flown.
  // True when there was one.
  bool FinishLeftReport(Monitor& monitor);

  // The unfinished leg in the journal, if it holds one that can be taken up.
  std::optional<LegJournalContent> ReadJournal() const;

  // The question OfferResume asks for `content`.
  std::string ResumeQuestion(const LegJournalContent& content, const std::optional<LoadedAircraft>& loaded) const;

  // The line the last resume wrote to the error log ("" before one).
  const std::string& ResumeLine() const { return m_resumeLine; }

  // Where the journal is kept.
  const std::filesystem::path& File() const { return m_file; }

 private:
  void WriteState(const Monitor& monitor, bool durable, bool mayUseSpare = false);
  bool AppendDelta(const MonitorResumeState& state, DayCount now);
  void StartDeltas();
  void CloseDeltas();
  std::filesystem::path DeltaFile() const;
  bool Write(const LegJournalContent& content, bool durable, bool mayUseSpare);
  void Remove();
  std::filesystem::path AsideName(const std::string& what) const;

  std::filesystem::path m_file;
  const Clock& m_clock;
  EventLog& m_log;
  UserInterface& m_ui;
  const FormatLocale& m_locale;
  std::optional<MonitorResumeState> m_written;  // what the journal holds now
  DayCount m_writtenAt = 0;                     // when it was written
  std::vector<FinishedLeg> m_pending;           // finished legs whose reports are not all on disk
  std::vector<FinishedLeg> m_leftReports;       // such legs found at start-up
  bool m_mayExist = true;                       // a journal file may be on disk (not removed since it was last written)
  bool m_writeFailed = false;                   // the last write failed (logged once)
  bool m_spareReady = false;                    // room is reserved beside the journal for a full disk
  std::FILE* m_deltas = nullptr;                // the cycle records behind the snapshot, open for appending
  std::uint32_t m_generation = 0;               // the snapshot on disk
  std::uint32_t m_sequence = 0;                 // records appended behind it
  DayCount m_snapshotAt = 0;                    // when it was written
  std::string m_resumeLine;
  mutable std::string m_readProblem;  // why the last read refused the journal
};

// The part of the resume line that tells of another aircraft; "" when it is the same one.
std::string AircraftMismatchText(const LegJournalContent& content, const std::optional<LoadedAircraft>& loaded);

}  // namespace quilvane
