// The "Confirm validation" window: one row per field (label, text box, hint) under
// the instruction, and the button that runs the check.
#include "app/frm_validate_check.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quilvane {
namespace {

// Plain-text format, so a field label or hint is never read as rich text.
QLabel* MakeLabel(QWidget* parent, const QString& name, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

frmValidateCheck::frmValidateCheck(UserInterface& ui, QWidget* parent) : QWidget(parent, Qt::Window), m_ui(ui) {
  setObjectName("frmValidateTest");
  setWindowTitle(QString::fromUtf8(kValidateTestCaption));
  setWindowModality(Qt::NonModal);

  QLabel* instruction = MakeLabel(this, "lblInstruction", kValidateTestInstruction);
  instruction->setWordWrap(true);

  auto* grid = new QGridLayout;
  const auto& fields = ValidateTestFields();
  // Builds one grid row per field from ValidateTestFields(): the label, the text box stored at the
  // same index in m_fields, and the greyed hint.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const QString name = QString::fromLatin1(fields[i].name);
    const int row = static_cast<int>(i);
    grid->addWidget(MakeLabel(this, "lbl" + name, fields[i].label), row, 0);
    auto* box = new QLineEdit(this);
    box->setObjectName("txt" + name);
    // The revision field gets a short, left-aligned box. The other boxes are wider and fill their
    // column.
    box->setMinimumWidth(i == kValidateRevisionField ? 60 : 230);
    m_fields[i] = box;
    grid->addWidget(box, row, 1, i == kValidateRevisionField ? Qt::AlignLeft : Qt::Alignment());
    QLabel* hint = MakeLabel(this, "lblHint" + name, fields[i].hint);
    hint->setEnabled(false);  // an example, drawn greyed
    grid->addWidget(hint, row, 2);
    // Uses textEdited rather than textChanged, so Paint's setText is not fed back into the model
    // and only the pilot's typing is forwarded.
    connect(box, &QLineEdit::textEdited, this,
            [this, i](const QString& text) { m_model.SetText(i, text.toStdString()); });
  }
  // Caps the revision box so the grid column does not stretch it to the width of the others.
  m_fields[kValidateRevisionField]->setMaximumWidth(80);

  m_cmdTest = new QPushButton(QString::fromUtf8(kValidateTestButton), this);
  m_cmdTest->setObjectName("cmdTest");
  m_cmdTest->setAutoDefault(false);
  connect(m_cmdTest, &QPushButton::clicked, this, [this] { m_model.TestValidation(m_ui); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(instruction);
  layout->addLayout(grid);
  layout->addWidget(m_cmdTest, 0, Qt::AlignRight);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // With the fixed-size layout, this wrap width limits how wide the window grows for a long
  // instruction.
  instruction->setMaximumWidth(560);
}

void frmValidateCheck::Paint() {
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    const QString text = QString::fromStdString(m_model.Text(i));
    // Only a box whose text differs is rewritten, which keeps the cursor in place in the unchanged
    // boxes.
    if (m_fields[i]->text() != text) {
      m_fields[i]->setText(text);
    }
  }
}

void frmValidateCheck::Open() {
  // Each opening starts from empty fields; nothing from the previous check is kept.
  m_model.Clear();
  Paint();
  show();
  raise();
  activateWindow();
}

}  // namespace quilvane
