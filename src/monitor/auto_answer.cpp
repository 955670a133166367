#include "monitor/auto_answer.h"

#include <iostream>

#include "util/paths.h"
#include "util/text.h"

namespace quilvane {
namespace {

// Message texts may run over several lines; the log keeps each entry on one.
std::string OneLine(const std::string& text) {
  return ReplaceAll(ReplaceAll(text, "\r", ""), "\n", " ");
}

}  // namespace

void AutoAnswerUserInterface::ShowMessage(const std::string& text, const std::string& /*title*/, MessageIcon icon) {
  m_log.WriteSystemLog("Unattended: message \"" + OneLine(text) + "\" answered OK");
  if (icon == MessageIcon::Critical) {
    // Nobody reads the window, and the log may be what could not be written: the
    // person who started the run learns it from the terminal.
    std::cerr << "quilvane: " << text << "\n";
  }
}

bool AutoAnswerUserInterface::AskYesNo(const std::string& text, const std::string& /*title*/, MessageIcon /*icon*/,
                                       DefaultButton defaultButton) {
  const bool yes = defaultButton == DefaultButton::Yes;
  m_log.WriteSystemLog("Unattended: question \"" + OneLine(text) + "\" answered " + (yes ? "Yes" : "No"));
  return yes;
}

std::string AutoAnswerUserInterface::InputBox(const std::string& prompt, const std::string& /*title*/,
                                              const std::string& defaultAnswer) {
  m_log.WriteSystemLog("Unattended: input \"" + OneLine(prompt) + "\" answered \"" + defaultAnswer + "\"");
  return defaultAnswer;
}

void AutoAnswerUserInterface::OpenWithViewer(const std::filesystem::path& file) {
  m_log.WriteSystemLog("Unattended: not opening " + Utf8FromPath(file));
}

void AutoAnswerWarnings::ShowWarning(int kind) {
  m_log.WriteSystemLog(m_prefix + "warning " + std::to_string(kind) + " answered OK");
}

}  // namespace quilvane
