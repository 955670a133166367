#pragma once

#include <string>

namespace quilvane {

// What the warning dialog shows and what its keys do: the caption, the text, the
// "Don't show me this warning again" box, and the show-again flag the caller reads
// once the dialog has closed. Any front end draws it and forwards OK and Esc.
class WarningModel {
 public:
  // Prepares the dialog for one warning: box unticked, show-again set, open.
  void Open(std::string caption, std::string text);

  // The dialog's caption (frmWarn's title).
  const std::string& Caption() const { return m_caption; }

  // The warning's text (lblWarning).
  const std::string& Text() const { return m_text; }

  // The caption of the check box (chkDontShow).
  static const char* DontShowCaption() { return "Don't show me this warning again"; }

  // The caption of the button (cmdOK), "&" before its access key.
  static const char* OkCaption() { return "&OK"; }

  // Whether the box is ticked.
  bool DontShowChecked() const { return m_dontShow; }

  // Ticks or unticks the box.
  void SetDontShowChecked(bool checked) { m_dontShow = checked; }

  // OK: a ticked box clears the show-again flag; the dialog closes.
  void Ok();

  // Esc: the dialog closes; the box is not looked at.
  void Escape();

  // False once the pilot asked not to see this warning again.
  bool ShowAgain() const { return m_showAgain; }

  // Whether OK or Esc closed the dialog.
  bool Closed() const { return m_closed; }

 private:
  std::string m_caption;
  std::string m_text;
  bool m_dontShow = false;
  bool m_showAgain = true;
  bool m_closed = true;
};

}  // namespace quilvane
