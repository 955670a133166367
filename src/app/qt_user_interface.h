#pragma once

#include <QPointer>
#include <QWidget>

#include "util/user_interface.h"

namespace quilvane {

// The modal moments with Qt: message boxes with their icons and buttons, the input
// box, the beep, the busy pointer, pending events and opening a file with the
// program the desktop associates with it.
class QtUserInterface final : public UserInterface {
 public:
  // Dialogs are centred on `parent` when it is set (see SetParentWindow).
  explicit QtUserInterface(QWidget* parent = nullptr) : m_parent(parent) {}
  ~QtUserInterface() override;

  // The window the dialogs belong to.
  void SetParentWindow(QWidget* parent) { m_parent = parent; }

  void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon) override;
  bool AskYesNo(const std::string& text, const std::string& title, MessageIcon icon,
                DefaultButton defaultButton) override;
  std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultAnswer) override;
  void Beep() override;
  void SetBusyCursor(bool busy) override;
  void ProcessPendingEvents() override;
  void OpenWithViewer(const std::filesystem::path& file) override;

 private:
  QPointer<QWidget> m_parent;
  bool m_busy = false;  // an override cursor of ours is in place
};

}  // namespace quilvane
