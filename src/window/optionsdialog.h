#pragma once

#include "window/othermode.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace tess::window {

// "Options...": the naming pattern of the pieces, checked as it is typed
// with an example name beside it, whether pieces keep their bookmarks, and
// the unit of the size limit. OK is offered only for a pattern that can name
// pieces. It also holds what becomes of a file that is there already under
// a piece's name.
class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    OptionsDialog(QWidget* parent, const QString& pattern, bool keepBookmarks, SizeUnit unit,
                  plan::ExistingPolicy existing = plan::ExistingPolicy::Replace,
                  bool keepEncryption = false);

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
    QDialogButtonBox* buttons() const { return m_buttons; }

    // The example line for `pattern`: the name piece 1 (pages 1-5, titled
    // "Introduction") of "report.pdf" would get, or what is wrong with it.
    static QString ExampleText(const QString& pattern);

private:
    void patternChanged();

    QLineEdit* m_pattern = nullptr;
    QLabel* m_example = nullptr;
    QCheckBox* m_keep = nullptr;
    QComboBox* m_unit = nullptr;
    QComboBox* m_existing = nullptr;
    QCheckBox* m_keepEncryption = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace tess::window
