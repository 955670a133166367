// The settings window: two frames of controls, the tools below them and the closing
// buttons. Every value lives in SettingsFormModel; this file builds the widgets,
// paints the model and forwards the pilot's changes.
#include "app/frm_settings.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/frm_validate_check.h"
#include "settings/settings_form_texts.h"

namespace quilvane {
namespace {

namespace texts = settings_form_texts;

// Converts a UTF-8 model string for a Qt control.
QString Text(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

// Builds a horizontal scroll bar whose minimum, maximum and arrow and page steps come from
// `range`.
QScrollBar* MakeScrollBar(QWidget* parent, const char* name, const ScrollRange& range) {
  auto* bar = new QScrollBar(Qt::Horizontal, parent);
  bar->setObjectName(name);
  bar->setRange(range.minimum, range.maximum);
  bar->setSingleStep(range.smallStep);
  bar->setPageStep(range.largeStep);
  // Qt's scroll bars turn the arrow keys round by default; here Right means a larger value.
  bar->setInvertedControls(false);
  bar->setMinimumWidth(220);
  return bar;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(name);
  // Keeps a focused button from becoming the one that Return presses.
  button->setAutoDefault(false);
  return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(name);
  return box;
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setMinimumWidth(300);
  return box;
}

// Sets a control's value without the change coming back as the pilot's.
template <typename Widget, typename Setter>
void SetQuietly(Widget* widget, Setter set) {
  // The blocker lasts until the function returns, so every signal the setter emits is dropped. A
  // scroll bar set from Paint would otherwise report valueChanged, call the model and run Paint
  // again.
  const QSignalBlocker block(widget);
  set(widget);
}

}  // namespace

frmSettings::frmSettings(SettingsWindowLinks links, QWidget* parent)
    : QWidget(parent, Qt::Window), m_links(std::move(links)), m_model(m_links.settings, m_links.save, m_links.locale) {
  setObjectName("frmSettings");
  setWindowTitle(QString::fromUtf8(texts::kCaption));
  setWindowModality(Qt::NonModal);

  // The timer runs once a second. It is started only by Form_Load and stopped by hideEvent, so it
  // ticks only while the window shows.
  m_tiCycleTime.setObjectName("tiCycleTime");
  m_tiCycleTime.setInterval(1000);
  connect(&m_tiCycleTime, &QTimer::timeout, this, [this] { tiCycleTime_Timer(); });

  m_cmdValidTest = MakeButton(this, "cmdValidTest", texts::kValidTest);
  m_cmdAirportsRead = MakeButton(this, "cmdAirportsRead", texts::kAirportsRead);
  m_cmdAirportsRead2 = MakeButton(this, "cmdAirportsRead2", texts::kAirportsRead2);
  connect(m_cmdValidTest, &QPushButton::clicked, this, [this] { cmdValidTest_Click(); });
  // Both import buttons use the same path and differ only in the list format passed to the model.
  connect(m_cmdAirportsRead, &QPushButton::clicked, this, [this] { ImportAirports(AirportListFormat::FsHost); });
  connect(m_cmdAirportsRead2, &QPushButton::clicked, this, [this] { ImportAirports(AirportListFormat::TTools); });
  m_lblImport = MakeLabel(this, "lblImport");

  auto* tools = new QHBoxLayout;
  tools->addWidget(m_cmdValidTest);
  tools->addWidget(m_cmdAirportsRead);
  tools->addWidget(m_cmdAirportsRead2);
  tools->addStretch(1);

  m_lblCopy = MakeLabel(this, "lblCopy", Text(m_model.lblCopy()));
  m_lblCopy->setEnabled(false);  // an information text, drawn greyed

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildGeneralFrame());
  layout->addWidget(BuildTrackingFrame());
  layout->addLayout(tools);
  layout->addWidget(m_lblImport);
  layout->addWidget(BuildButtons());
  layout->addWidget(m_lblCopy);
  // The window takes its layout's size hint and cannot be resized. It grows or shrinks as Paint
  // shows or hides the import and password-note labels.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

frmSettings::~frmSettings() = default;

QGroupBox* frmSettings::BuildGeneralFrame() {
  auto* frame = new QGroupBox(QString::fromUtf8(texts::kGeneralFrame), this);
  frame->setObjectName("fraGeneral");
  m_hscSample = MakeScrollBar(frame, "hscSample", kSampleRange);
  m_lblSampleTime = MakeLabel(frame, "lblSampleTime");
  m_lblCycleTime = MakeLabel(frame, "lblCycleTime");
  m_hscJpeg = MakeScrollBar(frame, "hscJpeg", kJpegRange);
  m_lblJpeg = MakeLabel(frame, "lblJpeg");
  m_chkKeepOnTop = MakeCheckBox(frame, "chkKeepOnTop", texts::kKeepOnTop);
  m_chkReduceNoFocus = MakeCheckBox(frame, "chkReduceNoFocus", texts::kReduceNoFocus);
  m_cmdResetWarning = MakeButton(frame, "cmdResetWarning", texts::kResetWarning);

  auto* grid = new QGridLayout(frame);
  grid->addWidget(MakeLabel(frame, "lblSampleTitle", QString::fromUtf8(texts::kSampleTitle)), 0, 0, 1, 2);
  grid->addWidget(m_hscSample, 1, 0);
  grid->addWidget(m_lblSampleTime, 1, 1);
  grid->addWidget(m_lblCycleTime, 2, 0, 1, 2);
  grid->addWidget(MakeLabel(frame, "lblJpegTitle", QString::fromUtf8(texts::kJpegTitle)), 3, 0, 1, 2);
  grid->addWidget(m_hscJpeg, 4, 0);
  grid->addWidget(m_lblJpeg, 4, 1);
  grid->addWidget(m_chkKeepOnTop, 5, 0, 1, 2);
  grid->addWidget(m_chkReduceNoFocus, 6, 0, 1, 2);
  grid->addWidget(m_cmdResetWarning, 7, 0, Qt::AlignLeft);
  // Gives the value labels a fixed minimum column, so changing texts of different lengths do not
  // keep resizing the fixed-size window.
  grid->setColumnMinimumWidth(1, 170);

  // Each scroll value goes to the model and Paint redraws the texts derived from it. Paint's own
  // set of the bar is silenced, so the loop ends there.
  connect(m_hscSample, &QScrollBar::valueChanged, this, [this](int value) {
    m_model.hscSample_Change(value);
    Paint();
  });
  connect(m_hscJpeg, &QScrollBar::valueChanged, this, [this](int value) {
    m_model.hscJpeg_Change(value);
    Paint();
  });
  // The check boxes need no repaint afterwards, since no other control is derived from them.
  connect(m_chkKeepOnTop, &QCheckBox::toggled, this, [this](bool on) { m_model.SetKeepOnTop(on); });
  connect(m_chkReduceNoFocus, &QCheckBox::toggled, this, [this](bool on) { m_model.SetReduceNoFocus(on); });
  connect(m_cmdResetWarning, &QPushButton::clicked, this, [this] { m_model.cmdResetWarning_Click(); });
  return frame;
}

QGroupBox* frmSettings::BuildTrackingFrame() {
  auto* frame = new QGroupBox(QString::fromUtf8(texts::kTrackingFrame), this);
  frame->setObjectName("fraTracking");
  m_chkSendPosition = MakeCheckBox(frame, "chkSendPosition", texts::kSendPosition);
  m_txtServer = MakeTextBox(frame, "txtServer");
  m_txtUsername = MakeTextBox(frame, "txtUsername");
  m_txtPassword = MakeTextBox(frame, "txtPassword");
  m_txtPassword->setEchoMode(QLineEdit::Password);
  m_lblPasswordNote = MakeLabel(frame, "lblPasswordNote");
  m_hscPosTime = MakeScrollBar(frame, "hscPosTime", kPosTimeRange);
  // Narrower than the other bars because it shares its row with the title and the value label.
  m_hscPosTime->setMinimumWidth(120);
  m_lblPosTime = MakeLabel(frame, "lblPosTime");
  m_cmdTestLogin = MakeButton(frame, "cmdTestLogin", texts::kTestLogin);

  auto* grid = new QGridLayout(frame);
  grid->addWidget(m_chkSendPosition, 0, 0, 1, 3);
  grid->addWidget(MakeLabel(frame, "lblServerTitle", QString::fromUtf8(texts::kServerTitle)), 1, 0);
  grid->addWidget(m_txtServer, 1, 1, 1, 2);
  grid->addWidget(MakeLabel(frame, "lblUsernameTitle", QString::fromUtf8(texts::kUsernameTitle)), 2, 0);
  grid->addWidget(m_txtUsername, 2, 1, 1, 2);
  grid->addWidget(MakeLabel(frame, "lblPasswordTitle", QString::fromUtf8(texts::kPasswordTitle)), 3, 0);
  grid->addWidget(m_txtPassword, 3, 1, 1, 2);
  grid->addWidget(m_lblPasswordNote, 4, 1, 1, 2);
  grid->addWidget(MakeLabel(frame, "lblPosTimeTitle", QString::fromUtf8(texts::kPosTimeTitle)), 5, 0);
  grid->addWidget(m_hscPosTime, 5, 1);
  grid->addWidget(m_lblPosTime, 5, 2);
  grid->addWidget(m_cmdTestLogin, 6, 0, 1, 3, Qt::AlignLeft);

  connect(m_chkSendPosition, &QCheckBox::toggled, this, [this](bool on) { m_model.SetSendPosition(on); });
  // textChanged also fires when Paint calls setText, because paintText does not block signals. The
  // m_painting guard keeps such repaints from being sent back to the model as if the pilot had
  // typed them.
  connect(m_txtServer, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!m_painting) {
      m_model.SetServer(text.toStdString());
    }
  });
  connect(m_txtUsername, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!m_painting) {
      m_model.SetUsername(text.toStdString());
    }
  });
  connect(m_txtPassword, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!m_painting) {
      m_model.SetPassword(text.toStdString());
    }
  });
  connect(m_hscPosTime, &QScrollBar::valueChanged, this, [this](int value) {
    m_model.hscPosTime_Change(value);
    Paint();
  });
  connect(m_cmdTestLogin, &QPushButton::clicked, this, [this] {
    // The login test gets the HTTP link and the UI for its messages. Paint afterwards shows the
    // result and the busy state.
    m_model.cmdTestLogin_Click(m_links.testLogin, m_links.ui);
    Paint();
  });
  return frame;
}

