// The settings window's tools on the real widgets: the airport list imports with
// their progress and messages, and the login test against a local server.
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "app/qt_user_interface.h"
#include "app_windows_fixture.h"
#include "geo/airport_file.h"
#include "support/local_http_server.h"

namespace quilvane::testing {
namespace {

// A format-1 list of `count` airports along a line of latitudes, with a comment and a
// malformed line in it.
std::string Format1List(int count) {
  // The text opens with a comment line, a blank line and "BROKEN 12.5", which has too few fields;
  // the import must pass over all three, so only the generated airports are counted.
  std::string text = "# airports for the settings window's import\n\nBROKEN 12.5\n";
  // Airport i is "X<i>" at latitude 10 + i*0.01 and longitude -70 - i*0.01 with a trailing 100.
  // With a count of 1500, the last one is X1499 at 24.99 and -84.99, which std::to_string writes
  // with six decimals, as in "24.990000".
  for (int i = 0; i < count; ++i) {
    text += "X" + std::to_string(i) + " " + std::to_string(10.0 + i * 0.01) + " " + std::to_string(-70.0 - i * 0.01) +
            " 100\n";
  }
  return text;
}

// Binary mode writes each "\n" as it is. The temporary stream is closed at the end of the
// statement, so the file is complete before any button is clicked.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// What the pilot sees while an import lets events through.
struct DuringImport {
  // One label text for each time the import let events run, in the order they ran.
  std::vector<std::string> progress;
  // Starts true and is only ever ANDed, so a single moment without the busy cursor leaves it
  // false.
  bool busyPointer = true;
  // Starts false and is only ever ORed, so one moment with either button enabled leaves it true.
  bool buttonsEnabled = false;
  // Makes sure the close attempt happens once, on the first event run.
  bool closedMidway = false;
};

class SettingsTools : public SettingsWindowFixture {
 protected:
  // Watches the window at every moment the import lets events through.
  void Watch(DuringImport& seen) {
    // The fake interface calls this hook whenever the import lets events through. The lambda holds
    // seen by reference, so seen must live until the import has finished.
    m_ui.onProcessEvents = [this, &seen] {
      seen.progress.push_back(LabelText("lblImport"));
      // Reads the fake's cursor state, so it records whether the busy pointer was set at this
      // moment.
      seen.busyPointer = seen.busyPointer && m_ui.busyCursor;
      seen.buttonsEnabled = seen.buttonsEnabled || Find<QPushButton>("cmdAirportsRead2")->isEnabled() ||
                            Find<QPushButton>("cmdSave")->isEnabled();
      if (!seen.closedMidway) {
        // The pilot tries to close the window half-way; the import is still running in it.
        seen.closedMidway = true;
        // This is a real close request made while the import is running; the test later expects
        // the window to still be visible.
        m_window->close();
      }
      // Runs the events that are really pending, so the close request and the repaints reach the
      // window while the import is still going.
      QApplication::processEvents();
    };
  }
};

// The input box is answered with its proposed path, so the file has to sit at the data folder's
// airports.txt.
TEST_F(SettingsTools, ImportsTheDefaultFileWithProgressAndSavesTheDatabase) {
  OpenWith(Defaults());
  WriteFile(m_folder / "airports.txt", Format1List(1500));
  DuringImport seen;
  Watch(seen);

  Click("cmdAirportsRead");  // the input box's default answer: the data folder's airports.txt

  // Exactly one question was asked, and no message box appeared despite the malformed line.
  ASSERT_EQ(m_ui.prompts, std::vector<std::string>{"File name?"});
  EXPECT_TRUE(m_ui.messages.empty());
  EXPECT_EQ(m_airports.Count(), 1500);
  // Records are counted from 1, so record 1500 is the last generated airport, X1499.
  EXPECT_EQ(m_airports.IdentTrimmed(1500), "X1499");
  // Reading the database file back, rather than the list in memory, shows the file was written
  // during the click.
  EXPECT_EQ(ReadAirportFile(m_airports.DatabaseFile()).Count(), 1500) << "saved at once";
  EXPECT_FALSE(m_ui.busyCursor) << "the normal pointer is back";
  EXPECT_EQ(LabelText("lblImport"), "1500 airports imported.");

  // The window stayed responsive: events ran about once in twenty lines, the progress line
  // moved on between them, the pointer was busy throughout and the buttons were off.
  ASSERT_GT(m_ui.pendingEventRuns, 20);
  EXPECT_TRUE(seen.busyPointer);
  EXPECT_FALSE(seen.buttonsEnabled);
  EXPECT_TRUE(m_window->isVisible()) << "not closed under the running import";
  // An rfind at position 0 that returns 0 is a "starts with" check.
  EXPECT_EQ(seen.progress.front().rfind("Importing airports: ", 0), 0u) << seen.progress.front();
  EXPECT_NE(seen.progress.front(), seen.progress.back());
  EXPECT_NE(seen.progress.back().find(" read from "), std::string::npos) << seen.progress.back();
  // Once the import has finished, the Save button is enabled again.
  EXPECT_TRUE(Find<QPushButton>("cmdSave")->isEnabled());
}

TEST_F(SettingsTools, Format2ImportOfAMissingFileSaysSoAndKeepsTheSavedDatabase) {
  OpenWith(Defaults());
  WriteFile(m_folder / "first.txt", "KJFK 40.639751 -73.778925\n");
  m_ui.inputAnswer = (m_folder / "first.txt").string();
  Click("cmdAirportsRead");
  ASSERT_EQ(m_airports.Count(), 1);
  // This size is the yardstick that shows the failed import below leaves the file untouched.
  const auto savedSize = std::filesystem::file_size(m_airports.DatabaseFile());

  // The folder "nowhere" is never created, so opening the file must fail.
  const std::filesystem::path missing = m_folder / "nowhere" / "Airports030528.txt";
  m_ui.inputAnswer = missing.string();
  Click("cmdAirportsRead2");

  // Two messages are expected, in this order: the open error carrying the path and the reason,
  // then the count.
  ASSERT_EQ(m_ui.messages.size(), 2u);
  EXPECT_EQ(m_ui.messages[0].text.rfind("TTools_Load_Airport_Text: Error opening " + missing.string() + ": ", 0), 0u)
      << m_ui.messages[0].text;
  EXPECT_EQ(m_ui.messages[1].text, "No airports found.");
  EXPECT_EQ(m_ui.messages[1].icon, MessageIcon::None);
  // The list in memory ends up empty, even though the file on disk keeps its earlier content.
  EXPECT_EQ(m_airports.Count(), 0);
  EXPECT_EQ(std::filesystem::file_size(m_airports.DatabaseFile()), savedSize) << "the file is left as it was";
  EXPECT_EQ(LabelText("lblImport"), "");
  EXPECT_FALSE(m_ui.busyCursor);
}

TEST_F(SettingsTools, Format2ListAndACancelledInputBox) {
  OpenWith(Defaults());
  // Format 2 writes degrees*minutes. N40*38.4 gives 40 + 38.4/60 = 40.64, and W073*46.7 gives -(73
  // + 46.7/60) = -73.778333.
  WriteFile(m_folder / "tt.txt", "KJFK,N40*38.4,W073*46.7\nEGLL,N51*28.2,W000*27.7\n");
  m_ui.inputAnswer = (m_folder / "tt.txt").string();
  Click("cmdAirportsRead2");
  ASSERT_EQ(m_airports.Count(), 2);
  EXPECT_NEAR(m_airports.Record(1).Lat, 40.64, 1e-9);
  EXPECT_NEAR(m_airports.Record(1).Lon, -73.778333333, 1e-6);

  // Cancel (an empty answer) does nothing at all.
  m_ui.inputAnswer = "";
  // After cancelling, the label still shows the earlier import's result.
  Click("cmdAirportsRead");
  EXPECT_EQ(m_airports.Count(), 2);
  EXPECT_TRUE(m_ui.messages.empty());
  EXPECT_EQ(LabelText("lblImport"), "2 airports imported.");
}

TEST_F(SettingsTools, TheRealInputBoxAsksForTheFileWithTheDefaultAnswer) {
  WriteFile(m_folder / "airports.txt", Format1List(3));
  // The real interface is used here, not the fake, so a real modal QInputDialog appears.
  QtUserInterface qtUi;
  frmSettings window(SettingsWindowLinks{m_settings, m_secrets, nullptr, m_http, qtUi, m_airports, nullptr, m_locale});
  window.Open();
  QString prompt;
  QString proposed;
  // A zero-delay timer runs inside the dialog's own event loop. The click does not return until
  // the dialog closes, so this lambda reads the prompt and the proposed text, then accepts.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    prompt = dialog->labelText();
    proposed = dialog->textValue();
    dialog->accept();
  });
  QTest::mouseClick(window.findChild<QPushButton*>("cmdAirportsRead"), Qt::LeftButton);
  EXPECT_EQ(prompt, "File name?");
  EXPECT_EQ(proposed.toStdString(), (m_folder / "airports.txt").string());
  EXPECT_EQ(m_airports.Count(), 3);
  // No override cursor is left on the application after the import.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer is gone";
}

