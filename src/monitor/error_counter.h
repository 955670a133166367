#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "monitor/event_log.h"
#include "monitor/leg_record.h"
#include "monitor/main_view.h"
#include "simlink/sim_sample.h"
#include "util/clock.h"
#include "util/format_locale.h"

namespace quilvane {

// One en-route rule as the error counter follows it.
struct ErrorCondition {
  std::string Name;          // the lamp's caption
  bool Active = false;       // an error on this rule is open
  DayCount StartTime = 0;    // local time the open error began
  DayCount EndTime = 0;      // local time it ended; 0 while open
  double ReferenceRate = 0;  // the rate rule only: the rate the next change is measured against

  // Field-by-field equality.
  bool operator==(const ErrorCondition&) const = default;
};

// Turns red en-route lamps into counted errors: opens an error when a lamp turns
// red, closes it when the lamp is green again, and writes the five-line entries
// to the error log and the system log.
class ErrorCounter {
 public:
  // Which kind of entry WriteErrorEntry writes.
  enum class EntryKind { Resolved, New };

  // Writes through `log`, time-stamps with `clock`, formats with `locale`.
  ErrorCounter(EventLog& log, const Clock& clock, const FormatLocale& locale);

  // Sets the table up anew from the en-route lamps' captions.
  void ResetErrorCounter(const MainView& view);

  // The per-cycle scan over the en-route lamps while en route.
  void CountErrors(const MainView& view, const SimSample& sample, LegRecord& leg);

  // In the cycle that lands: counts a jump or a refuelling that the sample read found
  // (their entries are in the error log already), as the en-route scan would have.
  void CountLandingErrors(const MainView& view, const SimSample& sample, LegRecord& leg);

  // Opens the error of condition `index` as begun at `startTime` and counts it, unless
  // it is open already: for rules broken while nobody watched (a restarted program).
  void OpenError(int index, DayCount startTime, const SimSample& sample, LegRecord& leg);

  // Writes a one-off entry with a free text; counts nothing.
  void RaiseError(const std::string& text, const SimSample& sample);

  // Writes one entry: a one-off one when `text` is not empty, else a new or resolved one for `index`.
  void WriteErrorEntry(int index, EntryKind kind, const SimSample& sample, const std::string& text);

  // The table as it stands (empty before the first reset).
  const std::vector<ErrorCondition>& Conditions() const { return m_conditions; }

  // Takes a saved table up again (a leg resumed after a restart).
  void RestoreConditions(std::vector<ErrorCondition> conditions) { m_conditions = std::move(conditions); }

 private:
  static std::uint32_t LampColor(const MainView& view, std::size_t index);

  EventLog& m_log;
  const Clock& m_clock;
  const FormatLocale& m_locale;
  std::vector<ErrorCondition> m_conditions;
};

}  // namespace quilvane
