/*
 * Serves canned HTTP/1.0 replies on loopback from one background thread using Winsock. The
 * constructor binds a listener to a system-chosen port and starts Serve, which polls for
 * connections and hands each one to Handle in turn. Handle reads the header, records the request
 * line, looks up the route under m_lock, and then either replies and closes or parks the socket in
 * m_silent. The destructor stops and joins the thread before closing anything.
 */
#include "winsock_test_server.h"

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on

#include <utility>

namespace quilvane::testing {

WinsockTestServer::WinsockTestServer() {
  WSADATA data;
  // On any setup failure m_port stays 0, so Listening() reports false and no thread is started.
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    return;
  }
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) {
    return;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int length = sizeof(address);
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, 16) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(listener);
    return;
  }
  m_listener = listener;
  // getsockname gives back the port the system chose in place of port 0.
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { Serve(); });
}

WinsockTestServer::~WinsockTestServer() {
  m_stop = true;
  // The thread is joined first so that Serve never uses the listener or m_silent while they are
  // being closed.
  if (m_thread.joinable()) {
    m_thread.join();
  }
  if (m_listener != ~std::uintptr_t{0}) {
    closesocket(static_cast<SOCKET>(m_listener));
  }
  for (const std::uintptr_t client : m_silent) {
    closesocket(static_cast<SOCKET>(client));
  }
  WSACleanup();
}

std::string WinsockTestServer::Url(const std::string& pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + pathAndQuery;
}

void WinsockTestServer::SetRoute(const std::string& path, WinServerRoute route) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_routes[path] = std::move(route);
}

std::vector<std::string> WinsockTestServer::RequestLines() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_requestLines;
}

void WinsockTestServer::Serve() {
  const auto listener = static_cast<SOCKET>(m_listener);
  while (!m_stop) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(listener, &readable);
    // A 50 ms wait bounds how long a set m_stop can go unseen.
    timeval wait{0, 50000};
    if (select(0, &readable, nullptr, nullptr, &wait) <= 0) {
      continue;
    }
    const SOCKET client = accept(listener, nullptr, nullptr);
    if (client != INVALID_SOCKET) {
      Handle(client);
    }
  }
}

void WinsockTestServer::Handle(std::uintptr_t clientHandle) {
  const auto client = static_cast<SOCKET>(clientHandle);
  std::string request;
  char buffer[2048];
  // Reads until the blank line that ends the headers, or until 64 KiB. A client that closes or
  // fails first is dropped without being recorded.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    const int received = recv(client, buffer, sizeof(buffer), 0);
    if (received <= 0) {
      closesocket(client);
      return;
    }
    request.append(buffer, static_cast<std::size_t>(received));
  }
  const std::string line = request.substr(0, request.find("\r\n"));
  const std::size_t pathStart = line.find(' ') + 1;
  const std::string target = line.substr(pathStart, line.find(' ', pathStart) - pathStart);
  const std::string path = target.substr(0, target.find('?'));
  WinServerRoute route{WinServerBehaviour::Reply, 404, "Not Found", "no such page"};
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_requestLines.push_back(line);
    const auto found = m_routes.find(path);
    if (found != m_routes.end()) {
      route = found->second;
    }
  }
  if (route.behaviour == WinServerBehaviour::NeverAnswer) {
    // m_silent is touched only on this thread, and by the destructor after the join, so it needs
    // no lock.
    m_silent.push_back(client);
    return;
  }
  const std::string reply = "HTTP/1.0 " + std::to_string(route.status) + " " + route.reason +
                            "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(route.body.size()) +
                            "\r\nConnection: close\r\n\r\n" + route.body;
  send(client, reply.data(), static_cast<int>(reply.size()), 0);
  // The send side is shut down so the client sees the end of data after the reply before the
  // socket is closed.
  shutdown(client, SD_SEND);
  closesocket(client);
}

}  // namespace quilvane::testing
