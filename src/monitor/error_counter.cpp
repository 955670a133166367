/*
 * Keeps a table of en-route conditions, indexed like the en-route lamps, and turns lamp changes
 * into counted errors on the leg record. CountErrors runs each en-route cycle: it opens a
 * condition when its lamp turns red (the rate rule when the rate changes), counts it with
 * AddError, then closes conditions whose lamp is green. CountLandingErrors and OpenError open
 * single conditions outside that scan, and every entry goes through WriteErrorEntry's five log
 * lines.
 */
#include "monitor/error_counter.h"

#include "monitor/rule_checks.h"
#include "util/date_time.h"

namespace quilvane {
namespace {

// Conditions 0..8 follow the en-route lamps; the table has room for 11.
constexpr std::size_t kConditionTableSize = 11;
// Only conditions 0..8 are scanned; entries 9 and 10 are reset with the table but never opened
// here.
constexpr std::size_t kWatchedConditions = 9;
// The rate rule is opened by a change of the sample's rate against ReferenceRate, not by a red
// lamp.
constexpr std::size_t kRateCondition = 4;

}  // namespace

ErrorCounter::ErrorCounter(EventLog& log, const Clock& clock, const FormatLocale& locale)
    : m_log(log), m_clock(clock), m_locale(locale) {}

// Reads 0 (neither red nor green) past the lamps or at a gap such as en-route index 7, so that
// condition can neither open nor close through its lamp.
std::uint32_t ErrorCounter::LampColor(const MainView& view, std::size_t index) {
  if (index >= view.lblEState.size() || !view.lblEState[index].exists) {
    return 0;
  }
  return view.lblEState[index].color;
}

void ErrorCounter::ResetErrorCounter(const MainView& view) {
  m_conditions.assign(kConditionTableSize, ErrorCondition{});
  for (std::size_t i = 0; i < kWatchedConditions; ++i) {
    if (view.lblEState[i].exists) {
      m_conditions[i].Name = view.lblEState[i].caption;
    }
    if (i == kRateCondition) {
      m_conditions[i].ReferenceRate = 1.0;
    }
  }
}

void ErrorCounter::CountErrors(const MainView& view, const SimSample& sample, LegRecord& leg) {
  // A table that is empty before the first reset, or restored empty, is built from the view before
  // the scan indexes it.
  if (m_conditions.size() < 2) {
    ResetErrorCounter(view);
  }
  // Adds the timer difference since the previous sample; a previous timer of 0 (no earlier sample)
  // adds nothing.
  if (sample.Overspeed && sample.PrevPcTimer != 0) {
    leg.ER_OverspeedSecs += sample.PcTimer - sample.PrevPcTimer;
  }

  for (std::size_t i = 0; i < kWatchedConditions; ++i) {
    ErrorCondition& condition = m_conditions[i];
    if (i != kRateCondition) {
      if (condition.Active || LampColor(view, i) != kColorRed) {
        continue;
      }
    } else {
      // Every change of the rate, back to 1x included, is an error of its own.
      if (sample.SimRate == condition.ReferenceRate) {
        continue;
      }
      // Example: reference 1.0, rate 2.0 opens and counts an error; back at 1.0 the open one is
      // resolved and another is opened and counted, and with lamp 4 green the second loop resolves
      // it in the same cycle.
      if (condition.Active) {
        condition.EndTime = m_clock.LocalNow();
        WriteErrorEntry(static_cast<int>(i), EntryKind::Resolved, sample, "");
      }
      condition.ReferenceRate = sample.SimRate;
    }
    condition.StartTime = m_clock.LocalNow();
    condition.EndTime = 0;
    condition.Active = true;
    WriteErrorEntry(static_cast<int>(i), EntryKind::New, sample, "");
    AddError(leg);
  }

  for (std::size_t i = 0; i < kWatchedConditions; ++i) {
    ErrorCondition& condition = m_conditions[i];
    if (condition.Active && LampColor(view, i) == kColorGreen) {
      condition.Active = false;
      condition.EndTime = m_clock.LocalNow();
      WriteErrorEntry(static_cast<int>(i), EntryKind::Resolved, sample, "");
    }
  }
}

void ErrorCounter::CountLandingErrors(const MainView& view, const SimSample& sample, LegRecord& leg) {
  static constexpr int kReportedWhenFound[] = {0, 6};  // no jump, Refueled
  for (const int index : kReportedWhenFound) {
    if (LampColor(view, static_cast<std::size_t>(index)) == kColorRed) {
      OpenError(index, m_clock.LocalNow(), sample, leg);
    }
  }
}

void ErrorCounter::OpenError(int index, DayCount startTime, const SimSample& sample, LegRecord& leg) {
  // A short table is rebuilt from a default view, whose captions are the window's defaults, so an
  // open works before any scan.
  if (m_conditions.size() < kWatchedConditions) {
    ResetErrorCounter(MainView());
  }
  if (index < 0 || static_cast<std::size_t>(index) >= kWatchedConditions) {
    return;
  }
  ErrorCondition& condition = m_conditions[static_cast<std::size_t>(index)];
  if (condition.Active) {
    return;
  }
  // The rate rule's reference stays the rate flown now: the error closes as soon as
  // its lamp is green, like any other.
  condition.StartTime = startTime;
  condition.EndTime = 0;
  condition.Active = true;
  WriteErrorEntry(index, EntryKind::New, sample, "");
  AddError(leg);
}

void ErrorCounter::RaiseError(const std::string& text, const SimSample& sample) {
  WriteErrorEntry(0, EntryKind::New, sample, text);
}

void ErrorCounter::WriteErrorEntry(int index, EntryKind kind, const SimSample& sample, const std::string& text) {
  std::string head;
  if (!text.empty()) {
    head = "ERROR:          " + text;
  } else {
    const ErrorCondition fallback;
    // An index outside the table logs an empty name and zero times.
    const ErrorCondition& condition = index >= 0 && static_cast<std::size_t>(index) < m_conditions.size()
                                          ? m_conditions[static_cast<std::size_t>(index)]
                                          : fallback;
    if (kind == EntryKind::New) {
      head = "ERROR NEW:      [" + condition.Name + "]";
    } else {
      head = "ERROR RESOLVED: [" + condition.Name + "]" + " (Duration " +
             FormatDateTime(condition.EndTime - condition.StartTime, "HH:mm:ss", m_locale) + ")";
    }
  }
  m_log.WriteErrorLog(head);
  m_log.WriteErrorLog("      AT        " + PositionText(sample, m_locale));
  m_log.WriteErrorLog("      STATE     " + FlagsText(sample, m_locale));
  m_log.WriteErrorLog("      AIRCRAFT  " + sample.AircraftTitle + " / Counter " +
                      std::to_string(sample.AircraftCounter));
  m_log.WriteErrorLog(" ");
}

}  // namespace quilvane
