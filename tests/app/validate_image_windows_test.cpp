// The "Confirm validation" window with a flight log's values, and the image window.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <sstream>

#include "app/frm_image.h"
#include "app/frm_validate_check.h"
#include "app_windows_fixture.h"
#include "records/flight_log_check.h"

namespace quilvane::testing {
namespace {

// The whole file is read through its stream buffer; binary mode keeps every byte as it is.
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

using ValidateWindow = SettingsWindowFixture;

TEST_F(ValidateWindow, MatchesAFlightLogsValuesAndRefusesAnExtraBlankInTheId) {
  // The values as a pilot reads them off a written flight log.
  const auto checks = CheckFlightLogBytes(ReadBytes(QUILVANE_GOLDEN_DIR "/clean_leg.TXT"));
  ASSERT_EQ(checks.size(), 1u);
  const FlightLogCheck& log = checks[0];
  ASSERT_EQ(log.printedRevision, 1);
  // The printed ID is 11 characters long, so the extra blank added later makes it 12.
  ASSERT_EQ(log.printedId.size(), 11u);

  OpenWith(Defaults());
  Click("cmdValidTest");
  // The settings window owns the validation window that the button opened.
  frmValidateCheck* window = m_window->ValidateTestWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->windowTitle(), "Confirm validation");
  auto* instruction = window->findChild<QLabel*>("lblInstruction");
  ASSERT_NE(instruction, nullptr);
  EXPECT_EQ(instruction->text().toStdString(), kValidateTestInstruction);
  auto* hint = window->findChild<QLabel*>("lblHintER_Aircraft");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text(), "eg. P-38L \"Jane\" w/tanks");
  EXPECT_EQ(window->findChild<QLabel*>("lblRev")->text(), "Validation Rev.:");

  // Each box is named "txt" plus the value's name. The ASSERT inside the lambda only leaves the
  // lambda.
  auto type = [window](const std::string& name, const std::string& text) {
    auto* box = window->findChild<QLineEdit*>(QString::fromStdString("txt" + name));
    ASSERT_NE(box, nullptr) << name;
    box->selectAll();
    QTest::keyClicks(box, QString::fromStdString(text));
  };
  // Each entry pairs a field name with a member pointer into log.values, which is read with .* to
  // fill the matching box.
  for (const CheckedValue& value : CheckedValues()) {
    // Blanks around a value do not matter: they are trimmed.
    const std::string text = log.values.*(value.member);
    // Only ER_Aircraft gets two trailing blanks, to show that values are trimmed.
    type(value.name, std::string(value.name) == "ER_Aircraft" ? text + "  " : text);
  }
  type("ID", log.printedId);
  type("Rev", "1");
  auto* test = window->findChild<QPushButton*>("cmdTest");
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->text(), "Test validation");
  QTest::mouseClick(test, Qt::LeftButton);
  // One message per click; a match shows the Information icon.
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text, "This Validation-ID matches the given parameters.");
  EXPECT_EQ(m_ui.messages[0].icon, MessageIcon::Information);

  // The ID is taken as typed: one blank more and it no longer matches.
  type("ID", log.printedId + " ");
  QTest::mouseClick(test, Qt::LeftButton);
  ASSERT_EQ(m_ui.messages.size(), 2u);
  EXPECT_EQ(m_ui.messages[1].text,
            "This Validation-ID DOES NOT MATCH the given parameters. Please check for any mistaken characters and try "
            "again.");
  EXPECT_EQ(m_ui.messages[1].icon, MessageIcon::Critical);
  EXPECT_TRUE(window->isVisible()) << "the window stays open";

  // Opened again, every field is empty.
  Click("cmdValidTest");
  // A second click reuses the same window and clears every field.
  EXPECT_EQ(m_window->ValidateTestWindow(), window) << "one window";
  for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
    EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
  }
}

class ImageWindow : public ::testing::Test {
 protected:
  // Each test gets its own fresh folder, and the test application is set up before any widget is
  // made.
  ImageWindow() : m_folder(FreshFolder("image")) { WindowsTestApplication(); }
  ~ImageWindow() override {
    std::error_code ec;
    // The error code keeps a failed removal from throwing inside the destructor.
    std::filesystem::remove_all(m_folder, ec);
  }

  std::filesystem::path m_folder;
  MemorySettingsStore m_store;
};

TEST_F(ImageWindow, ShowsTheJpegWhole) {
  // The canvas is a flat green field with one red pixel, saved as JPEG at quality 95.
  QImage canvas(485, 432, QImage::Format_RGB32);
  canvas.fill(QColor(0, 200, 0));
  canvas.setPixelColor(242, 300, Qt::red);
  const std::filesystem::path file = m_folder / "FlightLog_10-26-50.JPG";
  ASSERT_TRUE(canvas.save(QString::fromStdString(file.string()), "JPEG", 95));

  frmImage window(m_store);
  window.ShowImage(file);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), "Image output");
  auto* picture = window.findChild<QLabel*>("picImage");
  ASSERT_NE(picture, nullptr);
  const QPixmap shown = picture->pixmap();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.size(), QSize(485, 432));
  EXPECT_EQ(picture->size(), QSize(485, 432));
  // The picture has the image's full size and lies inside the window, so nothing is cut off.
  EXPECT_TRUE(window.rect().contains(picture->geometry())) << "the whole canvas shows";
  // Pixel (100, 100) lies far from the red dot. JPEG is lossy, so green is compared within 8 and
  // red only has to be below 16.
  const QColor middle = shown.toImage().pixelColor(100, 100);
  EXPECT_NEAR(middle.green(), 200, 8);
  EXPECT_LT(middle.red(), 16);
  // The tooltip shows the file's path.
  EXPECT_EQ(picture->toolTip().toStdString(), file.string());

  // A file that cannot be read leaves a white canvas of the image's size.
  window.ShowImage(m_folder / "missing.JPG");
  EXPECT_TRUE(picture->pixmap().isNull());
  EXPECT_EQ(picture->size(), QSize(485, 432));
  EXPECT_NE(picture->toolTip().indexOf("cannot be read"), -1);
}

TEST_F(ImageWindow, ReappearsWhereItWasClosed) {
  QImage canvas(485, 432, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  const std::filesystem::path file = m_folder / "image.JPG";
  ASSERT_TRUE(canvas.save(QString::fromStdString(file.string()), "JPEG"));
  {
    frmImage window(m_store);
    window.ShowImage(file);
    window.move(123, 77);
    // Showing a second image must not move the window back to a stored position.
    window.ShowImage(file);  // a second image while loaded keeps the window where it is
    EXPECT_EQ(window.pos(), QPoint(123, 77));
    // Closing the window stores its position; the inner scope destroys the window before the store
    // is read.
    window.close();
  }
  EXPECT_EQ(m_store.ReadValue("Windows", "Left$frmImage"), "123");
  EXPECT_EQ(m_store.ReadValue("Windows",
                              "Top"
                              "frmImage"),
            "77");
  EXPECT_EQ(m_store.ReadValue("Windows",
                              "State"
                              "frmImage"),
            "0");

  // A new window placed on the same store finds the stored position and opens there.
  frmImage again(m_store);
  again.ShowImage(file);
  EXPECT_EQ(again.pos(), QPoint(123, 77));
}

}  // namespace
}  // namespace quilvane::testing
