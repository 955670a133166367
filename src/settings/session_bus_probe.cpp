#include "settings/session_bus_probe.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <cstdlib>

namespace quilvane {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A bus address value with its %XX escapes decoded.
std::string Unescaped(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 2 < value.size() && HexValue(value[i + 1]) >= 0 && HexValue(value[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(value[i + 1]) * 16 + HexValue(value[i + 2]));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

SessionBusSocket SessionBusSocketOf(const std::string& address) {
  std::size_t start = 0;
  while (start < address.size()) {
    std::size_t end = address.find(';', start);
    if (end == std::string::npos) {
      end = address.size();
    }
    const std::string entry = address.substr(start, end - start);
    start = end + 1;
    if (entry.rfind("unix:", 0) != 0) {
      continue;
    }
    // Its keys: "path=...", "abstract=...", separated by commas.
    const std::string keys = entry.substr(5);
    std::size_t keyStart = 0;
    while (keyStart < keys.size()) {
      std::size_t keyEnd = keys.find(',', keyStart);
      if (keyEnd == std::string::npos) {
        keyEnd = keys.size();
      }
      const std::string pair = keys.substr(keyStart, keyEnd - keyStart);
      keyStart = keyEnd + 1;
      if (pair.rfind("path=", 0) == 0 && pair.size() > 5) {
        return {Unescaped(pair.substr(5)), false};
      }
      if (pair.rfind("abstract=", 0) == 0 && pair.size() > 9) {
        return {Unescaped(pair.substr(9)), true};
      }
    }
  }
  return {};
}

SessionBusSocket SessionBusSocketFromEnvironment() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    return SessionBusSocketOf(address);
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') {
    return {};
  }
  const std::string path = std::string(runtime) + "/bus";
  return QFileInfo::exists(QString::fromStdString(path)) ? SessionBusSocket{path, false} : SessionBusSocket{};
}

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
