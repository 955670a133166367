#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "monitor/monitor_ports.h"
#include "util/user_interface.h"

namespace quilvane {

// The modal moments with a step before each: a message box, a question, an input box
// or a warning dialog holds the cycle that asked for it, so the main window is painted
// first and the pilot sees what the box is about. Everything else passes through.
class PaintedUserInterface final : public UserInterfaceRelay {
 public:
  // Passes on to `inner` (which outlives it).
  explicit PaintedUserInterface(UserInterface& inner) : UserInterfaceRelay(inner) {}

  // What runs before each modal moment (the main window's paint); empty: nothing.
  void SetBefore(std::function<void()> before) { m_before = std::move(before); }

  void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon) override;
  bool AskYesNo(const std::string& text, const std::string& title, MessageIcon icon,
                DefaultButton defaultButton) override;
  std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultAnswer) override;

  // Runs the step before a modal moment.
  void Before() const;

 private:
  std::function<void()> m_before;
};

// The warning dialogs, with the same step before each.
class PaintedWarnings final : public WarningPresenter {
 public:
  // Passes on to `inner`; the step is `ui`'s (both outlive it).
  PaintedWarnings(WarningPresenter& inner, const PaintedUserInterface& ui) : m_inner(inner), m_ui(ui) {}

  void ShowWarning(int kind) override;

 private:
  WarningPresenter& m_inner;
  const PaintedUserInterface& m_ui;
};

}  // namespace quilvane
