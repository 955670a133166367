/*
 * Tests QtHttpClient against a local server through its blocking text GET, its file download and
 * the HttpSendGet report that returns at once. Only a 2xx status succeeds. Every failure gives
 * empty text and an error of the form "number - description" that leaves out the query, and a
 * failed download leaves no file, not even an older one at the target. Each test gets a client
 * with a 300 ms time-out and its own folder under the temp directory, removed with all its
 * contents afterwards. Further tests cover the body size cap, the refusal of a blocking call made
 * while another waits, the one-minute default time-out, and a client destroyed with a request
 * open.
 */
#include "net/qt_http_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/local_http_server.h"

namespace quilvane::testing {
namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::filesystem::path& file) {
  // Binary mode keeps the bytes exact, so the zero byte and binary run in a downloaded image
  // compare as sent.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class QtHttpClientTest : public ::testing::Test {
 protected:
  QtHttpClientTest() : m_client(300ms) {
    // The static counter gives each fixture a fresh folder within one process, and the process id
    // keeps separate test processes apart.
    static int counter = 0;
    m_folder = std::filesystem::temp_directory_path() /
               ("quilvane-http-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(m_folder);
  }
  ~QtHttpClientTest() override {
    // The error_code overload of remove_all does not throw, so a failed clean-up cannot throw out
    // of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  void SetUp() override { ASSERT_TRUE(m_server.Listening()); }

  // The files in the download folder, to show that nothing half-written stays behind.
  int FilesInFolder() const {
    // Every entry counts, whatever its kind; directory_iterator does not descend into subfolders.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder)) {
      ++count;
    }
    return count;
  }

  LocalHttpServer m_server;
  QtHttpClient m_client;
  std::filesystem::path m_folder;
};

// Success also clears a stale error text ("stale" becomes ""). The target reaches the server
// exactly as written, and no request is left open once the call returns.
TEST_F(QtHttpClientTest, NormalReplyComesBackWholeAndTheRequestAsSent) {
  m_server.Route("/trackhub/frmLogin.aspx", ReplyWith("Result: 000 welcome"));
  std::string error = "stale";
  const std::string body =
      m_client.HttpGetTextWithError(m_server.Url("/trackhub/frmLogin.aspx?r=1&user=pilot&a=test"), error);
  EXPECT_EQ(body, "Result: 000 welcome");
  EXPECT_EQ(error, "");
  ASSERT_EQ(m_server.Requests().size(), 1u);
  EXPECT_EQ(m_server.Requests()[0].method, "GET");
  EXPECT_EQ(m_server.Requests()[0].target, "/trackhub/frmLogin.aspx?r=1&user=pilot&a=test");
  EXPECT_EQ(m_client.OpenRequests(), 0);
}

TEST_F(QtHttpClientTest, QueryValuesArriveWithTheirMeaningAndDoubledPercentsAsValidEscapes) {
  m_server.Route("/p", ReplyWith("ok"));
  // Our query values write "%" as "%%", which no URL parser takes as it is; it goes
  // out as "%25%25", which a server reads back as "%%". Qt writes an escaped letter,
  // digit or "." plainly (the same character to every server); other escapes stay.
  EXPECT_EQ(m_client.HttpGetText(m_server.Url("/p?pass=100%%&lon=-0%2E45430&u=a+b%26c%3A")), "ok");
  ASSERT_EQ(m_server.Requests().size(), 1u);
  EXPECT_EQ(m_server.Requests()[0].query, "pass=100%25%25&lon=-0.45430&u=a+b%26c%3A");
  const std::vector<std::pair<std::string, std::string>> decoded = {
      {"pass", "100%%"}, {"lon", "-0.45430"}, {"u", "a b&c:"}};
  EXPECT_EQ(DecodeQuery(m_server.Requests()[0].query), decoded);
}

TEST(EscapeStrayPercents, OnlyPercentsThatStartNoEscapeChange) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},       {"a%2Eb", "a%2Eb"}, {"100%%", "100%25%25"}, {"%%%2E", "%25%25%2E"},
      {"x%", "x%25"}, {"x%4", "x%254"},   {"%zz", "%25zz"},
  };
  for (const auto& [in, out] : cases) {
    // A percent is escaped to %25 unless two hex digits follow it. "%2E" stays; "x%4" has one
    // digit and "%zz" has none, so both are escaped, as is a trailing "x%". In "%%%2E" the first
    // two percents are escaped and the third stays.
    EXPECT_EQ(EscapeStrayPercents(in), out) << in;
  }
}

