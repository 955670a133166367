/*
 * Each modal override first runs the optional step and then passes the call to the relay's inner
 * interface. PaintedWarnings borrows that same step from its PaintedUserInterface, so warnings and
 * boxes are preceded by the same paint.
 */
#include "session/modal_moments.h"

#include "monitor/guarded.h"

namespace quilvane {

void PaintedUserInterface::Before() const {
  if (m_before) {
    Guarded(m_before);
  }
}

void PaintedUserInterface::ShowMessage(const std::string& text, const std::string& title, MessageIcon icon) {
  Before();
  UserInterfaceRelay::ShowMessage(text, title, icon);
}

bool PaintedUserInterface::AskYesNo(const std::string& text, const std::string& title, MessageIcon icon,
                                    DefaultButton defaultButton) {
  Before();
  return UserInterfaceRelay::AskYesNo(text, title, icon, defaultButton);
}

std::string PaintedUserInterface::InputBox(const std::string& prompt, const std::string& title,
                                           const std::string& defaultAnswer) {
  Before();
  return UserInterfaceRelay::InputBox(prompt, title, defaultAnswer);
}

void PaintedWarnings::ShowWarning(int kind) {
  // Before is public and const so this class can run it through its const reference.
  m_ui.Before();
  m_inner.ShowWarning(kind);
}

}  // namespace quilvane
