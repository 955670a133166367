#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quilvane::testing {

// How the server treats a request for one path.
enum class WinServerBehaviour {
  Reply,        // answers with the route's status and body
  NeverAnswer,  // reads the request and stays silent, the connection open
};

// What the server does for one path (the query is not part of the path).
struct WinServerRoute {
  WinServerBehaviour behaviour = WinServerBehaviour::Reply;
  int status = 200;
  std::string reason = "OK";
  std::string body;
};

// A tiny HTTP/1.0 server on 127.0.0.1 over Winsock, on a thread of its own, for the
// WinHTTP client's tests. Unknown paths get 404. Stops and closes every connection
// when destroyed.
class WinsockTestServer {
 public:
  WinsockTestServer();
  ~WinsockTestServer();

  WinsockTestServer(const WinsockTestServer&) = delete;
  WinsockTestServer& operator=(const WinsockTestServer&) = delete;

  // Whether the server listens.
  bool Listening() const { return m_port != 0; }

  // "http://127.0.0.1:<port>" followed by `pathAndQuery`.
  std::string Url(const std::string& pathAndQuery) const;

  // Sets the route of a path.
  void SetRoute(const std::string& path, WinServerRoute route);

  // The request lines received so far (e.g. "GET /login?x=1 HTTP/1.1").
  std::vector<std::string> RequestLines();

 private:
  void Serve();
  void Handle(std::uintptr_t client);

  std::uintptr_t m_listener = ~std::uintptr_t{0};
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::mutex m_lock;
  std::map<std::string, WinServerRoute> m_routes;
  std::vector<std::string> m_requestLines;
  std::vector<std::uintptr_t> m_silent;  // connections left open without an answer
  std::thread m_thread;
};

}  // namespace quilvane::testing
