#include "net/login_test.h"

#include "net/url_encode.h"

namespace quilvane {
namespace {

// A failure text that quotes our request would show the password: cut the query out.
std::string WithoutQuery(std::string text) {
  for (std::size_t start = text.find("?r=1&"); start != std::string::npos; start = text.find("?r=1&", start)) {
    const std::size_t end = text.find_first_of(" \t\r\n\"'", start);
    text.erase(start, end == std::string::npos ? std::string::npos : end - start);
  }
  return text;
}

}  // namespace

std::string LoginTestUrl(const std::string& serverUrl, const std::string& username, const std::string& password) {
  return serverUrl + "?r=1&" + "user=" + UrlEncode(username) + "&pass=" + UrlEncode(password) + "&a=test";
}

LoginTestResult TestLogin(HttpClient& http, UserInterface& ui, const std::string& serverUrl,
                          const std::string& username, const std::string& password) {
  const HttpTextReply answer = http.HttpGetReply(LoginTestUrl(serverUrl, username, password));
  if (answer.status != 0 && !IsSuccessStatus(answer.status)) {
    // The server was reached and refused: its status is its reply.
    ui.ShowMessage("Login not ok, reply=" + WithoutQuery(answer.errorText), kApplicationTitle, MessageIcon::None);
    return LoginTestResult::Refused;
  }
  const std::string& reply = answer.body;
  if (reply.empty()) {
    ui.ShowMessage("No contact to server! Error=" + WithoutQuery(answer.errorText), kApplicationTitle,
                   MessageIcon::Critical);
    return LoginTestResult::NoContact;
  }
  // The server's sign of accepted credentials is "000" anywhere in its reply.
  if (reply.find("000") != std::string::npos) {
    ui.ShowMessage("Login ok, reply=" + reply, kApplicationTitle, MessageIcon::None);
    return LoginTestResult::Accepted;
  }
  ui.ShowMessage("Login not ok, reply=" + reply, kApplicationTitle, MessageIcon::None);
  return LoginTestResult::Refused;
}

}  // namespace quilvane