// Every failure: empty text, "number - description" without the query (it holds
// the password), nothing left open, and no file, not even a stale one.
TEST_F(QtHttpClientTest, FailuresGiveEmptyTextAnErrorTextAndNoFile) {
  struct Case {
    const char* name;
    ServerRoute route;
    const char* errorPrefix;
  };
  // 1003 follows the short time-out, 2 a body cut off and 10 a redirect loop, while HTTP failures
  // show their status and reason. 300 and 304 fail like 404 and 500, even with "000" in the body.
  const Case cases[] = {
      {"never answers (short time-out)", Behaving(ServerBehaviour::NeverAnswer), "1003 - "},
      {"closes mid-body", Behaving(ServerBehaviour::CloseMidBody, std::string(4000, 'x')), "2 - "},
      {"page not found", ReplyWith("error 1000", 404, "Not Found"), "404 - Not Found"},
      {"server error", ReplyWith("000", 500, "Internal Server Error"), "500 - "},
      // A 3xx that is not followed is no answer either: only 2xx succeeds.
      {"multiple choices", ReplyWith("000", 300, "Multiple Choices"), "300 - Multiple Choices"},
      {"not modified", ReplyWith("", 304, "Not Modified"), "304 - Not Modified"},
      {"redirect loop", RedirectTo("/loop"), "10 - "},
  };
  // The whole error must be digits, " - " and at least one more character, so an error ending
  // right after " - " fails this match.
  const std::regex form(R"(\d+ - .+)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Routing "/loop" per case lets the redirect case point back at the very path it answers.
    m_server.Route("/loop", c.route);
    std::string error;
    EXPECT_EQ(m_client.HttpGetTextWithError(m_server.Url("/loop?r=1&pass=secret"), error), "");
    EXPECT_EQ(error.rfind(c.errorPrefix, 0), 0u) << error;
    EXPECT_TRUE(std::regex_match(error, form)) << error;
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;

    const std::filesystem::path target = m_folder / "$GCM_TEMP.GIF";
    // An existing file is written first, so each failure must remove a file that is already there,
    // not just avoid creating one.
    std::ofstream(target) << "a stale map from an earlier run";
    std::string downloadError;
    m_client.HttpDownloadFile(m_server.Url("/loop?pass=secret"), target, downloadError);
    EXPECT_EQ(downloadError.rfind(c.errorPrefix, 0), 0u) << downloadError;
    EXPECT_FALSE(std::filesystem::exists(target));
    // An empty folder also rules out a temporary file left beside the target.
    EXPECT_EQ(FilesInFolder(), 0);
    EXPECT_EQ(m_client.OpenRequests(), 0);
  }
}

TEST_F(QtHttpClientTest, ServerThatIsDownGivesAnErrorText) {
  const std::string url = m_server.Url("/p?r=1&pass=secret");
  // The URL is taken before shutdown, so the request goes to a closed port and is refused with
  // error number 1.
  m_server.Shutdown();
  std::string error;
  EXPECT_EQ(m_client.HttpGetTextWithError(url, error), "");
  EXPECT_EQ(error.rfind("1 - ", 0), 0u) << error;  // connection refused
  EXPECT_EQ(error.find("secret"), std::string::npos) << error;
}

TEST_F(QtHttpClientTest, RedirectToTheSameSchemeIsFollowed) {
  m_server.Route("/old", RedirectTo("/new"));
  m_server.Route("/new", ReplyWith("moved here"));
  // The redirect is followed within the one call, and the server sees both requests, the second
  // for /new.
  EXPECT_EQ(m_client.HttpGetText(m_server.Url("/old")), "moved here");
  ASSERT_EQ(m_server.Requests().size(), 2u);
  EXPECT_EQ(m_server.Requests()[1].path, "/new");
}

