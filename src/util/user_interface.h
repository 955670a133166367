#pragma once

#include <filesystem>
#include <string>

namespace quilvane {

// The icon of a message box.
enum class MessageIcon { None, Information, Exclamation, Critical, Question };

// The button of a yes/no question that Enter presses.
enum class DefaultButton { Yes, No };

// The modal moments of the program: questions, messages, the input box, the busy
// cursor and letting pending window events through. The core asks through this
// port; the Qt program answers with real dialogs, tests with scripted answers.
class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // Shows a message with an OK button and waits until it is closed.
  virtual void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon) = 0;

  // Asks a yes/no question with its icon and the button Enter presses; true for yes.
  virtual bool AskYesNo(const std::string& text, const std::string& title, MessageIcon icon,
                        DefaultButton defaultButton) = 0;

  // Asks for a line of text; empty when cancelled.
  virtual std::string InputBox(const std::string& prompt, const std::string& title,
                               const std::string& defaultAnswer) = 0;

  // Sounds the system beep.
  virtual void Beep() = 0;

  // Shows or clears the busy (hourglass) pointer.
  virtual void SetBusyCursor(bool busy) = 0;

  // Lets pending window events run (clicks may run in the middle of a cycle).
  virtual void ProcessPendingEvents() = 0;

  // Opens a file with the program the system associates with it, without waiting.
  virtual void OpenWithViewer(const std::filesystem::path& file) = 0;
};

// A user interface that passes every call on to another one: the base of those that
// change a few of its moments and leave the rest as they are.
class UserInterfaceRelay : public UserInterface {
 public:
  // Passes on to `inner`, which outlives it.
  explicit UserInterfaceRelay(UserInterface& inner) : m_inner(inner) {}

  void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon) override {
    m_inner.ShowMessage(text, title, icon);
  }
  bool AskYesNo(const std::string& text, const std::string& title, MessageIcon icon,
                DefaultButton defaultButton) override {
    return m_inner.AskYesNo(text, title, icon, defaultButton);
  }
  std::string InputBox(const std::string& prompt, const std::string& title,
                       const std::string& defaultAnswer) override {
    return m_inner.InputBox(prompt, title, defaultAnswer);
  }
  void Beep() override { m_inner.Beep(); }
  void SetBusyCursor(bool busy) override { m_inner.SetBusyCursor(busy); }
  void ProcessPendingEvents() override { m_inner.ProcessPendingEvents(); }
  void OpenWithViewer(const std::filesystem::path& file) override { m_inner.OpenWithViewer(file); }

 private:
  UserInterface& m_inner;
};

// The program's title, used for message boxes.
inline constexpr const char* kApplicationTitle = "Quilvane";

}  // namespace quilvane
