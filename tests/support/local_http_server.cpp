/*
 * Serves scripted HTTP replies on loopback through Qt's event loop. Each accepted socket gets a
 * read buffer. Once the header ends, the request line is parsed, recorded and marked open, and the
 * route for its path decides whether it is answered now, held for ReleaseHeld or left silent.
 * Answer writes the reply, forgets the socket and closes it. Entries in m_buffers, m_open and
 * m_held are all dropped through Forget.
 */
#include "support/local_http_server.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

#include "util/text.h"

namespace quilvane::testing {
namespace {

// A query component as a web server reads it: "+" is a blank, %XX a byte.
std::string DecodeComponent(std::string text) {
  // Blanks are restored before percent decoding, so an escaped plus stays a plus: "a+b%2B" gives
  // "a b+".
  std::replace(text.begin(), text.end(), '+', ' ');
  return DecodePercentEscapes(text);
}

std::string StatusHead(int status, const std::string& reason) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
}

}  // namespace

ServerRoute ReplyWith(std::string body, int status, std::string reason, std::string contentType) {
  ServerRoute route;
  route.status = status;
  route.reason = std::move(reason);
  route.body = std::move(body);
  route.contentType = std::move(contentType);
  return route;
}

ServerRoute Behaving(ServerBehaviour behaviour, std::string body) {
  ServerRoute route;
  route.behaviour = behaviour;
  route.body = std::move(body);
  return route;
}

ServerRoute RedirectTo(std::string location) {
  ServerRoute route;
  route.behaviour = ServerBehaviour::Redirect;
  route.location = std::move(location);
  return route;
}

LocalHttpServer::LocalHttpServer() {
  EnsureQtApplication();
  QObject::connect(&m_server, &QTcpServer::newConnection, [this] { OnConnection(); });
  // Port 0 lets the system pick a free port; if listening fails, m_port stays 0.
  if (m_server.listen(QHostAddress::LocalHost, 0)) {
    m_port = m_server.serverPort();
  }
}

LocalHttpServer::~LocalHttpServer() {
  Shutdown();
}

std::string LocalHttpServer::Url(const std::string& pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + pathAndQuery;
}

void LocalHttpServer::OnConnection() {
  while (QTcpSocket* socket = m_server.nextPendingConnection()) {
    // An empty buffer entry is made at once so that Shutdown, which walks m_buffers, also reaches
    // sockets that have sent nothing yet.
    m_buffers[socket];
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { OnReadable(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
      // Forget runs before the deferred delete so that no map keeps the pointer.
      Forget(socket);
      socket->deleteLater();
    });
  }
}

void LocalHttpServer::OnReadable(QTcpSocket* socket) {
  std::string& buffer = m_buffers[socket];
  buffer += socket->readAll().toStdString();
  const std::size_t end = buffer.find("\r\n\r\n");
  // Nothing is parsed before the blank line that ends the headers. A socket whose request is still
  // open (held or silent) gets no second request parsed.
  if (end == std::string::npos || m_open.count(socket) != 0) {
    return;
  }
  // Only the request line is used: "GET /a?x=1 HTTP/1.1" gives method GET, target "/a?x=1", path
  // "/a" and query "x=1".
  const std::string line = buffer.substr(0, buffer.find("\r\n"));
  buffer.clear();
  ReceivedRequest request;
  const std::size_t firstBlank = line.find(' ');
  const std::size_t secondBlank = line.find(' ', firstBlank + 1);
  request.method = line.substr(0, firstBlank);
  request.target = line.substr(firstBlank + 1, secondBlank - firstBlank - 1);
  const std::size_t question = request.target.find('?');
  request.path = request.target.substr(0, question);
  request.query = question == std::string::npos ? std::string() : request.target.substr(question + 1);
  m_requests.push_back(request);
  m_open.insert(socket);
  m_maxOpen = std::max(m_maxOpen, OpenRequests());

  const auto found = m_routes.find(request.path);
  ServerRoute notFound;
  notFound.status = 404;
  notFound.reason = "Not Found";
  notFound.body = "<html><body>404 - no such page</body></html>";
  notFound.contentType = "text/html";
  const ServerRoute& route = found == m_routes.end() ? notFound : found->second;
  switch (route.behaviour) {
    case ServerBehaviour::NeverAnswer: break;
    case ServerBehaviour::Hold: m_held[socket] = request.path; break;
    default: Answer(socket, route); break;
  }
}

void LocalHttpServer::Answer(QTcpSocket* socket, const ServerRoute& route) {
  std::string head;
  std::string body = route.body;
  if (route.behaviour == ServerBehaviour::Redirect) {
    // A location starting with "/" is made absolute on this server: "/next" becomes Url("/next").
    const std::string location = route.location.rfind("/", 0) == 0 ? Url(route.location) : route.location;
    head = StatusHead(302, "Found") + "Location: " + location + "\r\n";
    body.clear();
  } else {
    head = StatusHead(route.status, route.reason) + "Content-Type: " + route.contentType + "\r\n";
  }
  // The length is that of the whole body, taken before CloseMidBody halves it: a 10-byte body is
  // announced as 10 bytes, and 5 bytes are sent.
  head += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  if (route.behaviour == ServerBehaviour::CloseMidBody) {
    body.resize(body.size() / 2);
  }
  socket->write(QByteArray::fromStdString(head + body));
  Forget(socket);
  socket->disconnectFromHost();
}

void LocalHttpServer::ReleaseHeld() {
  // The held map is taken out first because Answer calls Forget, which erases from m_held.
  auto held = std::move(m_held);
  m_held.clear();
  for (const auto& [socket, path] : held) {
    ServerRoute route = m_routes[path];
    // The behaviour is forced to Reply so that a route still scripted as Hold is answered rather
    // than held again.
    route.behaviour = ServerBehaviour::Reply;
    Answer(socket, route);
  }
}

void LocalHttpServer::Forget(QTcpSocket* socket) {
  m_open.erase(socket);
  m_held.erase(socket);
  m_buffers.erase(socket);
}

void LocalHttpServer::Shutdown() {
  m_server.close();
  // A copy is walked because Forget erases from m_buffers.
  const auto open = m_buffers;
  for (const auto& entry : open) {
    QTcpSocket* socket = entry.first;
    Forget(socket);
    // Cutting the signals first keeps the disconnected handler from running Forget and deleteLater
    // again for this socket.
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    socket->deleteLater();
  }
}

std::vector<std::pair<std::string, std::string>> DecodeQuery(const std::string& query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t start = 0;
  // An empty query gives no pairs. "a=1&b" gives ("a","1") and ("b",""), and a trailing "&" adds
  // one empty pair.
  while (start <= query.size() && !query.empty()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) {
      end = query.size();
    }
    const std::string item = query.substr(start, end - start);
    const std::size_t equals = item.find('=');
    pairs.emplace_back(DecodeComponent(item.substr(0, equals)),
                       equals == std::string::npos ? std::string() : DecodeComponent(item.substr(equals + 1)));
    start = end + 1;
  }
  return pairs;
}

void PumpEvents(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

void EnsureQtApplication() {
  if (QCoreApplication::instance() == nullptr) {
    // These are static because QCoreApplication keeps the argc reference and argv for its whole
    // life.
    static int argc = 1;
    static char name[] = "quilvane-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
  }
}

}  // namespace quilvane::testing
