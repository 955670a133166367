#pragma once

#include <QTcpServer>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QTcpSocket;

namespace quilvane::testing {

// How the server treats a request for one path.
enum class ServerBehaviour {
  Reply,         // answers with the route's status and body
  NeverAnswer,   // reads the request and stays silent, the connection open
  Hold,          // stays silent until ReleaseHeld(), then replies
  CloseMidBody,  // announces the whole body, sends half of it and closes
  Redirect,      // answers 302 with the route's location
};

// What the server does for one path.
struct ServerRoute {
  ServerBehaviour behaviour = ServerBehaviour::Reply;
  int status = 200;
  std::string reason = "OK";
  std::string body;
  std::string contentType = "text/plain";
  std::string location;  // for Redirect: an absolute URL or a path on this server
};

// A reply with this body, status and type.
ServerRoute ReplyWith(std::string body, int status = 200, std::string reason = "OK",
                      std::string contentType = "text/plain");

// A route that behaves so (silent, held, cut mid-body) with this body.
ServerRoute Behaving(ServerBehaviour behaviour, std::string body = "");

// A 302 reply pointing at `location` (an absolute URL or a path on this server).
ServerRoute RedirectTo(std::string location);

// One request as the server read it.
struct ReceivedRequest {
  std::string method;
  std::string target;  // path and query exactly as sent
  std::string path;
  std::string query;  // after "?", still encoded
};

// A small HTTP/1.1 server on 127.0.0.1 and a free port, run by the test's own event
// loop (so a blocking client call that keeps events going drives it). Paths are
// scripted with Route; any other path gets 404. It records every request and counts
// the requests that are open (read, neither answered nor dropped by the client).
class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();

  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // True when the server listens.
  bool Listening() const { return m_server.isListening(); }

  // The port it listens on.
  std::uint16_t Port() const { return m_port; }

  // "http://127.0.0.1:port" followed by pathAndQuery.
  std::string Url(const std::string& pathAndQuery) const;

  // Scripts what the server does for a path (without query).
  void Route(const std::string& path, ServerRoute route) { m_routes[path] = std::move(route); }

  // Every request read so far, in order.
  const std::vector<ReceivedRequest>& Requests() const { return m_requests; }

  // Requests read and not yet answered or dropped.
  int OpenRequests() const { return static_cast<int>(m_open.size()); }

  // The most requests that were open at one time.
  int MaxOpenRequests() const { return m_maxOpen; }

  // Answers every held request with its route's reply.
  void ReleaseHeld();

  // Stops listening and drops every connection, as a server that went down.
  void Shutdown();

 private:
  void OnConnection();
  void OnReadable(QTcpSocket* socket);
  void Answer(QTcpSocket* socket, const ServerRoute& route);
  void Forget(QTcpSocket* socket);

  QTcpServer m_server;
  std::uint16_t m_port = 0;
  std::map<std::string, ServerRoute> m_routes;
  std::vector<ReceivedRequest> m_requests;
  std::map<QTcpSocket*, std::string> m_buffers;
  std::set<QTcpSocket*> m_open;
  std::map<QTcpSocket*, std::string> m_held;  // socket -> path of its request
  int m_maxOpen = 0;
};

// The query's pairs decoded as a web server does ("+" is a blank, %XX a byte), in order.
std::vector<std::pair<std::string, std::string>> DecodeQuery(const std::string& query);

// Runs the event loop until `done` holds or about `maxMilliseconds` passed; returns done().
template <typename Predicate>
bool PumpEventsUntil(Predicate done, int maxMilliseconds = 5000);

// Runs pending events once, waiting up to `milliseconds` for some to arrive.
void PumpEvents(int milliseconds = 1);

template <typename Predicate>
bool PumpEventsUntil(Predicate done, int maxMilliseconds) {
  for (int waited = 0; !done() && waited < maxMilliseconds; ++waited) {
    PumpEvents(1);
  }
  return done();
}

// Creates the process's QCoreApplication once, for tests that use Qt's event loop.
void EnsureQtApplication();

}  // namespace quilvane::testing
