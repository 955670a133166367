/*
 * Tests WinHttpClient against a local WinsockTestServer whose routes reply, refuse or never
 * answer. Blocking calls return their result directly. Requests started with HttpSendGet report
 * only through callbacks that run while the thread's messages are dispatched, so those tests pump
 * messages until OpenRequests and RunFinishedCallbacks both reach zero. Every failure is expected
 * as empty text plus a "number - description" reason.
 */
#include "win/win_http_client.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "records/app_folders.h"
#include "winsock_test_server.h"

namespace quilvane {
namespace {

using namespace std::chrono_literals;
using testing::WinServerBehaviour;
using testing::WinServerRoute;
using testing::WinsockTestServer;

// Named after the running test and emptied first, so a leftover from an earlier run cannot satisfy
// a check.
std::filesystem::path TestFolder() {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) /
      ("win_http_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Dispatches window messages until `done` holds, for at most 20 s.
template <typename Predicate>
void PumpMessagesUntil(Predicate done) {
  const DWORD start = GetTickCount();
  MSG message;
  // DWORD subtraction wraps, so the elapsed time stays right even when GetTickCount rolls over
  // between start and now.
  while (!done() && GetTickCount() - start < 20000) {
    // With no handles this waits at most 50 ms for input, so `done` is checked again at least that
    // often without spinning.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
  }
}

class WinHttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_server.Listening());
    m_server.SetRoute("/login", WinServerRoute{WinServerBehaviour::Reply, 200, "OK", "Login OK|42"});
    m_server.SetRoute("/map.gif", WinServerRoute{WinServerBehaviour::Reply, 200, "OK", std::string("GIF89a\0\x01", 8)});
    m_server.SetRoute("/silent", WinServerRoute{WinServerBehaviour::NeverAnswer, 0, "", ""});
    m_server.SetRoute("/refused", WinServerRoute{WinServerBehaviour::Reply, 503, "Service Unavailable", "busy"});
    // A 3xx that WinHTTP does not follow is a refusal too: only 2xx succeeds.
    m_server.SetRoute("/choices", WinServerRoute{WinServerBehaviour::Reply, 300, "Multiple Choices", "000"});
  }

  // Members are destroyed in reverse order, so m_client goes before the server it may still be
  // talking to.
  WinsockTestServer m_server;
  // A short step time-out, so that the silent server is given up on quickly.
  WinHttpClient m_client{1500ms};
};

TEST_F(WinHttpClientTest, TextComesBackAndTheQueryReachesTheServer) {
  // Preset to "stale" so the check below shows that a success clears the error.
  std::string error = "stale";
  EXPECT_EQ(m_client.HttpGetTextWithError(m_server.Url("/login?user=zkvq&password=s%26cret"), error), "Login OK|42");
  EXPECT_EQ(error, "");
  ASSERT_EQ(m_server.RequestLines().size(), 1u);
  // The 41 characters are "GET ", the 34-character path and " HT". This shows %26 is sent as
  // written, not decoded.
  EXPECT_EQ(m_server.RequestLines()[0].substr(0, 41), "GET /login?user=zkvq&password=s%26cret HT");
  EXPECT_EQ(m_client.OpenRequests(), 0);
}

// Each failure: empty text, "number - description", never the password of the query.
TEST_F(WinHttpClientTest, FailuresGiveEmptyTextAndANumberedReason) {
  struct Case {
    std::string url;
    std::string errorStart;
  };
  const Case cases[] = {
      {m_server.Url("/nowhere?password=secret"), "404 - Not Found"},
      {m_server.Url("/refused?password=secret"), "503 - Service Unavailable"},
      {m_server.Url("/choices?password=secret"), "300 - Multiple Choices"},
      // WinHTTP says 12002; Wine's says 10060. Either way the pilot reads the time-out text.
      {m_server.Url("/silent?password=secret"), "12002 - The operation timed out"},
      {"http://127.0.0.1:1/closed?password=secret", "120"},  // nothing listens on port 1
      {"ftp://127.0.0.1/file?password=secret", "1004 - "},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(m_client.HttpGetTextWithError(c.url, error), "") << c.url;
    EXPECT_EQ(error.substr(0, c.errorStart.size()), c.errorStart) << c.url;
    // No reason may repeat the query, so its password never shows in a message.
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    // The form without an error argument fails in the same way.
    EXPECT_EQ(m_client.HttpGetText(c.url), "") << c.url;
  }
}

