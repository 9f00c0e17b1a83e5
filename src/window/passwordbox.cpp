// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/passwordbox.h"

#include "util/apptitle.h"
#include "util/texts.h"
#include "window/texts.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tess::window {

// The dialog lives on the stack and owns every widget made here, so all of them go when it
// returns.
QString AskPassword(QWidget* parent, const QString& prompt, const QString& title, bool* forRest) {
    QDialog dialog(parent);
    dialog.setWindowTitle(title.isEmpty() ? util::AppTitle() : title);
    auto* label = new QLabel(tess::texts::WithLineBreaks(prompt), &dialog);
    // Plain text, so a prompt holding markup is shown as typed. The buddy lets the label's
    // shortcut focus the box.
    label->setTextFormat(Qt::PlainText);
    auto* edit = new QLineEdit(&dialog);
    edit->setEchoMode(QLineEdit::Password);
    label->setBuddy(edit);
    QCheckBox* rest = nullptr;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(edit);
    if (forRest) {
        rest = new QCheckBox(texts::PasswordForRestCaption, &dialog);
        layout->addWidget(rest);
    }
    layout->addWidget(buttons);
    edit->setFocus();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // A cancel reports false even when the box was ticked. The check box exists exactly when
    // forRest was given.
    if (forRest)
        *forRest = accepted && rest->isChecked();
    // An empty password and a cancel both give "", so a caller cannot tell them apart from the
    // text alone.
    return accepted ? edit->text() : QString();
}

} // namespace tess::window
