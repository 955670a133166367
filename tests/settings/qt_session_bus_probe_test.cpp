// The knock at the session bus that keeps a hung bus from freezing the program's
// first keychain call, against a private dbus-daemon that answers and then hangs.
#include "settings/qt_session_bus_probe.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "settings/qt_secret_store.h"
#include "support/child_process.h"
#include "support/fake_user_interface.h"

namespace quilvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A session bus of the test's own: dbus-daemon listening in a fresh folder.
class PrivateBusTest : public ::testing::Test {
 protected:
  PrivateBusTest()
      : m_folder(fs::temp_directory_path() / ("quilvane-bus-" + std::to_string(getpid()))),
        m_socket{(m_folder / "bus").string(), false} {
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
  }
  ~PrivateBusTest() override {
    if (m_daemon) {
      m_daemon->Signal(SIGCONT);
    }
    m_daemon.reset();
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
  }

  void SetUp() override {
    if (std::string(QUILVANE_DBUS_DAEMON).empty()) {
      GTEST_SKIP() << "no dbus-daemon on this machine";
    }
    m_daemon.emplace(std::vector<std::string>{QUILVANE_DBUS_DAEMON, "--session", "--nofork", "--nopidfile",
                                              "--address=unix:path=" + m_socket.name},
                     std::vector<std::string>{}, m_folder / "daemon");
    ASSERT_TRUE(m_daemon->Started());
    ASSERT_TRUE(WaitFor([this] { return fs::exists(m_socket.name); }, 20s)) << m_daemon->Err();
  }

  fs::path m_folder;
  SessionBusSocket m_socket;
  std::optional<ChildProcess> m_daemon;
};

TEST_F(PrivateBusTest, AnAnsweringBusIsNotSilentAHungOneIs) {
  EXPECT_FALSE(SessionBusIsSilent(m_socket, 5s));
  m_daemon->Signal(SIGSTOP);
  EXPECT_TRUE(SessionBusIsSilent(m_socket, 300ms));
  m_daemon->Signal(SIGCONT);
  EXPECT_FALSE(SessionBusIsSilent(m_socket, 5s));
  // No bus where the address points: asking fails at once, there is nothing to wait for.
  EXPECT_FALSE(SessionBusIsSilent({(m_folder / "nobody").string(), false}, 5s));
  EXPECT_FALSE(SessionBusIsSilent({}, 5s));
}

TEST_F(PrivateBusTest, BehindAHungBusThePasswordIsKeptForTheRunAndThePilotIsToldOnce) {
  // The program finds its bus through the environment, as it would at start-up.
  const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::optional<std::string> saved = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + m_socket.name).c_str(), 1);
  m_daemon->Signal(SIGSTOP);
  FakeUserInterface ui;
  {
    QtSecretStore secrets(500ms);
    secrets.SetUserInterface(&ui);
    EXPECT_FALSE(secrets.ReadSecret("Password"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kKeychainSilentText);
    EXPECT_EQ(ui.messages[0].title, kApplicationTitle);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_FALSE(secrets.IsPersistent());
    EXPECT_TRUE(secrets.WriteSecret("Password", "run-only"));
    EXPECT_EQ(secrets.ReadSecret("Password"), "run-only");
    EXPECT_EQ(ui.messages.size(), 1u) << "told once a run";
  }
  if (saved) {
    setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}

}  // namespace
}  // namespace quilvane::testing
