// The settings window's tools without a window: what a front end gets from the model.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "net/login_check.h"
#include "records/fake_http_client.h"
#include "settings/settings_form_model.h"
#include "support/fake_user_interface.h"

namespace quilvane {
namespace {

using testing::FakeHttpClient;
using testing::FakeUserInterface;

// A fresh folder under the temporary folder, removed with the test.
class TempFolder {
 public:
  // The name joins a steady-clock tick count with a per-process counter, so two folders made
  // within one tick still differ. A leftover of that name is removed before creation, and errors
  // go into the error_code and are ignored.
  TempFolder() {
    static int counter = 0;
    m_path = std::filesystem::temp_directory_path() /
             ("quilvane_form_tools_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
              "_" + std::to_string(++counter));
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
    std::filesystem::create_directories(m_path, ec);
  }
  // Removes the folder and all it holds; the error_code overload keeps a failed removal from
  // throwing out of the destructor.
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  const std::filesystem::path& Path() const { return m_path; }
  // Binary mode keeps line ends as given. The temporary stream is flushed and closed at the end of
  // the statement, before the path is returned.
  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    std::ofstream(m_path / name, std::ios::binary) << text;
    return m_path / name;
  }

 private:
  std::filesystem::path m_path;
};

class SettingsFormTools : public ::testing::Test {
 protected:
  // The database lives in the temporary folder and is seeded with a fixed value. Its own hooks
  // count pumps in m_ownPumps, which tells them apart from the hooks the window lends during an
  // import. list.txt holds two airports.
  SettingsFormTools() : m_airports(m_folder.Path()) {
    m_airports.SeedRandom(3);
    m_airports.SetHooks(AirportDatabaseHooks{[this] { ++m_ownPumps; }, nullptr});
    m_list = m_folder.Write("list.txt", "KJFK 40.639751 -73.778925\nEGLL 51.4706 -0.461941\n");
  }

  TempFolder m_folder;
  AirportDatabase m_airports;
  std::filesystem::path m_list;
  Settings m_settings;
  // Built after m_settings because members are initialised in declaration order, so the reference
  // it takes is already constructed.
  SettingsFormModel m_form{m_settings, nullptr, FormatLocale{}};
  FakeUserInterface m_ui;
  int m_ownPumps = 0;
  int m_repaints = 0;
};

TEST_F(SettingsFormTools, AnImportLendsTheWindowsHooksAndGivesTheOwnBack) {
  std::string big;
  // Four hundred lines of name, latitude and longitude make an import long enough to let events
  // through.
  for (int i = 0; i < 400; ++i) {
    big += "A" + std::to_string(i) + " 10.0 20.0\n";
  }
  m_ui.inputAnswer = m_folder.Write("big.txt", big).string();
  m_form.ImportAirports(AirportListFormat::FsHost, m_airports, m_ui, [this] { ++m_repaints; });
  EXPECT_GT(m_ui.pendingEventRuns, 0) << "events go through the window's interface";
  EXPECT_GT(m_repaints, m_ui.pendingEventRuns) << "the progress line is painted at every one of them";
  EXPECT_EQ(m_ownPumps, 0);
  // After the import the database's own hook is in place again, and calling it counts one of its
  // pumps.
  ASSERT_TRUE(m_airports.Hooks().processPendingEvents);
  m_airports.Hooks().processPendingEvents();
  EXPECT_EQ(m_ownPumps, 1) << "the database's own hooks are back";
  EXPECT_EQ(m_airports.ImportProgress().airportsRead, 400);
  EXPECT_EQ(m_airports.ImportProgress().linesRead, 400);
}

TEST_F(SettingsFormTools, NoSecondToolStartsWhileOneRuns) {
  std::string big;
  for (int i = 0; i < 400; ++i) {
    big += "A" + std::to_string(i) + " 10.0 20.0\n";
  }
  m_ui.inputAnswer = m_folder.Write("big.txt", big).string();
  FakeHttpClient http;
  bool busySeen = false;
  m_ui.onProcessEvents = [&] {
    // Clicks that arrive while the import lets events through.
    busySeen = m_form.Busy();
    m_form.ImportAirports(AirportListFormat::TTools, m_airports, m_ui, nullptr);
    m_form.cmdTestLogin_Click(LoginTesterOver(http), m_ui);
  };
  // While the import runs, Busy() is true and both the nested import and the login test are
  // refused: only one path prompt appears and no URL is requested. Afterwards the busy flag and
  // the busy cursor are both cleared.
  m_form.ImportAirports(AirportListFormat::FsHost, m_airports, m_ui, nullptr);
  EXPECT_TRUE(busySeen);
  EXPECT_EQ(m_ui.prompts.size(), 1u);
  EXPECT_TRUE(http.requestedUrls.empty());
  EXPECT_EQ(m_airports.Count(), 400);
  EXPECT_FALSE(m_form.Busy());
  EXPECT_FALSE(m_ui.busyCursor);
}

TEST_F(SettingsFormTools, AnImportThatCannotBeSavedSaysSo) {
  // The data folder lies under a file, so "airports.dat" cannot be written there.
  const auto blocker = m_folder.Write("blocker", "x");
  AirportDatabase airports(blocker / "DATA");
  m_ui.inputAnswer = m_list.string();
  m_form.ImportAirports(AirportListFormat::FsHost, airports, m_ui, nullptr);
  EXPECT_EQ(airports.Count(), 2) << "the airports serve this run";
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text,
            "The airports could not be saved to " + (blocker / "DATA" / "airports.dat").string() + ".");
  EXPECT_EQ(m_ui.messages[0].icon, MessageIcon::Exclamation);
  // The two airports stay loaded for this run, one exclamation message names the path that failed,
  // and the label notes the missing save.
  EXPECT_EQ(m_form.lblImport(), "2 airports imported, not saved.");
}

