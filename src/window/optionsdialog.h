// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/othermode.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tess::window {

// What the options dialog holds.
struct WindowOptions {
    QString pattern; // "" for the usual names
    bool keepBookmarks = false;
    SizeUnit unit = SizeUnit::MB;
    plan::ExistingPolicy existing = plan::ExistingPolicy::Replace;
    bool keepEncryption = false;
    // The modes that cut where the pages say so: the separator page's
    // handling, the ink of a blank page, blank pages in a row, other blank
    // pages left out, the OCR languages (the kind and the text sought are
    // the main window's).
    plan::AtMarks marks;
};

// "Options...": the naming pattern of the pieces, checked as it is typed
// with an example name beside it, whether pieces keep their bookmarks, and
// the unit of the size limit. OK is offered only for a pattern that can name
// pieces and OCR languages that are installed. It also holds what becomes of
// a file that is there already under a piece's name, and how the modes that
// read the pages cut.
class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    OptionsDialog(QWidget* parent, const WindowOptions& options);

    WindowOptions options() const;
    QString pattern() const;
    bool keepBookmarks() const;
    SizeUnit unit() const;
    plan::ExistingPolicy existing() const;
    bool keepEncryption() const;

    // The widgets, for tests.
    QLineEdit* patternEdit() const { return m_pattern; }
    QLabel* exampleLabel() const { return m_example; }
    QCheckBox* keepBox() const { return m_keep; }
    QComboBox* unitCombo() const { return m_unit; }
    QComboBox* existingCombo() const { return m_existing; }
    QCheckBox* keepEncryptionBox() const { return m_keepEncryption; }
    QComboBox* separatorCombo() const { return m_separator; }
    QDoubleSpinBox* blankInkBox() const { return m_blankInk; }
    QSpinBox* blankMinBox() const { return m_blankMin; }
    QCheckBox* dropBlankBox() const { return m_dropBlank; }
    QLineEdit* ocrLanguagesEdit() const { return m_ocrLanguages; }
    QLabel* ocrLanguagesLabel() const { return m_ocrNote; }
    QDialogButtonBox* buttons() const { return m_buttons; }

    // The example line for `pattern`: the name piece 1 (pages 1-5, titled
    // "Introduction") of "report.pdf" would get, or what is wrong with it.
    static QString ExampleText(const QString& pattern);

private:
    void patternChanged();
    void languagesChanged();
    void offerOk();

    QLineEdit* m_pattern = nullptr;
    QLabel* m_example = nullptr;
    QCheckBox* m_keep = nullptr;
    QComboBox* m_unit = nullptr;
    QComboBox* m_existing = nullptr;
    QCheckBox* m_keepEncryption = nullptr;
    QComboBox* m_separator = nullptr;
    QDoubleSpinBox* m_blankInk = nullptr;
    QSpinBox* m_blankMin = nullptr;
    QCheckBox* m_dropBlank = nullptr;
    QLineEdit* m_ocrLanguages = nullptr;
    QLabel* m_ocrNote = nullptr;
    bool m_languagesGood = true;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace tess::window
