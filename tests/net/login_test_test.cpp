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

  LoginTestResult Run(const std::string& user = "pilot", const std::string& password = "s3cret") {
    return TestLogin(m_http, m_ui, m_server.Url(kPage), user, password);
  }

  LocalHttpServer m_server;
  QtHttpClient m_http;
  FakeUserInterface m_ui;
};

TEST_F(LoginTest, ReplyDecidesByThe000Inside) {
  struct Case {
    const char* reply;
    LoginTestResult result;
    const char* message;
  };
  const Case cases[] = {
      {"000", LoginTestResult::Accepted, "Login ok, reply=000"},
      {"Result=000 Welcome", LoginTestResult::Accepted, "Login ok, reply=Result=000 Welcome"},
      {"you have 1000 points", LoginTestResult::Accepted, "Login ok, reply=you have 1000 points"},
      {"ERR 001 wrong password", LoginTestResult::Refused, "Login not ok, reply=ERR 001 wrong password"},
      {"00 0", LoginTestResult::Refused, "Login not ok, reply=00 0"},
  };
  for (const Case& c : cases) {
    m_server.Route(kPage, ReplyWith(c.reply));
    m_ui.messages.clear();
    EXPECT_EQ(Run(), c.result) << c.reply;
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text, c.message);
    EXPECT_EQ(m_ui.messages[0].icon, MessageIcon::None);
  }
}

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

TEST_F(LoginTest, NoReplyShowsNoContactWithTheFailureAndNeverThePassword) {
  struct Case {
    const char* name;
    ServerRoute route;
    const char* errorPart;  // what follows "Error="
  };
  const Case cases[] = {
      // An empty page is no reply: the message ends after "Error=".
      {"empty reply", ReplyWith(""), ""},
      // An error page is no reply either, even when it holds "000".
      {"error page", ReplyWith("<p>Error 1000</p>", 404, "Not Found"), "404 - Not Found"},
      {"cut off", Behaving(ServerBehaviour::CloseMidBody, std::string(3000, 'x')), "2 - "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.Route(kPage, c.route);
    m_ui.messages.clear();
    EXPECT_EQ(Run("pilot", "s3cret"), LoginTestResult::NoContact);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    const std::string& text = m_ui.messages[0].text;
    EXPECT_EQ(text.rfind(std::string("No contact to server! Error=") + c.errorPart, 0), 0u) << text;
    EXPECT_EQ(m_ui.messages[0].icon, MessageIcon::Critical);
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
  std::string HttpGetTextWithError(const std::string& url, std::string& errorText) override {
    errorText = "12002 - Error transferring " + url + " - timed out";
    return {};
  }
  void HttpSendGet(const std::string&, std::function<void()>) override {}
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