TEST_F(SettingsFormTools, TheDefaultAnswersNameEachFormatsFileInTheDataFolder) {
  struct Case {
    AirportListFormat format;
    const char* file;
  };
  for (const Case& c :
       {Case{AirportListFormat::FsHost, "airports.txt"}, Case{AirportListFormat::TTools, "Airports030528.txt"}}) {
    FakeUserInterface ui;  // answers with the default
    m_form.ImportAirports(c.format, m_airports, ui, nullptr);
    // With the default answer, the first message names that format's default file under the data
    // folder and the second says no airports were found.
    ASSERT_EQ(ui.messages.size(), 2u) << c.file;
    EXPECT_NE(ui.messages[0].text.find((m_folder.Path() / c.file).string()), std::string::npos) << ui.messages[0].text;
    EXPECT_EQ(ui.messages[1].text, "No airports found.");
  }
}

TEST_F(SettingsFormTools, LoginTestSendsTheTypedValues) {
  FakeHttpClient http;
  m_form.SetServer("http://track.example/t.aspx");
  m_form.SetUsername("me");
  m_form.SetPassword("pw");
  // The request is built from the typed server, user and password, with r=1 and a=test added. The
  // fake client's reply leads to the no-contact message.
  m_form.cmdTestLogin_Click(LoginTesterOver(http), m_ui);
  ASSERT_EQ(http.requestedUrls.size(), 1u);
  EXPECT_EQ(http.requestedUrls[0], "http://track.example/t.aspx?r=1&user=me&pass=pw&a=test");
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text.rfind("No contact to server! Error=", 0), 0u);
  EXPECT_FALSE(m_ui.busyCursor);
  EXPECT_TRUE(m_settings.Username.empty()) << "nothing is copied into the record";
}

TEST_F(SettingsFormTools, PasswordNoteFollowsTheSecretStore) {
  EXPECT_EQ(m_form.lblPasswordNote(), "");
  // The note is empty while the secret store keeps the password across runs, and appears once it
  // can keep it only for this run.
  m_form.SetPasswordPersistent(false);
  EXPECT_EQ(m_form.lblPasswordNote(), "The password is kept for this run only.");
}

}  // namespace
}  // namespace quilvane
