#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "monitor/event_log.h"
#include "monitor/monitor_ports.h"
#include "util/user_interface.h"

namespace quilvane {

// The modal moments of an unattended run (--auto-baton): every message, question
// and input box is written to the system log and answered with its default at once
// instead of waiting for a person. Beeps, the busy pointer and pending events go to
// the real interface; the flight log is named in the log instead of being opened.
class AutoAnswerUserInterface final : public UserInterfaceRelay {
 public:
  // Logs to `log` and passes the rest to `inner`; both outlive this.
  AutoAnswerUserInterface(UserInterface& inner, EventLog& log) : UserInterfaceRelay(inner), m_log(log) {}

  void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon) override;
  bool AskYesNo(const std::string& text, const std::string& title, MessageIcon icon,
                DefaultButton defaultButton) override;
  std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultAnswer) override;
  void OpenWithViewer(const std::filesystem::path& file) override;

 private:
  EventLog& m_log;
};

// Warning dialogs that nobody waits for: each warning is written to the system log
// and closed with its default at once (an unattended run, or a run before the
// dialogs are plugged in).
class AutoAnswerWarnings final : public WarningPresenter {
 public:
  // Logs to `log` (which outlives this), each line starting with `prefix`.
  explicit AutoAnswerWarnings(EventLog& log, std::string prefix = "Unattended: ")
      : m_log(log), m_prefix(std::move(prefix)) {}

  void ShowWarning(int kind) override;

 private:
  EventLog& m_log;
  std::string m_prefix;
};

}  // namespace quilvane