TEST_F(WinHttpClientTest, DownloadStoresTheBytesAndAFailureLeavesNoFile) {
  const std::filesystem::path folder = TestFolder();
  const std::filesystem::path target = folder / L"Kart\u00e9.gif";  // a name beyond the ANSI code page
  std::string error = "stale";
  m_client.HttpDownloadFile(m_server.Url("/map.gif?from=LSZH"), target, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(ReadWholeFile(target), std::string("GIF89a\0\x01", 8));

  // The same target is reused. A failed download must remove the file the first download stored
  // and leave no partial file.
  m_client.HttpDownloadFile(m_server.Url("/nowhere"), target, error);
  EXPECT_EQ(error.substr(0, 6), "404 - ");
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(std::filesystem::is_empty(folder));  // no partial file either
  std::filesystem::remove_all(folder);
}

TEST_F(WinHttpClientTest, SentRequestsReportTheirEndThroughTheMessageLoop) {
  // "unset" tells a callback that never ran apart from one that reported success with "".
  std::vector<std::string> ended(3, "unset");
  m_client.HttpSendGet(m_server.Url("/login?lat=1"), [&ended](const std::string& error) { ended[0] = error; });
  m_client.HttpSendGet(m_server.Url("/silent?lat=2"), [&ended](const std::string& error) { ended[1] = error; });
  m_client.HttpSendGet(m_server.Url("/choices?lat=3"), [&ended](const std::string& error) { ended[2] = error; });
  EXPECT_EQ(ended, std::vector<std::string>(3, "unset"));  // nothing runs before messages are dispatched
  PumpMessagesUntil([&] { return m_client.OpenRequests() == 0 && m_client.RunFinishedCallbacks() == 0; });
  EXPECT_EQ(ended[0], "");
  // The silent route is given up on after the client's 1500 ms step time-out.
  EXPECT_EQ(ended[1].substr(0, 8), "12002 - ");  // the silent one ends by its time-out
  EXPECT_EQ(ended[2], "300 - Multiple Choices");
  EXPECT_EQ(m_client.OpenRequests(), 0);
}

TEST_F(WinHttpClientTest, AReportsReplyIsDrainedNoFurtherThanADownload) {
  // A body of exactly kMaxBodyBytes succeeds, and one byte more ends with "1001 - ".
  const auto size = static_cast<std::size_t>(WinHttpClient::kMaxBodyBytes);
  m_server.SetRoute("/exact", WinServerRoute{WinServerBehaviour::Reply, 200, "OK", std::string(size, 'r')});
  m_server.SetRoute("/over", WinServerRoute{WinServerBehaviour::Reply, 200, "OK", std::string(size + 1, 'r')});
  std::vector<std::string> ended;
  for (const char* path : {"/exact", "/over"}) {
    m_client.HttpSendGet(m_server.Url(path), [&ended](const std::string& error) { ended.push_back(error); });
    // One request is pumped to the end before the next starts, so `ended` follows the order of the
    // paths.
    PumpMessagesUntil([&] { return m_client.OpenRequests() == 0 && m_client.RunFinishedCallbacks() == 0; });
  }
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[0], "");
  EXPECT_EQ(ended[1].substr(0, 7), "1001 - ");
}

TEST_F(WinHttpClientTest, RequestsAreGivenAMinuteUnlessToldOtherwise) {
  // Zero before any request handle has been opened.
  EXPECT_EQ(m_client.OpenRequestTimeout(), 0ms);
  WinHttpClient standard;
  standard.HttpSendGet(m_server.Url("/silent"));
  m_client.HttpSendGet(m_server.Url("/silent"));
  // Each worker opens its request handle in its own time.
  PumpMessagesUntil([&] { return standard.OpenRequestTimeout() > 0ms && m_client.OpenRequestTimeout() > 0ms; });
  EXPECT_EQ(standard.OpenRequestTimeout(), 60s);
  EXPECT_EQ(m_client.OpenRequestTimeout(), 1500ms);
}

TEST_F(WinHttpClientTest, ABlockingCallWhileOneWaitsIsRefusedNotNested) {
  std::string nestedText = "unset";
  std::string nestedError;
  bool asked = false;
  WinHttpClient* client = nullptr;
  // The pump drains messages, and on its first run only it makes a blocking call into the client
  // that is already waiting. `client` is set after construction because the lambda needs the
  // object it is passed to.
  WinHttpClient pumping(1500ms, [&] {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
    if (!asked) {
      asked = true;
      nestedText = client->HttpGetTextWithError(m_server.Url("/login"), nestedError);
    }
  });
  client = &pumping;
  // The silent server keeps the first call waiting while the pump runs for a message.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
  std::string error;
  EXPECT_EQ(pumping.HttpGetTextWithError(m_server.Url("/silent"), error), "");
  EXPECT_TRUE(asked);
  EXPECT_EQ(nestedText, "");
  // The nested call is refused with "1000 - " and empty text instead of starting a second request.
  EXPECT_EQ(nestedError.substr(0, 7), "1000 - ");
  EXPECT_EQ(pumping.HttpGetText(m_server.Url("/login")), "Login OK|42");  // free again afterwards
}

TEST_F(WinHttpClientTest, DestroyingTheClientWithARequestOpenRunsNoCallback) {
  bool ran = false;
  {
    WinHttpClient longWait(60s);
    longWait.HttpSendGet(m_server.Url("/silent"), [&ran](const std::string&) { ran = true; });
    // Gives the worker time to open its request, so one request is open when the client is
    // destroyed.
    Sleep(200);
    EXPECT_EQ(longWait.OpenRequests(), 1);
  }  // the destructor closes the request rather than waiting out its minute
  // Dispatches anything the request left queued. The callback must not run even then.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageW(&message);
  }
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace quilvane
