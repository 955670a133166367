/*
 * Checks TestLogin against a local HTTP server reached through the Qt client, each request bounded
 * by two seconds. Each run sends one GET to the login page with the given user and password and
 * shows exactly one message on the fake interface; that message's text and icon carry the verdict.
 * The fixture starts the server, routes the page for each case and clears the fake's messages
 * between runs, so each case sees only its own reply. A last test uses a client that quotes the
 * request URL in its error text, to check what the message lets through.
 */
#include "net/login_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "net/qt_http_client.h"
#include "support/fake_user_interface.h"
#include "support/local_http_server.h"

namespace quilvane::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPage = "/trackhub/frmLogin.aspx";

class LoginTest : public ::testing::Test {
 protected:
  LoginTest() : m_http(2s) {}
  void SetUp() override { ASSERT_TRUE(m_server.Listening()); }

  // The default password is the string the no-contact test later searches every message for.
  LoginTestResult Run(const std::string& user = "pilot", const std::string& password = "s3cret") {
    return TestLogin(m_http, m_ui, m_server.Url(kPage), user, password);
  }

  LocalHttpServer m_server;
  QtHttpClient m_http;
  FakeUserInterface m_ui;
};

TEST_F(LoginTest, ReplyDecidesByThe000InsideAndARefusingStatusIsNotOk) {
  struct Case {
    ServerRoute route;
    LoginTestResult result;
    const char* message;
  };
  // The body decides only under a 2xx status, and the test is whether "000" appears anywhere in
  // it. "you have 1000 points" passes because it contains 000, "00 0" fails because the zeros are
  // split, and 201 counts like 200. Any other status, 300 included, is Refused and shows "status -
  // reason" in place of the body.
  const Case cases[] = {
      {ReplyWith("000"), LoginTestResult::Accepted, "Login ok, reply=000"},
      {ReplyWith("Result=000 Welcome"), LoginTestResult::Accepted, "Login ok, reply=Result=000 Welcome"},
      {ReplyWith("you have 1000 points"), LoginTestResult::Accepted, "Login ok, reply=you have 1000 points"},
      {ReplyWith("created 000", 201, "Created"), LoginTestResult::Accepted, "Login ok, reply=created 000"},
      {ReplyWith("ERR 001 wrong password"), LoginTestResult::Refused, "Login not ok, reply=ERR 001 wrong password"},
      {ReplyWith("00 0"), LoginTestResult::Refused, "Login not ok, reply=00 0"},
      // The server was reached but refused: its status is the reply, whatever the page
      // says, "000" included. Only a 2xx status answers the question.
      {ReplyWith("<p>Error 1000</p>", 404, "Not Found"), LoginTestResult::Refused,
       "Login not ok, reply=404 - Not Found"},
      {ReplyWith("000", 503, "Service Unavailable"), LoginTestResult::Refused,
       "Login not ok, reply=503 - Service Unavailable"},
      {ReplyWith("000", 300, "Multiple Choices"), LoginTestResult::Refused,
       "Login not ok, reply=300 - Multiple Choices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    m_server.Route(kPage, c.route);
    m_ui.messages.clear();
    EXPECT_EQ(Run(), c.result);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text, c.message);
    EXPECT_EQ(m_ui.messages[0].icon, MessageIcon::None);
  }
}

// LoginTestUrl writes the keys in the order r, user, pass, a=test, turning a space into "+" and
// "." into "%2E". The run with &, =, #, + and spaces in both values checks that they decode back
// to the same strings on the server, so none of them splits or ends the query.
TEST_F(LoginTest, RequestCarriesItsKeysInOrderWithTheValuesIntact) {
  m_server.Route(kPage, ReplyWith("000"));
  EXPECT_EQ(LoginTestUrl("https://h/trackhub/frmLogin.aspx", "pi lot", "a.b"),
            "https://h/trackhub/frmLogin.aspx?r=1&user=pi+lot&pass=a%2Eb&a=test");
  Run("Jo & Co=1 #2+", "p&ss=w#rd +x");
  ASSERT_EQ(m_server.Requests().size(), 1u);
  EXPECT_EQ(m_server.Requests()[0].path, kPage);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"r", "1"}, {"user", "Jo & Co=1 #2+"}, {"pass", "p&ss=w#rd +x"}, {"a", "test"}};
  EXPECT_EQ(DecodeQuery(m_server.Requests()[0].query), expected);
}

// A 2xx page with an empty body counts as no contact, just like a transport failure, and every
// no-contact message is Critical. The error part is "number - text": 2 for a body cut off, 10 for
// a redirect loop, and 1 once the server is shut down.
TEST_F(LoginTest, NoReplyShowsNoContactWithTheFailureAndNeverThePassword) {
  struct Case {
    const char* name;
    ServerRoute route;
    const char* errorPart;  // what follows "Error="
  };
  const Case cases[] = {
      // An empty page is no reply: the message ends after "Error=".
      {"empty reply", ReplyWith(""), ""},
      {"cut off", Behaving(ServerBehaviour::CloseMidBody, std::string(3000, 'x')), "2 - "},
      {"redirect loop", RedirectTo(kPage), "10 - "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.Route(kPage, c.route);
    m_ui.messages.clear();
    EXPECT_EQ(Run("pilot", "s3cret"), LoginTestResult::NoContact);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    const std::string& text = m_ui.messages[0].text;
    // rfind at position 0 is a starts-with check: it returns 0 only when the text begins with the
    // expected prefix, so later text in the error may differ.
    EXPECT_EQ(text.rfind(std::string("No contact to server! Error=") + c.errorPart, 0), 0u) << text;
    EXPECT_EQ(m_ui.messages[0].icon, MessageIcon::Critical);
    // The password must not appear anywhere in the message, whatever the client's error held.
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
  }

  m_server.Shutdown();
  m_ui.messages.clear();
  EXPECT_EQ(Run("pilot", "s3cret"), LoginTestResult::NoContact);
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text, "No contact to server! Error=1 - Connection refused");
}

// A client whose failure text quotes the whole request, as some transfer libraries do.
class QuotingHttpClient final : public HttpClient {
 public:
  std::string HttpGetText(const std::string&) override { return {}; }
  // Every GET fails, with an error text that embeds the full URL it was given, query and password
  // included.
  HttpTextReply HttpGetReply(const std::string& url) override {
    HttpTextReply reply;
    reply.errorText = "12002 - Error transferring " + url + " - timed out";
    return reply;
  }
  void HttpSendGet(const std::string&, RequestEnded) override {}
  void HttpDownloadFile(const std::string&, const std::filesystem::path&, std::string&) override {}
};

TEST(LoginTestMessage, QueryQuotedInAFailureIsCutOut) {
  QuotingHttpClient http;
  FakeUserInterface ui;
  EXPECT_EQ(TestLogin(http, ui, "http://h/p", "pilot", "s3cret"), LoginTestResult::NoContact);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "No contact to server! Error=12002 - Error transferring http://h/p - timed out");
}

}  // namespace
}  // namespace quilvane::testing
