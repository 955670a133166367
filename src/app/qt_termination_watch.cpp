#include "app/qt_termination_watch.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace quilvane {
namespace {

#ifndef _WIN32
// The write end of the pair the signal handler wakes the event loop through. A handler
// may do no more than write a byte.
int g_signalWrite = -1;

void OnSignal(int /*number*/) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_signalWrite, &byte, 1);
  errno = saved;
}
#endif

}  // namespace

QtTerminationWatch::QtTerminationWatch(std::function<void()> ending) : m_ending(std::move(ending)) {
  // The desktop session ends (log-out, shut-down): the steps run before the session manager goes on.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QObject::connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& /*manager*/) {
      if (m_ending) {
        m_ending();
      }
    });
  }
#ifndef _WIN32
  int pair[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    return;
  }
  ::fcntl(pair[1], F_SETFL, O_NONBLOCK);
  g_signalWrite = pair[1];
  m_notifier = new QSocketNotifier(pair[0], QSocketNotifier::Read, this);
  QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(static_cast<int>(m_notifier->socket()), &byte, 1);
    if (m_ending) {
      m_ending();
    }
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
#endif
}

QtTerminationWatch::~QtTerminationWatch() {
#ifndef _WIN32
  if (m_notifier != nullptr) {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    ::close(static_cast<int>(m_notifier->socket()));
    ::close(g_signalWrite);
    g_signalWrite = -1;
  }
#endif
}

}  // namespace quilvane
