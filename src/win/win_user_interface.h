#pragma once

#include <filesystem>
#include <string>

#include "util/user_interface.h"

namespace quilvane {

// The modal moments with plain Windows: MessageBoxW with its icon and default button,
// a small input box window of our own, MessageBeep, the hourglass pointer, a
// PeekMessage pump and ShellExecuteW for opening a file with its viewer.
class WinUserInterface final : public UserInterface {
 public:
  // The window that owns the boxes (the main window once it exists; may be null).
  void SetOwnerWindow(void* window) { m_owner = window; }

  void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon) override;
  bool AskYesNo(const std::string& text, const std::string& title, MessageIcon icon,
                DefaultButton defaultButton) override;
  std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultAnswer) override;
  void Beep() override;
  void SetBusyCursor(bool busy) override;
  void ProcessPendingEvents() override;
  void OpenWithViewer(const std::filesystem::path& file) override;

  // Whether the busy pointer is on (windows show it over their client area while it is).
  bool Busy() const { return m_busy; }

 private:
  void* Owner() const;

  void* m_owner = nullptr;
  bool m_busy = false;
};

// The window property that marks the program's windows while the busy pointer is on.
inline constexpr wchar_t kBusyProperty[] = L"QuilvaneBusy";

// The control IDs of the input box, for a test that answers it from outside.
inline constexpr int kInputBoxPromptId = 101;
inline constexpr int kInputBoxEditId = 102;

}  // namespace quilvane
