#pragma once

#include <string>

#include "net/http_client.h"
#include "util/user_interface.h"

namespace quilvane {

// How the tracking server answered the login test.
enum class LoginTestResult {
  NoContact,  // no reply came back
  Accepted,   // the reply holds "000"
  Refused,    // a reply without "000", or an HTTP status other than 2xx
};

// The login test's request: the server URL, then r, user, pass and a=test in this
// order, the values escaped with UrlEncode.
std::string LoginTestUrl(const std::string& serverUrl, const std::string& username, const std::string& password);

// Asks the tracking server whether it accepts the user name and password as typed,
// waits for the reply and tells the pilot: "Login ok, reply=" or "Login not ok,
// reply=" with the reply (with the status and its reason when the server refused
// with a status other than 2xx), or "No contact to server! Error=" with the failure.
// The password goes only into the request, never into a message.
LoginTestResult TestLogin(HttpClient& http, UserInterface& ui, const std::string& serverUrl,
                          const std::string& username, const std::string& password);

}  // namespace quilvane
