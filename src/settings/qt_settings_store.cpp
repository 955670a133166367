#include "settings/qt_settings_store.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "settings/settings_defaults.h"

namespace quilvane {
namespace {

QString KeyOf(const std::string& section, const std::string& name) {
  return QString::fromStdString(section) + '/' + QString::fromStdString(name);
}

}  // namespace

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kSettingsApplication)) {}

QtSettingsStore::QtSettingsStore(const std::filesystem::path& iniFile)
    : m_settings(std::make_unique<QSettings>(QString::fromStdU16String(iniFile.u16string()), QSettings::IniFormat)) {}

QtSettingsStore::~QtSettingsStore() = default;

std::optional<std::string> QtSettingsStore::ReadValue(const std::string& section, const std::string& name) {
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
  if (!m_settings->isWritable()) {
    return false;
  }
  m_settings->setValue(KeyOf(section, name), QString::fromStdString(value));
  return true;
}

void QtSettingsStore::RemoveValue(const std::string& section, const std::string& name) {
  m_settings->remove(KeyOf(section, name));
}

bool QtSettingsStore::Flush() {
  m_settings->sync();
  return m_settings->status() == QSettings::NoError && m_settings->isWritable();
}

std::string QtSettingsStore::Location() const {
  return m_settings->fileName().toStdString();
}

}  // namespace quilvane
