#include "window/optionsdialog.h"

#include "plan/batchplanner.h"
#include "plan/naming.h"
#include "plan/pieces.h"
#include "window/colours.h"
#include "window/texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tess::window {

namespace {

// A label of prose that wraps to the dialog's width instead of setting it, so
// a long text or a long example name never widens the dialog.
QLabel* proseLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

} // namespace

OptionsDialog::OptionsDialog(QWidget* parent, const QString& pattern, bool keepBookmarks,
                             SizeUnit unit, plan::ExistingPolicy existing, bool keepEncryption)
    : QDialog(parent) {
    setWindowTitle(texts::OptionsTitle);
    // The main window's captions are bold; the dialog's prose reads better plain.
    QFont plain = font();
    plain.setBold(false);
    setFont(plain);

    m_pattern = new QLineEdit(pattern, this);
    m_pattern->setPlaceholderText(texts::NamePatternPlaceholder);
    // About sixty characters a line: the width prose reads best at.
    m_pattern->setMinimumWidth(m_pattern->fontMetrics().averageCharWidth() * 60);
    auto* help = proseLabel(texts::NamePatternHelp, this);
    m_example = proseLabel(QString(), this);
    m_example->setTextFormat(Qt::PlainText);
    m_example->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_keep = new QCheckBox(texts::KeepBookmarksCaption, this);
    m_keep->setChecked(keepBookmarks);
    auto* keepNote = proseLabel(texts::KeepBookmarksNote, this);

    m_unit = new QComboBox(this);
    m_unit->addItems(texts::SizeUnitEntries);
    m_unit->setCurrentIndex(unit == SizeUnit::KB ? 0 : 1);

    m_keepEncryption = new QCheckBox(texts::KeepEncryptionCaption, this);
    m_keepEncryption->setChecked(keepEncryption);
    m_keepEncryption->setToolTip(texts::KeepEncryptionNote);

    m_existing = new QComboBox(this);
    m_existing->addItems(texts::ExistingEntries);
    m_existing->setCurrentIndex(static_cast<int>(existing));

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(texts::NamePatternLabel, m_pattern);
    form->addRow(QString(), m_example);
    form->addRow(QString(), help);
    form->addRow(QString(), m_keep);
    form->addRow(QString(), keepNote);
    form->addRow(QString(), m_keepEncryption);
    form->addRow(texts::SizeUnitLabel, m_unit);
    form->addRow(texts::ExistingLabel, m_existing);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);

    connect(m_pattern, &QLineEdit::textChanged, this, &OptionsDialog::patternChanged);
    patternChanged();
}

QString OptionsDialog::pattern() const {
    return m_pattern->text();
}

bool OptionsDialog::keepBookmarks() const {
    return m_keep->isChecked();
}

SizeUnit OptionsDialog::unit() const {
    return m_unit->currentIndex() == 0 ? SizeUnit::KB : SizeUnit::MB;
}

bool OptionsDialog::keepEncryption() const {
    return m_keepEncryption->isChecked();
}

plan::ExistingPolicy OptionsDialog::existing() const {
    return static_cast<plan::ExistingPolicy>(m_existing->currentIndex());
}

QString OptionsDialog::ExampleText(const QString& pattern) {
    const QString error = plan::NamePatternError(pattern);
    if (!error.isEmpty())
        return texts::NamePatternUnusable + error;
    plan::SplitPiece piece;
    piece.number = 1;
    piece.firstPage = 1;
    piece.lastPage = 5;
    piece.title = texts::NameExampleTitle;
    return texts::NameExamplePrefix +
           plan::MakePatternName(pattern, texts::NameExampleInput, piece, plan::NameLimitBytes);
}

void OptionsDialog::patternChanged() {
    const bool good = plan::NamePatternError(m_pattern->text()).isEmpty();
    m_example->setText(ExampleText(m_pattern->text()));
    ShowAsProblem(m_example, QPalette::WindowText, !good);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(good);
}

} // namespace tess::window
