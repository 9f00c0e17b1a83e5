// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/optionsdialog.h"

#include "pages/ocr.h"
#include "plan/batchplanner.h"
#include "plan/naming.h"
#include "plan/pieces.h"
#include "plan/separators.h"
#include "window/colours.h"
#include "window/texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tess::window {

namespace {

// A label of prose that wraps to the dialog's width instead of setting it, so
// a long text or a long example name never widens the dialog.
QLabel* proseLabel(const QString& text, QWidget* parent) {
    // Horizontal size policy Ignored keeps the label's own width hint from counting in the layout,
    // so the form decides its width. Height-for-width lets the layout grow it tall enough for the
    // wrapped lines.
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

} // namespace

// Builds each widget from `options`, lays them out in one form above OK and Cancel, then runs both
// checks once so the example, the OCR note and OK match the starting values.
OptionsDialog::OptionsDialog(QWidget* parent, const WindowOptions& options) : QDialog(parent) {
    const QString& pattern = options.pattern;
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
    m_keep->setChecked(options.keepBookmarks);
    auto* keepNote = proseLabel(texts::KeepBookmarksNote, this);

    m_unit = new QComboBox(this);
    m_unit->addItems(texts::SizeUnitEntries);
    // Index 0 stands for KB and any other index for MB; unit() reads the combo back with the same
    // mapping.
    m_unit->setCurrentIndex(options.unit == SizeUnit::KB ? 0 : 1);

    m_keepEncryption = new QCheckBox(texts::KeepEncryptionCaption, this);
    m_keepEncryption->setChecked(options.keepEncryption);
    m_keepEncryption->setToolTip(texts::KeepEncryptionNote);

    m_existing = new QComboBox(this);
    m_existing->addItems(texts::ExistingEntries);
    // The combo's index is the policy's enum value, so the entries of ExistingEntries must follow
    // the enum's order; existing() casts the index straight back.
    m_existing->setCurrentIndex(static_cast<int>(options.existing));

    const plan::AtMarks& marks = options.marks;
    m_separator = new QComboBox(this);
    m_separator->addItems(texts::SeparatorEntries);
    // Index 0 means no separator handling (an empty optional); every other index is the handling's
    // enum value plus one. For example, handling value 2 shows at index 3, and options() turns 3
    // back into 2.
    m_separator->setCurrentIndex(marks.handling ? 1 + static_cast<int>(*marks.handling) : 0);
    m_separator->setToolTip(texts::SeparatorToolTip);
    m_blankInk = new QDoubleSpinBox(this);
    // The ink share a page may hold and still count as blank: 0 up to plan::MostBlankInkPercent,
    // in steps of 0.01 with three decimals.
    m_blankInk->setRange(0, plan::MostBlankInkPercent);
    m_blankInk->setDecimals(3);
    m_blankInk->setSingleStep(0.01);
    m_blankInk->setSuffix(QStringLiteral(" %"));
    m_blankInk->setValue(marks.blankInkPercent);
    m_blankInk->setToolTip(texts::BlankInkToolTip);
    m_blankMin = new QSpinBox(this);
    m_blankMin->setRange(plan::LeastBlankMin, plan::MostBlankMin);
    m_blankMin->setValue(marks.blankMin);
    m_blankMin->setToolTip(texts::BlankMinToolTip);
    m_dropBlank = new QCheckBox(texts::DropBlankCaption, this);
    m_dropBlank->setChecked(marks.dropBlank);
    m_ocrLanguages = new QLineEdit(marks.ocrLanguages, this);
    m_ocrLanguages->setToolTip(texts::OcrLanguagesToolTip);
    m_ocrNote = proseLabel(QString(), this);
    m_ocrNote->setTextFormat(Qt::PlainText);

    // OK is not always enabled: offerOk turns it on and off as the pattern and the languages
    // change.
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
    form->addRow(texts::SeparatorLabel, m_separator);
    form->addRow(texts::BlankInkLabel, m_blankInk);
    form->addRow(texts::BlankMinLabel, m_blankMin);
    form->addRow(QString(), m_dropBlank);
    form->addRow(texts::OcrLanguagesLabel, m_ocrLanguages);
    form->addRow(QString(), m_ocrNote);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);

    // The signals are connected before the first checks. Both checks end in offerOk, so after
    // these two calls OK reflects both the languages and the pattern.
    connect(m_pattern, &QLineEdit::textChanged, this, &OptionsDialog::patternChanged);
    connect(m_ocrLanguages, &QLineEdit::textChanged, this, &OptionsDialog::languagesChanged);
    languagesChanged();
    patternChanged();
}

// Reads the widgets as they stand now. The separator handling is left empty for index 0, and the
// OCR languages are trimmed, the same text languagesChanged checks; the pattern is kept untrimmed.
WindowOptions OptionsDialog::options() const {
    WindowOptions options;
    options.pattern = pattern();
    options.keepBookmarks = keepBookmarks();
    options.unit = unit();
    options.existing = existing();
    options.keepEncryption = keepEncryption();
    plan::AtMarks& marks = options.marks;
    const int separator = m_separator->currentIndex();
    if (separator > 0)
        marks.handling = static_cast<plan::SeparatorHandling>(separator - 1);
    marks.blankInkPercent = m_blankInk->value();
    marks.blankMin = m_blankMin->value();
    marks.dropBlank = m_dropBlank->isChecked();
    marks.ocrLanguages = m_ocrLanguages->text().trimmed();
    return options;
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

// When the pattern has an error, returns the unusable prefix followed by that error. Otherwise
// names a sample piece (number 1, pages 1 to 5, the example title) of the example input file, held
// to plan::NameLimitBytes.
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
    // Goodness is taken from the same check offerOk uses, so the example is marked as a problem
    // exactly when OK is off because of the pattern.
    const bool good = plan::NamePatternError(m_pattern->text()).isEmpty();
    m_example->setText(ExampleText(m_pattern->text()));
    ShowAsProblem(m_example, QPalette::WindowText, !good);
    offerOk();
}

// Languages that are not installed are named, with those that are.
void OptionsDialog::languagesChanged() {
    // Checks the trimmed text, as options() stores it. The note lists the installed languages in
    // both cases, and also the missing ones when there are any.
    const QStringList missing = pages::MissingOcrLanguages(m_ocrLanguages->text().trimmed());
    m_languagesGood = missing.isEmpty();
    m_ocrNote->setText(m_languagesGood
                           ? texts::OcrLanguagesInstalled(pages::InstalledOcrLanguages())
                           : texts::OcrLanguagesMissing(missing, pages::InstalledOcrLanguages()));
    ShowAsProblem(m_ocrNote, QPalette::WindowText, !m_languagesGood);
    offerOk();
}

// Enables OK only when the languages are installed and the pattern has no error. The pattern is
// checked again here rather than kept in a field.
void OptionsDialog::offerOk() {
    m_buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(m_languagesGood && plan::NamePatternError(m_pattern->text()).isEmpty());
}

} // namespace tess::window
