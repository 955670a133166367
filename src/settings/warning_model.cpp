/*
 * Holds the dialog's state: Open resets it for each warning, and Ok or Escape close it; only Ok
 * turns a ticked box into show-again false.
 */
#include "settings/warning_model.h"

#include <utility>

namespace quilvane {

void WarningModel::Open(std::string caption, std::string text) {
  m_caption = std::move(caption);
  m_text = std::move(text);
  m_dontShow = false;
  m_showAgain = true;
  m_closed = false;
}

void WarningModel::Ok() {
  if (m_dontShow) {
    m_showAgain = false;
  }
  m_closed = true;
}

void WarningModel::Escape() {
  m_closed = true;
}

}  // namespace quilvane
