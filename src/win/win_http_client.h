#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "net/http_client.h"

namespace quilvane {

// Our own error numbers in "number - description" texts, beside WinHTTP's.
enum class WinHttpError : int {
  Busy = 1000,         // a blocking call was made while another one still waited
  TooLarge = 1001,     // the reply was larger than the client accepts
  WriteFailed = 1002,  // the downloaded body could not be stored
  BadAddress = 1004,   // the address is not an http or https URL
};

// WinHTTP's number for a request that ran out of time; a socket time-out (10060)
// is reported with it too, so the pilot reads one text for one cause.
inline constexpr int kWinHttpTimeoutNumber = 12002;

// HttpClient over WinHTTP for the user-interface thread. Each request runs on a
// worker thread; a blocking call lets window messages through while it waits, and a
// second blocking call while one waits is refused with a Busy error. Connect, send,
// the wait for the reply and every receive end after the time-out. Error texts never
// hold the URL's query, which carries the tracking password. Fire-and-forget
// requests report their end through a message to a window of the client's own.
class WinHttpClient final : public HttpClient {
 public:
  // The time-out of each step of a request.
  static constexpr std::chrono::milliseconds kDefaultTimeout{60000};

  // The largest body accepted, text or file (20 MiB); a report's reply is cut off there too.
  static constexpr std::int64_t kMaxBodyBytes = std::int64_t{20} * 1024 * 1024;

  // Runs window messages while a blocking call waits (the program's event pump).
  using MessagePump = std::function<void()>;

  // A client whose request steps end after `timeout` (tests use a short one).
  explicit WinHttpClient(std::chrono::milliseconds timeout = kDefaultTimeout, MessagePump pump = {});

  // Cuts requests still running short without waiting for them; their completion
  // callbacks are not run.
  ~WinHttpClient() override;

  WinHttpClient(const WinHttpClient&) = delete;
  WinHttpClient& operator=(const WinHttpClient&) = delete;

  // Waits for the body; empty on any failure, a status other than 2xx included.
  std::string HttpGetText(const std::string& url) override;

  // As HttpGetText, with the failure as "number - description" and the reply's status.
  HttpTextReply HttpGetReply(const std::string& url) override;

  // Starts the request and returns; the reply is drained unkept (at most kMaxBodyBytes),
  // onFinished runs on this thread once it ended.
  void HttpSendGet(const std::string& url, RequestEnded onFinished = {}) override;

  // Waits for the body and stores it under a temporary name renamed to target.
  void HttpDownloadFile(const std::string& url, const std::filesystem::path& target, std::string& errorText) override;

  // Runs the callbacks of fire-and-forget requests that have ended (also done by the
  // client's message window when messages are dispatched); returns how many ran.
  int RunFinishedCallbacks();

  // Requests started and not yet ended.
  int OpenRequests() const;

  // The shortest time-out WinHTTP applies to a step (connect, send, the wait for the
  // reply, a receive) of the open requests; 0 when none has its request handle yet.
  std::chrono::milliseconds OpenRequestTimeout() const;

 private:
  struct Outcome {
    bool ok = false;
    std::string body;
    std::string errorText;
    int status = 0;  // of a reply that came back whole
  };
  struct Pending;

  Outcome FetchWaiting(const std::string& url, bool keepBody);

  std::chrono::milliseconds m_timeout;
  MessagePump m_pump;
  bool m_waiting = false;
  void* m_window = nullptr;  // the message-only window fire-and-forget requests post to
  std::list<std::shared_ptr<Pending>> m_pending;
};

}  // namespace quilvane
