#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace quilvane {

// Only a reply with a 2xx status answers the question asked; anything else, a
// redirect that was not followed included, is the server's refusal.
inline bool IsSuccessStatus(int status) {
  return status >= 200 && status <= 299;
}

// What a blocking text request brought back.
struct HttpTextReply {
  std::string body;       // the reply body; empty unless the request succeeded
  std::string errorText;  // empty on success, otherwise "number - description"
  int status = 0;         // the HTTP status of a reply that came back whole; 0 when none did
};

// How a request that was not waited for ended: errorText is empty when the server
// answered with a 2xx status, otherwise "number - description".
using RequestEnded = std::function<void(const std::string& errorText)>;

// Plain HTTP GET for the program's three uses: the login test (text), the live
// position reports (sent and not waited for) and the route map (a file). Calls are
// made from the user-interface thread; a blocking call keeps the event loop running
// while it waits, and a second blocking call while one waits is refused, not nested.
// No call throws: failures come back as empty text or an error text, and error
// texts never hold the URL's query (which may hold a password).
class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // Blocking GET; the reply body as text, empty on any failure or time-out.
  virtual std::string HttpGetText(const std::string& url) = 0;

  // Blocking GET like HttpGetText that also says why it failed and with which status
  // the server answered. The default knows no reason and no status.
  virtual HttpTextReply HttpGetReply(const std::string& url) {
    HttpTextReply reply;
    reply.body = HttpGetText(url);
    return reply;
  }

  // HttpGetReply's body, with its error text in errorText.
  std::string HttpGetTextWithError(const std::string& url, std::string& errorText) {
    HttpTextReply reply = HttpGetReply(url);
    errorText = std::move(reply.errorText);
    return std::move(reply.body);
  }

  // Starts a GET and returns at once; the reply is not kept. onFinished, when given,
  // runs on the user-interface thread once the request has ended in any way.
  virtual void HttpSendGet(const std::string& url, RequestEnded onFinished = {}) = 0;

  // Blocking GET whose body is stored in target. errorText is empty on success,
  // otherwise "number - description"; a failed download leaves no target file.
  virtual void HttpDownloadFile(const std::string& url, const std::filesystem::path& target,
                                std::string& errorText) = 0;
};

}  // namespace quilvane
