#include "settings/qt_session_bus_probe.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QLocalSocket>

namespace quilvane {

bool SessionBusIsSilent(const SessionBusSocket& bus, std::chrono::milliseconds limit) {
  if (bus.name.empty()) {
    return false;
  }
  QDeadlineTimer deadline(limit);
  QLocalSocket socket;
  if (bus.abstract) {
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
  }
  socket.connectToServer(QString::fromStdString(bus.name));
  if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
    // Refused or missing fails at once; only a bus that never takes the call hangs.
    return socket.error() == QLocalSocket::SocketTimeoutError;
  }
  // A bus speaks only after the client's first line: a nul byte and an
  // authentication request. One without a mechanism is answered with the list of
  // mechanisms the bus accepts.
  socket.write(QByteArray("\0AUTH\r\n", 7));
  socket.flush();
  bool answered = socket.bytesAvailable() > 0;
  while (!answered && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
    answered = socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
  }
  const bool closed = socket.state() != QLocalSocket::ConnectedState;
  socket.abort();
  return !answered && !closed;
}

}  // namespace quilvane