QWidget* frmSettings::BuildButtons() {
  auto* host = new QWidget(this);
  host->setObjectName("closeButtons");
  m_cmdSave = MakeButton(host, "cmdSave", texts::kSave);
  m_cmdAbort = MakeButton(host, "cmdAbort", texts::kAbort);
  auto* row = new QHBoxLayout(host);
  // No margins, so the button row lines up with the frames above it.
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  row->addWidget(m_cmdSave);
  row->addWidget(m_cmdAbort);
  connect(m_cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
  connect(m_cmdAbort, &QPushButton::clicked, this, [this] { cmdAbort_Click(); });
  return host;
}

void frmSettings::Paint() {
  // Stays true for the whole repaint; the text-box handlers read it to ignore their own echoes.
  m_painting = true;
  SetQuietly(m_hscSample, [this](QScrollBar* bar) { bar->setValue(m_model.hscSample()); });
  SetQuietly(m_hscJpeg, [this](QScrollBar* bar) { bar->setValue(m_model.hscJpeg()); });
  SetQuietly(m_hscPosTime, [this](QScrollBar* bar) { bar->setValue(m_model.hscPosTime()); });
  SetQuietly(m_chkKeepOnTop, [this](QCheckBox* box) { box->setChecked(m_model.chkKeepOnTop()); });
  SetQuietly(m_chkReduceNoFocus, [this](QCheckBox* box) { box->setChecked(m_model.chkReduceNoFocus()); });
  SetQuietly(m_chkSendPosition, [this](QCheckBox* box) { box->setChecked(m_model.chkSendPosition()); });
  // Text boxes are rewritten only when they differ, so the cursor stays where the pilot types.
  const auto paintText = [](QLineEdit* box, const std::string& text) {
    if (box->text().toStdString() != text) {
      box->setText(Text(text));
      box->setCursorPosition(0);  // a long address shows its beginning
    }
  };
  paintText(m_txtServer, m_model.txtServer());
  paintText(m_txtUsername, m_model.txtUsername());
  paintText(m_txtPassword, m_model.txtPassword());
  m_lblSampleTime->setText(Text(m_model.lblSampleTime()));
  m_lblJpeg->setText(Text(m_model.lblJpeg()));
  m_lblPosTime->setText(Text(m_model.lblPosTime()));
  m_lblCycleTime->setText(Text(m_model.lblCycleTime()));
  m_lblPasswordNote->setText(Text(m_model.lblPasswordNote()));
  // An empty note or import text hides its label, so it takes no room in the fixed-size layout.
  m_lblPasswordNote->setVisible(!m_model.lblPasswordNote().empty());
  m_lblImport->setText(Text(m_model.lblImport()));
  m_lblImport->setVisible(!m_model.lblImport().empty());
  // While the model is busy, the login test, both imports, Save and Abort are disabled; closeEvent
  // refuses to close for the same reason.
  const bool idle = !m_model.Busy();
  for (QPushButton* button : {m_cmdTestLogin, m_cmdAirportsRead, m_cmdAirportsRead2, m_cmdSave, m_cmdAbort}) {
    button->setEnabled(idle);
  }
  m_painting = false;
}

void frmSettings::Form_Load() {
  // Before the record is loaded, the model learns whether the secret store keeps passwords; Paint
  // then shows the loaded values and the timer starts last.
  m_model.SetPasswordPersistent(m_links.secrets.IsPersistent());
  m_model.Form_Load();
  Paint();
  m_tiCycleTime.start();
}

void frmSettings::Open() {
  // The record is reloaded only when the window is hidden, so opening it again while it shows just
  // brings it forward and keeps the pilot's edits.
  if (!isVisible()) {
    Form_Load();
  }
  show();
  raise();
  activateWindow();
}

void frmSettings::tiCycleTime_Timer() {
  // The cycle-time source is optional; without it the label is never refreshed.
  if (!m_links.cycleTime) {
    return;
  }
  const CycleMeasure measure = m_links.cycleTime();
  m_model.tiCycleTime_Timer(measure.durationSum, measure.count);
  // Only the cycle-time label is repainted, so a tick never rewrites the text boxes while the
  // pilot types.
  m_lblCycleTime->setText(Text(m_model.lblCycleTime()));
}

void frmSettings::cmdSave_Click() {
  // The buttons are already disabled while busy; this check also covers a click that arrives
  // anyway. Otherwise the model saves and then the window closes.
  if (m_model.Busy()) {
    return;
  }
  m_model.cmdSave_Click();
  close();
}

void frmSettings::cmdAbort_Click() {
  // Nothing is reverted here: unsaved edits are simply dropped, because the next Open reloads the
  // record.
  close();
}

void frmSettings::cmdValidTest_Click() {
  // Made once, with this window as its parent, and reused afterwards; its Open clears the fields
  // each time.
  if (m_validateTest == nullptr) {
    m_validateTest = new frmValidateCheck(m_links.ui, this);
  }
  m_validateTest->Open();
}

void frmSettings::ImportAirports(AirportListFormat format) {
  // The model gets a repaint callback to show progress while it imports; the last Paint shows its
  // final state.
  m_model.ImportAirports(format, m_links.airports, m_links.ui, [this] { Paint(); });
  Paint();
}

void frmSettings::closeEvent(QCloseEvent* event) {
  // An import or a login test is still running inside one of this window's handlers.
  if (m_model.Busy()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void frmSettings::hideEvent(QHideEvent* event) {
  // Whenever the window hides, including after a close, the timer stops; Form_Load restarts it on
  // the next Open.
  m_tiCycleTime.stop();
  QWidget::hideEvent(event);
}

}  // namespace quilvane