// The body holds a zero byte and 3000 bytes of 0x01, and the existing file is longer than the
// body. The result must equal the body byte for byte, so no tail of the old file may remain. One
// file in the folder shows that no temporary copy is left.
TEST_F(QtHttpClientTest, DownloadStoresTheWholeBodyAndLeavesNoOtherFile) {
  std::string gif = "GIF89a";
  gif += std::string(3000, '\x01');
  gif += '\0';
  gif += "tail";
  m_server.Route("/cgi-bin/gcmap", ReplyWith(gif, 200, "OK", "image/gif"));
  const std::filesystem::path target = m_folder / "$GCM_TEMP.GIF";
  std::ofstream(target) << "an older, longer file that must not leave its tail behind" << std::string(5000, 'z');
  std::string error = "stale";
  m_client.HttpDownloadFile(m_server.Url("/cgi-bin/gcmap?PATH=LSZH-LSZB"), target, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(ReadFile(target), gif);
  EXPECT_EQ(FilesInFolder(), 1);
}

// A body of exactly kMaxBodyBytes is stored whole. One byte more fails with 1001 and also removes
// the file the first download wrote.
TEST_F(QtHttpClientTest, DownloadIsCappedAt20MiB) {
  const std::filesystem::path target = m_folder / "map.gif";
  m_server.Route("/exact", ReplyWith(std::string(QtHttpClient::kMaxBodyBytes, 'm')));
  m_server.Route("/over", ReplyWith(std::string(QtHttpClient::kMaxBodyBytes + 1, 'm')));
  QtHttpClient patient(10s);  // 20 MiB through the loopback may take longer than the short time-out
  std::string error;
  patient.HttpDownloadFile(m_server.Url("/exact"), target, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(std::filesystem::file_size(target), static_cast<std::uintmax_t>(QtHttpClient::kMaxBodyBytes));

  patient.HttpDownloadFile(m_server.Url("/over"), target, error);
  EXPECT_EQ(error.rfind("1001 - ", 0), 0u) << error;
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(FilesInFolder(), 0);
}

// The first timer fires while the outer GET waits on the held /slow reply, so it runs inside that
// wait. Both blocking calls there are refused with 1000, never reach the server and leave no file,
// while HttpSendGet still goes out. The second timer releases the outer reply, which then comes
// back whole with no error.
TEST_F(QtHttpClientTest, SecondBlockingCallWhileOneWaitsIsRefusedNotNested) {
  m_server.Route("/slow", Behaving(ServerBehaviour::Hold, "outer reply"));
  m_server.Route("/other", ReplyWith("inner reply"));
  m_server.Route("/report", ReplyWith(""));
  QtHttpClient client(5s);
  std::string innerText = "unset";
  std::string innerError;
  std::string downloadError;
  bool reportEnded = false;
  bool waitingSeen = false;
  const std::filesystem::path target = m_folder / "nested.gif";
  // Runs inside the outer call's wait, as a click or a timer would.
  QTimer::singleShot(20, [&] {
    waitingSeen = client.Waiting();
    innerText = client.HttpGetTextWithError(m_server.Url("/other"), innerError);
    client.HttpDownloadFile(m_server.Url("/other"), target, downloadError);
    // A report is not a blocking call: it goes out during the wait.
    client.HttpSendGet(m_server.Url("/report"), [&](const std::string&) { reportEnded = true; });
  });
  // At 60 ms this runs after the inner calls queued at 20 ms.
  QTimer::singleShot(60, [&] { m_server.ReleaseHeld(); });
  std::string outerError;
  EXPECT_EQ(client.HttpGetTextWithError(m_server.Url("/slow"), outerError), "outer reply");
  EXPECT_EQ(outerError, "");
  EXPECT_TRUE(waitingSeen);
  EXPECT_EQ(innerText, "");
  EXPECT_EQ(innerError.rfind("1000 - ", 0), 0u) << innerError;
  EXPECT_EQ(downloadError.rfind("1000 - ", 0), 0u) << downloadError;
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(PumpEventsUntil([&] { return reportEnded; }));
  // A refused blocking call must never show up among the server's received requests.
  for (const ReceivedRequest& request : m_server.Requests()) {
    EXPECT_NE(request.path, "/other") << "a refused call must not reach the server";
  }
  EXPECT_FALSE(client.Waiting());
}

// HttpSendGet returns before any reply, with its request already counted as open, and calls the
// callback once per request. The error is empty on a 2xx reply, "302 - " for a 302, 1003 after the
// 300 ms time-out and 1 for a closed port, and none of them carries the query.
TEST_F(QtHttpClientTest, SendGetReturnsAtOnceAndReportsItsEndEitherWay) {
  m_server.Route("/held", Behaving(ServerBehaviour::Hold));
  std::vector<std::string> ended;
  const auto noteEnd = [&](const std::string& errorText) { ended.push_back(errorText); };
  m_client.HttpSendGet(m_server.Url("/held"), noteEnd);
  EXPECT_TRUE(ended.empty());
  EXPECT_EQ(m_client.OpenRequests(), 1);
  EXPECT_TRUE(PumpEventsUntil([&] { return m_server.OpenRequests() == 1; }));
  m_server.ReleaseHeld();
  ASSERT_TRUE(PumpEventsUntil([&] { return ended.size() == 1; }));
  EXPECT_EQ(ended[0], "");

  // A refusal, a server that never answers (ends with the time-out) and one that is down.
  m_server.Route("/refused", ReplyWith("000", 302, "Found"));
  m_client.HttpSendGet(m_server.Url("/refused?pass=secret"), noteEnd);
  ASSERT_TRUE(PumpEventsUntil([&] { return ended.size() == 2; }));
  EXPECT_EQ(ended[1].rfind("302 - ", 0), 0u) << ended[1];
  m_server.Route("/silent", Behaving(ServerBehaviour::NeverAnswer));
  m_client.HttpSendGet(m_server.Url("/silent?pass=secret"), noteEnd);
  ASSERT_TRUE(PumpEventsUntil([&] { return ended.size() == 3; }));
  EXPECT_EQ(ended[2].rfind("1003 - ", 0), 0u) << ended[2];
  const std::string downUrl = m_server.Url("/held?pass=secret");
  m_server.Shutdown();
  m_client.HttpSendGet(downUrl, noteEnd);
  ASSERT_TRUE(PumpEventsUntil([&] { return ended.size() == 4; }));
  EXPECT_EQ(ended[3].rfind("1 - ", 0), 0u) << ended[3];
  for (const std::string& errorText : ended) {
    EXPECT_EQ(errorText.find("secret"), std::string::npos) << errorText;
  }
  EXPECT_EQ(m_client.OpenRequests(), 0);
}

// The size cap holds for a report's reply too: exactly kMaxBodyBytes ends with an empty error, and
// one byte more ends with 1001.
TEST_F(QtHttpClientTest, AReportsReplyIsDrainedNoFurtherThanADownload) {
  m_server.Route("/exact", ReplyWith(std::string(QtHttpClient::kMaxBodyBytes, 'r')));
  m_server.Route("/over", ReplyWith(std::string(QtHttpClient::kMaxBodyBytes + 1, 'r')));
  QtHttpClient patient(10s);  // 20 MiB through the loopback may take longer than the short time-out
  std::vector<std::string> ended;
  patient.HttpSendGet(m_server.Url("/exact"), [&](const std::string& errorText) { ended.push_back(errorText); });
  ASSERT_TRUE(PumpEventsUntil([&] { return ended.size() == 1; }, 20000));
  EXPECT_EQ(ended[0], "");
  patient.HttpSendGet(m_server.Url("/over"), [&](const std::string& errorText) { ended.push_back(errorText); });
  ASSERT_TRUE(PumpEventsUntil([&] { return ended.size() == 2; }, 20000));
  EXPECT_EQ(ended[1].rfind("1001 - ", 0), 0u) << ended[1];
  EXPECT_EQ(patient.OpenRequests(), 0);
}

TEST_F(QtHttpClientTest, RequestsAreGivenAMinuteUnlessToldOtherwise) {
  m_server.Route("/silent", Behaving(ServerBehaviour::NeverAnswer));
  // Before any request this reads 0 ms; after one it gives that request's time-out, 60 s for a
  // default-built client and 300 ms for the fixture's.
  EXPECT_EQ(m_client.OpenRequestTimeout(), 0ms);
  QtHttpClient standard;
  // HttpSendGet is also called here with no callback at all.
  standard.HttpSendGet(m_server.Url("/silent"));
  EXPECT_EQ(standard.OpenRequestTimeout(), 60s);
  m_client.HttpSendGet(m_server.Url("/silent"));
  EXPECT_EQ(m_client.OpenRequestTimeout(), 300ms);
}

// Destroying the client with a request still open must drop its callback: events are pumped after
// the scope ends, and the flag stays false.
TEST_F(QtHttpClientTest, ClientDestroyedWithARequestOpenRunsNoCallback) {
  m_server.Route("/silent", Behaving(ServerBehaviour::NeverAnswer));
  bool called = false;
  {
    QtHttpClient client(5s);
    client.HttpSendGet(m_server.Url("/silent"), [&](const std::string&) { called = true; });
    EXPECT_TRUE(PumpEventsUntil([&] { return m_server.OpenRequests() == 1; }));
  }
  PumpEvents(20);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace quilvane::testing
