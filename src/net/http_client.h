#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace quilvane {

// Plain HTTP GET for the program's three uses: the login test (text), the live
// position reports (sent and not waited for) and the route map (a file). Calls are
// made from the user-interface thread; a blocking call keeps the event loop running
// while it waits, and a second blocking call while one waits is refused, not nested.
// No call throws: failures come back as empty text or an error text.
class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // Blocking GET; the reply body as text, empty on any failure or time-out.
  virtual std::string HttpGetText(const std::string& url) = 0;

  // Blocking GET like HttpGetText that also says why it failed: errorText is empty
  // when a body came back, otherwise "number - description" (never the URL's query,
  // which may hold a password). The default knows no reason.
  virtual std::string HttpGetTextWithError(const std::string& url, std::string& errorText) {
    errorText.clear();
    return HttpGetText(url);
  }

  // Starts a GET and returns at once; the reply is ignored. onFinished, when given,
  // runs on the user-interface thread once the request has ended in any way.
  virtual void HttpSendGet(const std::string& url, std::function<void()> onFinished = {}) = 0;

  // Blocking GET whose body is stored in target. errorText is empty on success,
  // otherwise "number - description"; a failed download leaves no target file.
  virtual void HttpDownloadFile(const std::string& url, const std::filesystem::path& target,
                                std::string& errorText) = 0;
};

}  // namespace quilvane
