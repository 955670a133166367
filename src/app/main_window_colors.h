#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>

namespace quilvane {

// A Windows colour value (0x00BBGGRR) as a Qt colour.
inline QColor ColorFromWindows(std::uint32_t value) {
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

// Names a member of a control array: object name "<name>_<index>" and the property "index".
inline void NameArrayMember(QWidget* widget, const char* name, int index) {
  widget->setObjectName(QString("%1_%2").arg(name).arg(index));
  widget->setProperty("index", index);
}

}  // namespace quilvane
