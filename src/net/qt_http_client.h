#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "net/http_client.h"

class QNetworkReply;

namespace quilvane {

// Error numbers of our own in "number - description" texts. Transfer failures
// carry QNetworkReply's numbers, replies the server refused their HTTP status.
enum class HttpClientError : int {
  Busy = 1000,         // a blocking call was made while another one still waited
  TooLarge = 1001,     // the reply was larger than the client accepts
  WriteFailed = 1002,  // the downloaded body could not be stored
  TimedOut = 1003,     // the server did not finish its reply in time
};

// HttpClient over QNetworkAccessManager, for the user-interface thread. Blocking
// calls wait in a local event loop so that timers, clicks and other replies go on;
// a second blocking call while one waits is refused with a Busy error rather than
// nested. Redirects are followed only to the same scheme or from http to https, at
// most kMaxRedirects times. Every request ends after the time-out at the latest.
// Error texts never hold the URL's query, which carries the tracking password.
class QtHttpClient final : public HttpClient {
 public:
  // Time-out of every request, from its start to its last byte.
  static constexpr std::chrono::milliseconds kDefaultTimeout{60000};

  // The largest body accepted, text or file (20 MiB); a report's reply is cut off there too.
  static constexpr std::int64_t kMaxBodyBytes = std::int64_t{20} * 1024 * 1024;

  // How much of a reply Qt may hold unread; the network is not read further meanwhile.
  static constexpr std::int64_t kReadBufferBytes = std::int64_t{256} * 1024;

  // Redirects followed for one request.
  static constexpr int kMaxRedirects = 5;

  // A client whose requests end after `timeout` (tests use a short one).
  explicit QtHttpClient(std::chrono::milliseconds timeout = kDefaultTimeout);

  // Aborts requests still open; their completion callbacks are not run.
  ~QtHttpClient() override;

  QtHttpClient(const QtHttpClient&) = delete;
  QtHttpClient& operator=(const QtHttpClient&) = delete;

  // Waits for the body; empty on any failure, a status other than 2xx included.
  std::string HttpGetText(const std::string& url) override;

  // As HttpGetText, with the failure as "number - description" and the reply's status.
  HttpTextReply HttpGetReply(const std::string& url) override;

  // Starts the request and returns; the reply is drained unread (at most kMaxBodyBytes),
  // onFinished runs at its end.
  void HttpSendGet(const std::string& url, RequestEnded onFinished = {}) override;

  // Waits for the body (at most kMaxBodyBytes) and stores it under a temporary name renamed to target.
  void HttpDownloadFile(const std::string& url, const std::filesystem::path& target, std::string& errorText) override;

  // Requests started and not yet ended, blocking or not.
  int OpenRequests() const { return static_cast<int>(m_transfers.size()); }

  // True while a blocking call waits for its reply.
  bool Waiting() const { return m_waiting; }

  // The time-out the open requests were started with (the shortest); 0 when none is open.
  std::chrono::milliseconds OpenRequestTimeout() const;

 private:
  struct Transfer;
  struct Outcome {
    bool ok = false;
    QByteArray body;
    std::string errorText;
    int status = 0;  // of a reply that came back whole
  };

  Transfer& Start(const std::string& url, bool keepBody);
  Outcome Wait(const std::string& url);
  void OnData(QNetworkReply* reply);
  void OnFinished(QNetworkReply* reply);

  QNetworkAccessManager m_manager;
  std::chrono::milliseconds m_timeout;
  std::map<QNetworkReply*, std::unique_ptr<Transfer>> m_transfers;
  bool m_waiting = false;
};

// Turns a URL text into the form a URL parser accepts without changing what it
// means: a "%" that starts no %-escape (our query values write "%" as "%%")
// becomes "%25"; everything else stays as it is.
std::string EscapeStrayPercents(const std::string& url);

}  // namespace quilvane
