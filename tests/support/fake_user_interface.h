/*
 * Stands in for the user interface in tests. Every call is recorded in a public field, and each
 * question or prompt gets the reply a test put in yesNoAnswer or inputAnswer beforehand. A test
 * sets the replies, runs the code under test, then reads the recorded lists.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "util/user_interface.h"

namespace quilvane::testing {

// Records every modal moment and answers with scripted replies.
class FakeUserInterface final : public UserInterface {
 public:
  struct Message {
    std::string text;
    std::string title;
    MessageIcon icon;
  };

  struct Question {
    std::string text;
    std::string title;
    MessageIcon icon;
    DefaultButton defaultButton;
  };

  void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon) override {
    messages.push_back({text, title, icon});
  }
  bool AskYesNo(const std::string& text, const std::string& title, MessageIcon icon,
                DefaultButton defaultButton) override {
    // Each question goes to both lists: questions keeps only the text for quick matching, and
    // askedQuestions keeps the full call.
    questions.push_back(text);
    askedQuestions.push_back({text, title, icon, defaultButton});
    return yesNoAnswer;
  }
  std::string InputBox(const std::string& prompt, const std::string& /*title*/,
                       const std::string& defaultAnswer) override {
    prompts.push_back(prompt);
    // With no scripted answer, the prompt's default answer comes back, as if the user had pressed
    // OK without changing it.
    return inputAnswer.value_or(defaultAnswer);
  }
  void Beep() override { ++beeps; }
  void SetBusyCursor(bool busy) override { busyCursor = busy; }
  void ProcessPendingEvents() override {
    ++pendingEventRuns;
    // The hook lets a test act, for example change state, in the middle of a loop that keeps
    // events going.
    if (onProcessEvents) {
      onProcessEvents();
    }
  }
  void OpenWithViewer(const std::filesystem::path& file) override { opened.push_back(file); }

  std::vector<Message> messages;
  std::vector<std::string> questions;
  std::vector<Question> askedQuestions;  // with their icon and default button
  std::vector<std::string> prompts;
  std::vector<std::filesystem::path> opened;
  bool yesNoAnswer = true;
  std::optional<std::string> inputAnswer;
  int beeps = 0;
  bool busyCursor = false;
  int pendingEventRuns = 0;
  std::function<void()> onProcessEvents;
};

}  // namespace quilvane::testing
