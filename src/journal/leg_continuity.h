#pragma once

#include <optional>
#include <string>

#include "journal/leg_journal.h"
#include "journal/leg_recorder.h"
#include "monitor/event_log.h"
#include "monitor/monitor.h"
#include "records/app_folders.h"
#include "simlink/fsuipc_client.h"
#include "simlink/sim_readers.h"
#include "util/clock.h"
#include "util/format_locale.h"
#include "util/user_interface.h"

namespace quilvane {

// A program's leg journal and leg recording, wired to its monitor and sample
// reader: one object for the front end to create and ask once at start-up.
class LegContinuity {
 public:
  // Follows `monitor` and `reader` from now on (every reference outlives this);
  // `answer` (when set) answers the resume question instead of the pilot.
  LegContinuity(Monitor& monitor, SimReader& reader, const FsuipcClient& client, const AppFolders& folders,
                const Clock& clock, EventLog& log, UserInterface& ui, const FormatLocale& locale,
                std::optional<bool> answer = std::nullopt);

  LegContinuity(const LegContinuity&) = delete;
  LegContinuity& operator=(const LegContinuity&) = delete;

  // Once, after the link was opened and before the first cycle: offers an
  // unfinished leg from the journal, then writes the reports of a finished leg the
  // journal kept. True when a leg was resumed.
  bool OfferResume();

  // The journal and the recorder.
  LegJournal& Journal() { return m_journal; }
  LegRecorder& Recorder() { return m_recorder; }

 private:
  // Answers the resume question by itself, as the command line said, and logs it.
  class FixedAnswer final : public UserInterfaceRelay {
   public:
    FixedAnswer(UserInterface& inner, EventLog& log, std::optional<bool> answer)
        : UserInterfaceRelay(inner), m_log(log), m_answer(answer) {}
    bool AskYesNo(const std::string& text, const std::string& title, MessageIcon icon, DefaultButton button) override;

   private:
    EventLog& m_log;
    std::optional<bool> m_answer;
  };

  Monitor& m_monitor;
  SimReader& m_reader;
  const FsuipcClient& m_client;
  FixedAnswer m_ui;
  LegJournal m_journal;
  LegRecorder m_recorder;
  bool m_offered = false;
};

}  // namespace quilvane
