#include "window/optionsdialog.h"

#include "plan/batchplanner.h"
#include "plan/naming.h"
#include "plan/pieces.h"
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
    m_pattern->setMinimumWidth(360);
    auto* help = new QLabel(texts::NamePatternHelp, this);
    help->setWordWrap(true);
    m_example = new QLabel(this);
    m_example->setTextFormat(Qt::PlainText);
    m_example->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_keep = new QCheckBox(texts::KeepBookmarksCaption, this);
    m_keep->setChecked(keepBookmarks);
    auto* keepNote = new QLabel(texts::KeepBookmarksNote, this);
    keepNote->setWordWrap(true);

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
    QPalette palette = m_example->palette();
    palette.setColor(QPalette::WindowText, good ? QColor(Qt::black) : QColor(0xb0, 0, 0));
    m_example->setPalette(palette);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(good);
}

} // namespace tess::window
