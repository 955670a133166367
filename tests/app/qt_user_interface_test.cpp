// The Qt message boxes behind the core's questions: Enter presses the default.
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/qt_user_interface.h"
#include "main_window_fixture.h"

namespace quilvane::testing {
namespace {

// Filled in by PressEnterOnTheBox while the box is up.
struct SeenBox {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  QString text;
};

// Once the question is up, notes what it shows and presses Enter on it.
void PressEnterOnTheBox(SeenBox& seen) {
  // The zero-delay timer fires once the box's modal loop is running, and seen is held by
  // reference, so it must outlive the box.
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen.icon = box->icon();
    seen.text = box->text();
    // standardButton turns the default QPushButton back into its enum value so it can be compared.
    seen.defaultButton = box->standardButton(box->defaultButton());
    // Return presses the box's default button.
    QTest::keyClick(box, Qt::Key_Return);
  });
}

struct QuestionCase {
  MessageIcon icon;
  DefaultButton defaultButton;
  QMessageBox::Icon expectedIcon;
  QMessageBox::StandardButton expectedDefault;
  bool enterAnswers;
};

class QtQuestionTest : public ::testing::TestWithParam<QuestionCase> {
 protected:
  // Each case first makes sure a QApplication exists, since QtUserInterface builds real widgets.
  QtQuestionTest() { TestApplication(); }
};

TEST_P(QtQuestionTest, EnterPressesTheDefaultButton) {
  const QuestionCase& c = GetParam();
  QtUserInterface ui;
  SeenBox seen;
  PressEnterOnTheBox(seen);
  // The answer is true only when Enter pressed Yes.
  const bool answer = ui.AskYesNo("Really abort?", kApplicationTitle, c.icon, c.defaultButton);
  EXPECT_EQ(seen.text, "Really abort?");
  EXPECT_EQ(seen.icon, c.expectedIcon);
  EXPECT_EQ(seen.defaultButton, c.expectedDefault);
  EXPECT_EQ(answer, c.enterAnswers);
}

// Three cases: MessageIcon::None shows no icon, a No default makes Enter answer false, and a Yes
// default makes it answer true.
INSTANTIATE_TEST_SUITE_P(Defaults, QtQuestionTest,
                         ::testing::Values(QuestionCase{MessageIcon::None, DefaultButton::No, QMessageBox::NoIcon,
                                                        QMessageBox::No, false},
                                           QuestionCase{MessageIcon::Question, DefaultButton::No, QMessageBox::Question,
                                                        QMessageBox::No, false},
                                           QuestionCase{MessageIcon::Question, DefaultButton::Yes,
                                                        QMessageBox::Question, QMessageBox::Yes, true}));

// A plain message has an Ok default, so Enter closes it.
TEST(QtMessageTest, AMessageShowsItsIconAndCloses) {
  TestApplication();
  QtUserInterface ui;
  SeenBox seen;
  PressEnterOnTheBox(seen);
  ui.ShowMessage("Can't close - KeyLock is active!", kApplicationTitle, MessageIcon::Critical);
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.defaultButton, QMessageBox::Ok);
}

}  // namespace
}  // namespace quilvane::testing
