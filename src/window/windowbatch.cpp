// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/windowbatch.h"

#include "filelist/filelistmodel.h"
#include "window/form1.h"
#include "window/othermode.h"
#include "window/texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace tess::window {

int WindowBatch::fileCount() const {
    return m_form.fileList().count();
}

QString WindowBatch::file(int position) const {
    return m_form.fileList().text(position);
}

QStringList WindowBatch::files() const {
    QStringList inputs;
    // Positions run from 1 to fileCount() inclusive, so the first file is at position 1 and an
    // empty list gives an empty result.
    for (int position = 1; position <= fileCount(); ++position)
        inputs.append(file(position));
    return inputs;
}

QString WindowBatch::outputFolder() const {
    // The output folder is the text box's contents as typed, read again on every call.
    return m_form.controls().Text1->text();
}

bool WindowBatch::asksPassword() const {
    return m_form.controls().Check1->isChecked();
}

run::ModeChoice WindowBatch::mode() const {
    const Form1::Controls& c = m_form.controls();
    if (const std::optional<plan::SplitMode> other = m_form.otherMode())
        return *other;
    // With neither designed mode chosen the run splits by fixed number.
    if (c.Option2->isChecked() && !c.Option1->isChecked())
        return plan::SplitMode(plan::Ranges{c.Text2->text()});
    // A combo with no current item (index -1) hands ModeOfEntry an empty entry instead of the
    // box's text.
    const run::ModeChoice mode =
        ModeOfEntry(c.Combo1->currentIndex() < 0 ? QString() : c.Combo1->currentText());
    // The N typed for the preview serves the run that follows it.
    if (const std::optional<double> n = m_form.previewEveryN();
        n && std::holds_alternative<run::AskEveryN>(mode))
        return plan::SplitMode(plan::EveryN{*n});
    return mode;
}

QString WindowBatch::passwordHint() const {
    return texts::PasswordHint;
}

plan::PlanOptions WindowBatch::planOptions() const {
    // Aggregate initialisation fills members in declaration order: five come from the form's
    // option getters, and the sixth is value-initialised by the empty braces.
    return {m_form.namePattern(),    m_form.keepBookmarks(), m_form.existing(),
            m_form.keepEncryption(), m_form.handCuts(),      {}};
}

} // namespace tess::window
