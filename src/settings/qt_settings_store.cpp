#include "settings/qt_settings_store.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "settings/settings_defaults.h"
#include "util/paths.h"
#include "util/regular_file.h"

namespace quilvane {
namespace {

// A settings file holds a few dozen short lines; one this large is something else, and
// QSettings would read all of it into memory before the window shows.
constexpr std::uintmax_t kMaxSettingsFileBytes = 1024 * 1024;

QString KeyOf(const std::string& section, const std::string& name) {
  return QString::fromStdString(section) + '/' + QString::fromStdString(name);
}

}  // namespace

bool QtSettingsStore::Admit(const std::filesystem::path& file) {
  const OpenedFile opened = OpenRegularFile(file);
  FileReadStatus status = opened.status;
  if (status == FileReadStatus::Read && opened.size > kMaxSettingsFileBytes) {
    status = FileReadStatus::TooLarge;
  }
  // A missing file is made at the first save; a file that cannot be opened is QSettings' to report.
  if (status == FileReadStatus::Read || status == FileReadStatus::Missing || status == FileReadStatus::OpenFailed) {
    return true;
  }
  m_refusedFile = file;
  m_problem = Utf8FromPath(file) + ": " + FileReadProblem(status, opened.error, kMaxSettingsFileBytes);
  return false;
}

QtSettingsStore::QtSettingsStore() {
#ifndef _WIN32
  // QSettings keeps the per-user values of an application without its own organisation in
  // <configuration folder>/<name>.conf, and reads it as soon as it is made.
  const std::filesystem::path file =
      PathFromUtf8(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString()) /
      (std::string(kSettingsApplication) + ".conf");
  if (!Admit(file)) {
    return;
  }
#endif
  m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kSettingsApplication);
}

QtSettingsStore::QtSettingsStore(const std::filesystem::path& iniFile) {
  if (Admit(iniFile)) {
    m_settings = std::make_unique<QSettings>(QString::fromStdU16String(iniFile.u16string()), QSettings::IniFormat);
  }
}

QtSettingsStore::~QtSettingsStore() = default;

std::optional<std::string> QtSettingsStore::ReadValue(const std::string& section, const std::string& name) {
  if (!m_settings) {
    return std::nullopt;
  }
  const QVariant value = m_settings->value(KeyOf(section, name));
  if (!value.isValid()) {
    return std::nullopt;
  }
  // A hand-edited INI line with a bare comma reads as a list; its parts are the text.
  if (value.typeId() == QMetaType::QStringList) {
    return value.toStringList().join(',').toStdString();
  }
  return value.toString().toStdString();
}

bool QtSettingsStore::WriteValue(const std::string& section, const std::string& name, const std::string& value) {
  if (!m_settings || !m_settings->isWritable()) {
    return false;
  }
  m_settings->setValue(KeyOf(section, name), QString::fromStdString(value));
  return true;
}

void QtSettingsStore::RemoveValue(const std::string& section, const std::string& name) {
  if (m_settings) {
    m_settings->remove(KeyOf(section, name));
  }
}

bool QtSettingsStore::Flush() {
  if (!m_settings) {
    return false;
  }
  m_settings->sync();
  return m_settings->status() == QSettings::NoError && m_settings->isWritable();
}

std::string QtSettingsStore::Location() const {
  return m_settings ? m_settings->fileName().toStdString() : Utf8FromPath(m_refusedFile);
}

}  // namespace quilvane