TEST_F(SettingsTools, LoginTestUsesTheTypedValuesAndSavesNothing) {
  LocalHttpServer server;
  ASSERT_TRUE(server.Listening());
  OpenWith(Defaults());
  // Selecting all and then typing replaces the box's content the way a user would.
  auto type = [this](const char* box, const std::string& text) {
    auto* edit = Find<QLineEdit>(box);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(text));
  };
  type("txtServer", server.Url("/trackhub/frmLogin.aspx"));
  // The ampersand, the equals sign and the spaces in these values test how the request's query is
  // encoded.
  type("txtUsername", "ann & co");
  type("txtPassword", "p=1 2");

  struct Case {
    ServerRoute route;
    std::string message;
    MessageIcon icon;
  };
  const Case cases[] = {
      {ReplyWith("ok 000"), "Login ok, reply=ok 000", MessageIcon::None},
      {ReplyWith("wrong password"), "Login not ok, reply=wrong password", MessageIcon::None},
      {ReplyWith("", 500, "Internal Server Error"), "Login not ok, reply=500 - Internal Server Error",
       MessageIcon::None},
  };
  for (const Case& c : cases) {
    // The route is replaced before each click, so each request receives that case's reply.
    server.Route("/trackhub/frmLogin.aspx", c.route);
    // Clearing the list means each case sees only the message from its own click.
    m_ui.messages.clear();
    Click("cmdTestLogin");
    ASSERT_EQ(m_ui.messages.size(), 1u) << c.message;
    // Only the start of the message is compared, so further text after the expected prefix is
    // allowed.
    EXPECT_EQ(m_ui.messages[0].text.substr(0, c.message.size()), c.message);
    EXPECT_EQ(m_ui.messages[0].icon, c.icon) << c.message;
    EXPECT_EQ(m_ui.messages[0].text.find("p=1 2"), std::string::npos) << "the password is never shown";
    EXPECT_FALSE(m_ui.busyCursor);
  }
  // One request per click.
  ASSERT_EQ(server.Requests().size(), 3u);
  // The decoded pairs come back in order, and the values are exactly what was typed.
  EXPECT_EQ(DecodeQuery(server.Requests()[0].query),
            (std::vector<std::pair<std::string, std::string>>{
                {"r", "1"}, {"user", "ann & co"}, {"pass", "p=1 2"}, {"a", "test"}}));
  // The typed values are used only for the test: the record, the save counter and the store all
  // keep their old values.
  EXPECT_EQ(m_settings.Username, "pilot") << "nothing is copied";
  EXPECT_EQ(m_saves, 0);
  EXPECT_EQ(m_store.ReadValue("Settings", "Username"), "pilot");
}

}  // namespace
}  // namespace quilvane::testing
