/*
 * Keeps secrets in the desktop keychain through QtKeychain jobs, each run by RunJob and waited for
 * in a local event loop for at most the wait limit. Every secret read or written is also held in
 * m_runSecrets, which answers reads before the keychain is asked. m_persistent stays unknown until
 * a keychain call ends; once it is false, KeychainUsable() stops every further keychain call and
 * the run copy alone holds the secrets.
 */
#include "settings/qt_secret_store.h"

#include <qt6keychain/keychain.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "settings/settings_defaults.h"

namespace quilvane {
namespace {

const QString kService = QString::fromLatin1(kSettingsApplication);

}  // namespace

QtSecretStore::QtSecretStore(std::chrono::milliseconds waitLimit, std::optional<SessionBusSocket> bus)
    : m_waitLimit(waitLimit), m_bus(bus ? std::move(bus) : SessionBusSocketFromEnvironment()) {}

void QtSecretStore::TellSilent() {
  // m_toldSilent is set even when no interface is attached, so an interface attached later is not
  // told.
  if (m_ui != nullptr && !m_toldSilent) {
    m_ui->ShowMessage(kKeychainSilentText, kApplicationTitle, MessageIcon::Exclamation);
  }
  m_toldSilent = true;
}

QtSecretStore::Outcome QtSecretStore::RunJob(std::unique_ptr<QKeychain::Job>& job) {
  // Without a QCoreApplication no event loop can run the job.
  if (QCoreApplication::instance() == nullptr) {
    return Outcome::NoKeychain;
  }
  if (m_bus) {
    const bool silent = SessionBusIsSilent(*m_bus, m_waitLimit);
    // Dropped after the first knock, so the bus is probed only once per store.
    m_bus.reset();
    if (silent) {
      TellSilent();
      return Outcome::NoKeychain;
    }
  }
  // The unique_ptr owns the job while it is waited for; auto-delete would free it under the
  // caller.
  job->setAutoDelete(false);
  job->setInsecureFallback(false);  // never a plain-text copy beside the settings
  bool finished = false;
  QEventLoop loop;
  QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&finished, &loop] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(m_waitLimit, &loop, &QEventLoop::quit);
  job->start();
  // A job that ends inside start() has already set finished, and entering the loop then would only
  // wait for the timer.
  if (!finished) {
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (!finished) {
    // The keychain hangs: let the job clean up after itself whenever it ends.
    QObject::disconnect(job.get(), nullptr, &loop, nullptr);
    job->setAutoDelete(true);
    // The job now deletes itself, so the unique_ptr must not free an object that may still emit
    // finished.
    job.release();
    TellSilent();
    return Outcome::NoKeychain;
  }
  switch (job->error()) {
    case QKeychain::NoError: return Outcome::Done;
    case QKeychain::EntryNotFound: return Outcome::NotFound;
    default: return Outcome::NoKeychain;
  }
}

std::optional<std::string> QtSecretStore::ReadSecret(const std::string& name) {
  const auto kept = m_runSecrets.find(name);
  if (kept != m_runSecrets.end()) {
    return kept->second;
  }
  if (!KeychainUsable()) {
    return std::nullopt;
  }
  auto* reader = new QKeychain::ReadPasswordJob(kService);
  std::unique_ptr<QKeychain::Job> job(reader);
  reader->setKey(QString::fromStdString(name));
  const Outcome outcome = RunJob(job);
  // Not found still shows a keychain that answers, so only NoKeychain makes secrets run-only.
  m_persistent = outcome != Outcome::NoKeychain;
  if (outcome != Outcome::Done) {
    return std::nullopt;
  }
  m_runSecrets[name] = reader->textData().toStdString();
  return m_runSecrets[name];
}

bool QtSecretStore::WriteSecret(const std::string& name, const std::string& value) {
  const auto kept = m_runSecrets.find(name);
  const bool unchanged = kept != m_runSecrets.end() && kept->second == value;
  m_runSecrets[name] = value;
  // An unchanged value already in a working keychain is not written again. The call reports
  // success even when only the run copy keeps the value.
  if (!KeychainUsable() || (unchanged && m_persistent.value_or(false))) {
    return true;
  }
  auto* writer = new QKeychain::WritePasswordJob(kService);
  std::unique_ptr<QKeychain::Job> job(writer);
  writer->setKey(QString::fromStdString(name));
  writer->setTextData(QString::fromStdString(value));
  m_persistent = RunJob(job) == Outcome::Done;
  return true;
}

void QtSecretStore::RemoveSecret(const std::string& name) {
  m_runSecrets.erase(name);
  if (!KeychainUsable()) {
    return;
  }
  auto* remover = new QKeychain::DeletePasswordJob(kService);
  std::unique_ptr<QKeychain::Job> job(remover);
  remover->setKey(QString::fromStdString(name));
  if (RunJob(job) == Outcome::NoKeychain) {
    m_persistent = false;
  }
}

bool QtSecretStore::IsPersistent() {
  if (!m_persistent) {
    // Ask once: an answer of "not found" shows a keychain that works.
    auto* reader = new QKeychain::ReadPasswordJob(kService);
    std::unique_ptr<QKeychain::Job> job(reader);
    reader->setKey(QString::fromLatin1(kPasswordSecretName));
    m_persistent = RunJob(job) != Outcome::NoKeychain;
  }
  return *m_persistent;
}

}  // namespace quilvane
